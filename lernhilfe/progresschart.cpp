#include "lernhilfe/progresschart.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

namespace quobel {

namespace {

// The running day numbers are Julian days, as QDate counts them; day 0 was a Monday.
constexpr int kJulianDayOf1970 = 2440588;

std::chrono::year_month_day civil(int day)
{
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{day - kJulianDayOf1970}}};
}

int dayOf(std::chrono::year_month_day date)
{
    return static_cast<int>(std::chrono::sys_days{date}.time_since_epoch().count()) + kJulianDayOf1970;
}

std::string formatted(int day, bool withYear)
{
    const auto date = civil(day);
    char buffer[32];
    if (withYear)
        std::snprintf(buffer, sizeof buffer, "%02u.%02u.%02d", unsigned(date.day()), unsigned(date.month()),
                      int(date.year()) % 100);
    else
        std::snprintf(buffer, sizeof buffer, "%02u.%02u.", unsigned(date.day()), unsigned(date.month()));
    return buffer;
}

std::string monthText(int day)
{
    static constexpr std::array<const char*, 12> kMonths{"Jan.", "Feb.", "März", "Apr.", "Mai", "Juni",
                                                         "Juli", "Aug.", "Sep.", "Okt.", "Nov.", "Dez."};
    const auto date = civil(day);
    return std::string(kMonths[unsigned(date.month()) - 1]) + " " + std::to_string(int(date.year()));
}

// Dates at every `step` days: every day or every other day from the first; weeks on Mondays,
// where a school week begins.
std::vector<ChartLabel> dayLabels(int from, int to, int step, bool withYear)
{
    std::vector<ChartLabel> labels;
    int day = from;
    if (step % 7 == 0)
        day = from + (7 - from % 7) % 7;
    for (; day <= to; day += step)
        labels.push_back({day, formatted(day, withYear)});
    return labels;
}

// The first of every `months`-th month within the span.
std::vector<ChartLabel> monthLabels(int from, int to, int months)
{
    std::vector<ChartLabel> labels;
    const auto first = civil(from);
    std::chrono::year_month month{first.year(), first.month()};
    if (first.day() != std::chrono::day{1})
        month += std::chrono::months{1};
    // Whole quarters and half years begin in January, April, July and October.
    while ((unsigned(month.month()) - 1) % unsigned(months) != 0)
        month += std::chrono::months{1};
    for (int day = dayOf(month / 1); day <= to; month += std::chrono::months{months}, day = dayOf(month / 1))
        labels.push_back({day, monthText(day)});
    return labels;
}

} // namespace

std::string dayText(int day)
{
    const auto date = civil(day);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04d", unsigned(date.day()), unsigned(date.month()), int(date.year()));
    return buffer;
}

ChartData progressChart(const std::vector<DayShare>& progress, int fromDay, int toDay, int mostLabels)
{
    ChartData chart;
    chart.firstDay = std::min(fromDay, toDay);
    chart.lastDay = std::max(fromDay, toDay);
    mostLabels = std::max(1, mostLabels);

    int previous = 0;
    for (const DayShare& d : progress) {
        if (d.day < chart.firstDay || d.day > chart.lastDay || d.checks <= 0)
            continue;
        if (chart.runs.empty() || d.day - previous - 1 > kChartGapDays)
            chart.runs.emplace_back();
        chart.runs.back().push_back({d.day, d.checks, d.right, double(d.right) / d.checks});
        previous = d.day;
    }

    const bool crossesYear = civil(chart.firstDay).year() != civil(chart.lastDay).year();
    // Steps that would give far too many dates are not laid out at all: a span of centuries
    // (the dates' widest) stays as quick as one of a week.
    const int span = chart.lastDay - chart.firstDay;
    for (int step : {1, 2, 7, 14}) {
        if (span / step > mostLabels + 1)
            continue;
        auto labels = dayLabels(chart.firstDay, chart.lastDay, step, crossesYear);
        if (static_cast<int>(labels.size()) <= mostLabels && !labels.empty()) {
            chart.labels = std::move(labels);
            return chart;
        }
    }
    for (int months : {1, 2, 3, 6, 12}) {
        if (span / (31 * months) > mostLabels + 1)
            continue;
        auto labels = monthLabels(chart.firstDay, chart.lastDay, months);
        if (static_cast<int>(labels.size()) <= mostLabels && !labels.empty()) {
            chart.labels = std::move(labels);
            return chart;
        }
    }
    // A span of years on a very narrow chart: its first day alone.
    chart.labels = {{chart.firstDay, dayText(chart.firstDay)}};
    return chart;
}

} // namespace quobel
