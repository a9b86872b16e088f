// Guards the overview's chart without widgets: the axis over the chosen span, points outside it left out, a break in the line after more than a week without practice, the checks behind each point, the dates under the axis at even steps; and the levels a worksheet is headed with.

#include "lernhilfe/progresschart.h"
#include "lernhilfe/worksheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quobel;

namespace {

// The Julian day of a date, by the textbook formula (Fliegel and Van Flandern), so that the
// test does not count days the way the chart does.
int julian(int y, int m, int d)
{
    return (1461 * (y + 4800 + (m - 14) / 12)) / 4 + (367 * (m - 2 - 12 * ((m - 14) / 12))) / 12
           - (3 * ((y + 4900 + (m - 14) / 12) / 100)) / 4 + d - 32075;
}

struct Day {
    int y, m, d, checks, right;
};

struct ChartCase {
    const char* name;
    Day from, to;  // checks and right unused
    std::vector<Day> progress;
    int mostLabels;
    // The points of each run as "dd.mm.yyyy n/m" (right of checks).
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> labels;
};

void PrintTo(const ChartCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProgressChartTest : public testing::TestWithParam<ChartCase> {};

TEST_P(ProgressChartTest, SpanRunsAndDates)
{
    const ChartCase& c = GetParam();
    std::vector<DayShare> progress;
    for (const Day& d : c.progress)
        progress.push_back({julian(d.y, d.m, d.d), d.checks, d.right});
    const ChartData data = progressChart(progress, julian(c.from.y, c.from.m, c.from.d), julian(c.to.y, c.to.m, c.to.d),
                                         c.mostLabels);
    EXPECT_EQ(data.firstDay, std::min(julian(c.from.y, c.from.m, c.from.d), julian(c.to.y, c.to.m, c.to.d)));
    EXPECT_EQ(data.lastDay, std::max(julian(c.from.y, c.from.m, c.from.d), julian(c.to.y, c.to.m, c.to.d)));
    std::vector<std::vector<std::string>> runs;
    for (const auto& run : data.runs) {
        runs.emplace_back();
        for (const ChartPoint& p : run) {
            runs.back().push_back(dayText(p.day) + " " + std::to_string(p.right) + "/" + std::to_string(p.checks));
            EXPECT_DOUBLE_EQ(p.share, double(p.right) / p.checks);
        }
    }
    EXPECT_EQ(runs, c.runs);
    std::vector<std::string> labels;
    for (const ChartLabel& l : data.labels) {
        labels.push_back(l.text);
        EXPECT_GE(l.day, data.firstDay);
        EXPECT_LE(l.day, data.lastDay);
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_LE(static_cast<int>(labels.size()), std::max(1, c.mostLabels));
}

INSTANTIATE_TEST_SUITE_P(
    Spans, ProgressChartTest,
    testing::Values(
        // 1 May 2024 was a Wednesday: weeks are labelled on the Mondays 6, 13, 20 and 27 May.
        ChartCase{"three weeks off break the line",
                  {2024, 5, 1, 0, 0}, {2024, 5, 31, 0, 0},
                  {{2024, 5, 2, 4, 2}, {2024, 5, 3, 1, 1}, {2024, 5, 6, 10, 9}, {2024, 5, 28, 3, 0}},
                  6,
                  {{"02.05.2024 2/4", "03.05.2024 1/1", "06.05.2024 9/10"}, {"28.05.2024 0/3"}},
                  {"06.05.", "13.05.", "20.05.", "27.05."}},
        ChartCase{"a week off is bridged, eight days are not",
                  {2024, 3, 1, 0, 0}, {2024, 3, 31, 0, 0},
                  {{2024, 3, 1, 1, 1}, {2024, 3, 9, 2, 1}, {2024, 3, 18, 2, 2}},
                  20,
                  {{"01.03.2024 1/1", "09.03.2024 1/2"}, {"18.03.2024 2/2"}},
                  {"01.03.", "03.03.", "05.03.", "07.03.", "09.03.", "11.03.", "13.03.", "15.03.",
                   "17.03.", "19.03.", "21.03.", "23.03.", "25.03.", "27.03.", "29.03.", "31.03."}},
        ChartCase{"days outside the span are left out",
                  {2024, 5, 10, 0, 0}, {2024, 5, 12, 0, 0},
                  {{2024, 5, 9, 5, 5}, {2024, 5, 11, 2, 1}, {2024, 5, 13, 5, 0}},
                  10,
                  {{"11.05.2024 1/2"}},
                  {"10.05.", "11.05.", "12.05."}},
        ChartCase{"no practice in the span",
                  {2024, 5, 10, 0, 0}, {2024, 5, 12, 0, 0},
                  {{2024, 4, 1, 3, 3}},
                  3,
                  {},
                  {"10.05.", "11.05.", "12.05."}},
        ChartCase{"the two ends given the other way round",
                  {2024, 5, 12, 0, 0}, {2024, 5, 10, 0, 0},
                  {{2024, 5, 11, 2, 1}},
                  2,
                  {{"11.05.2024 1/2"}},
                  {"10.05.", "12.05."}},
        // 23 and 30 December 2024 and 6 January 2025 are Mondays.
        ChartCase{"over the new year with the year",
                  {2024, 12, 20, 0, 0}, {2025, 1, 10, 0, 0},
                  {{2024, 12, 20, 1, 0}, {2025, 1, 8, 1, 1}},
                  4,
                  {{"20.12.2024 0/1"}, {"08.01.2025 1/1"}},
                  {"23.12.24", "30.12.24", "06.01.25"}},
        ChartCase{"a school year by quarters",
                  {2024, 1, 1, 0, 0}, {2024, 12, 31, 0, 0},
                  {{2024, 2, 5, 6, 3}, {2024, 2, 6, 4, 4}},
                  5,
                  {{"05.02.2024 3/6", "06.02.2024 4/4"}},
                  {"Jan. 2024", "Apr. 2024", "Juli 2024", "Okt. 2024"}},
        // The widest span the date fields allow: no date fits but the first.
        ChartCase{"centuries on a narrow chart",
                  {1752, 9, 14, 0, 0}, {9999, 12, 31, 0, 0},
                  {{2024, 5, 6, 1, 1}},
                  2,
                  {{"06.05.2024 1/1"}},
                  {"14.09.1752"}},
        ChartCase{"by months from the first whole one",
                  {2024, 1, 15, 0, 0}, {2024, 6, 20, 0, 0},
                  {},
                  6,
                  {},
                  {"Feb. 2024", "März 2024", "Apr. 2024", "Mai 2024", "Juni 2024"}}),
    [](const testing::TestParamInfo<ChartCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

struct LevelsCase {
    std::vector<int> levels;  // of the exercises, in their order
    std::string heading;
};

class WorksheetLevelsTest : public testing::TestWithParam<LevelsCase> {};

TEST_P(WorksheetLevelsTest, EachLevelOnceLowestFirst)
{
    std::vector<WorksheetExercise> exercises;
    for (int level : GetParam().levels) {
        WorksheetExercise w;
        w.level = level;
        exercises.push_back(w);
    }
    EXPECT_EQ(levelsText(levelsOf(exercises)), GetParam().heading);
}

INSTANTIATE_TEST_SUITE_P(Headings, WorksheetLevelsTest,
                         testing::Values(LevelsCase{{}, "ohne Level"}, LevelsCase{{0, 0}, "ohne Level"},
                                         LevelsCase{{2, 2}, "Level 2"}, LevelsCase{{3, 2, 3}, "Level 2 und 3"},
                                         LevelsCase{{4, 0, 1, 2, 4}, "Level 1, 2 und 4"}));

} // namespace
