#pragma once
// What the overview's chart of a learner's progress shows, without widgets: the chosen span
// as its time axis, the days practised as points with how many checks each holds, breaks in
// the line where the learner did not practise for long, and the dates written under the axis.

#include <string>
#include <vector>

#include "lernhilfe/learnerfigures.h"

namespace quobel {

// More days without practice than this between two days practised, and the line breaks
// there: a weekend or a few days off are bridged, the holidays are not.
inline constexpr int kChartGapDays = 7;

struct ChartPoint {
    int day = 0;  // running day number, as DayShare has it
    int checks = 0;
    int right = 0;
    double share = 0;  // right / checks
};

struct ChartLabel {
    int day = 0;
    std::string text;  // "13.05.", "13.05.24" when the span crosses a year, "Mai 2024" by months
};

struct ChartData {
    int firstDay = 0;  // the axis runs over the chosen span, both ends included
    int lastDay = 0;
    // The points within the span, oldest first, in runs that a line joins; between two runs
    // lies a gap of more than kChartGapDays days without practice.
    std::vector<std::vector<ChartPoint>> runs;
    std::vector<ChartLabel> labels;  // at most the number asked for, at even steps
};

// The chart of `progress` (by day, oldest first) over the days `fromDay` to `toDay`, with at
// most `mostLabels` dates under the axis (at least one).
ChartData progressChart(const std::vector<DayShare>& progress, int fromDay, int toDay, int mostLabels);

// "13.05.2024" for a running day number.
std::string dayText(int day);

} // namespace quobel
