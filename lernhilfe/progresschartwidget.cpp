/*
 * Draws a learner's share of right checks over a span of days and puts the same result into words
 * for a screen reader. setProgress() stores the learner, the days and the span, builds the spoken
 * text and asks for a repaint. paintEvent() then draws from those stored values. Both get their
 * points from progressChart(), and painting computes them afresh because the number of dates that
 * fit depends on the widget's current width.
 */
#include "lernhilfe/progresschartwidget.h"

#include "components/accessibility.h"
#include "components/qtext.h"
#include "lernhilfe/progresschart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quobel {

ProgressChart::ProgressChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progressChart"));
    setMinimumHeight(160);
    describe(this, QStringLiteral("Fortschritt"), QStringLiteral("Anteil richtiger Prüfungen an jedem Übungstag"));
    setToolTip(QStringLiteral("Jeder Punkt ist ein Übungstag im gewählten Zeitraum; die Zahl über ihm sagt, wie viele "
                              "Prüfungen er hat. Nach mehr als %1 Tagen ohne Übung setzt die Linie aus.")
                   .arg(kChartGapDays));
}

QSize ProgressChart::sizeHint() const
{
    return {640, 200};
}

// The span may come in either order, since progressChart() sorts its two ends. The text spoken
// needs no axis dates, so just one is asked for.
void ProgressChart::setProgress(const QString& learner, const std::vector<DayShare>& progress, QDate from, QDate to)
{
    learner_ = learner;
    progress_ = progress;
    from_ = from;
    to_ = to;
    // A screen reader hears what the chart shows: the span, the first and the last day.
    const ChartData data = progressChart(progress_, static_cast<int>(from_.toJulianDay()), static_cast<int>(to_.toJulianDay()), 1);
    // This arg() fills its three places in one pass, so a "%1" inside a learner's name stays as it
    // is. The later parts are filled before they are appended, for the same reason.
    QString said = QStringLiteral("Fortschritt von %1 vom %2 bis %3")
                       .arg(learner, toQString(dayText(data.firstDay)), toQString(dayText(data.lastDay)));
    const auto percent = [](const ChartPoint& p) { return percentRoundedHalfUp(p.right, p.checks); };
    const auto checks = [](int n) { return n == 1 ? QStringLiteral("1 Prüfung") : QStringLiteral("%1 Prüfungen").arg(n); };
    if (data.runs.empty()) {
        said += QStringLiteral(": keine Prüfung");
    } else {
        // No run is ever empty: progressChart() begins one only to put a point into it at once, so
        // front() and back() are valid here.
        const ChartPoint& first = data.runs.front().front();
        const ChartPoint& last = data.runs.back().back();
        said += QStringLiteral(": am ersten Tag %1 % richtig (%2), am letzten Tag %3 % richtig (%4)")
                    .arg(percent(first))
                    .arg(checks(first.checks))
                    .arg(percent(last))
                    .arg(checks(last.checks));
    }
    setAccessibleName(said);
    update();
}

void ProgressChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int left = metrics.horizontalAdvance(QStringLiteral("100 %")) + 8;
    // Room above the plot for the number of checks at a point at 100 %, below for the dates.
    const QRect plot = rect().adjusted(left, metrics.height() + 4, -metrics.horizontalAdvance(QStringLiteral("00.00.")) / 2 - 4,
                                       -metrics.height() - 8);
    painter.setPen(QColor(200, 200, 200));
    for (int p = 0; p <= 100; p += 25) {
        // With a plot 116 pixels high, 25 % lies 29 pixels above the bottom. yOf() below uses the
        // same formula, so that points meet these lines.
        const int y = plot.bottom() - plot.height() * p / 100;
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, y - metrics.height() / 2, left - 4, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 %").arg(p));
        painter.setPen(QColor(200, 200, 200));
    }
    painter.setPen(Qt::black);
    if (learner_.isEmpty()) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("Wähle oben einen Namen."));
        return;
    }
    // As many dates under the axis as fit side by side with some room between them.
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("00.00.00")) + metrics.horizontalAdvance(QLatin1Char(' ')) * 3;
    // A plot 560 pixels wide with labels of 70 gets at most 8 dates; a very narrow one still asks
    // for 2.
    const ChartData data = progressChart(progress_, static_cast<int>(from_.toJulianDay()), static_cast<int>(to_.toJulianDay()),
                                         std::max(2, plot.width() / std::max(1, labelWidth)));
    // A span of a single day would otherwise divide by zero in xOf(); its point then lies at the
    // left edge.
    const int span = std::max(1, data.lastDay - data.firstDay);
    const auto xOf = [&](int day) { return plot.left() + plot.width() * double(day - data.firstDay) / span; };
    const auto yOf = [&](double share) { return plot.bottom() - plot.height() * share; };

    for (const ChartLabel& label : data.labels) {
        const double x = xOf(label.day);
        painter.setPen(QColor(200, 200, 200));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        painter.setPen(Qt::black);
        const QString text = toQString(label.text);
        const int width = metrics.horizontalAdvance(text);
        painter.drawText(QRectF(x - width / 2.0 - 2, plot.bottom() + 4, width + 4, metrics.height()), Qt::AlignCenter, text);
    }
    // Checked only after the dates are drawn, so that an empty span still shows its time axis.
    if (data.runs.empty()) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("In diesem Zeitraum keine Prüfung."));
        return;
    }

    // A run of days joined by a line; between runs the learner did not practise for long, and
    // the chart leaves that open rather than drawing a line nobody practised along.
    const QColor green(0, 110, 60);
    painter.setPen(QPen(green, 2));
    for (const auto& run : data.runs) {
        QPainterPath line;
        for (std::size_t i = 0; i < run.size(); ++i) {
            const QPointF at(xOf(run[i].day), yOf(run[i].share));
            if (i == 0)
                line.moveTo(at);
            else
                line.lineTo(at);
        }
        // No brush is set yet, so the path is only stroked; with the green brush of the dots it
        // would be filled as well. A run of one day has no segment and shows as its dot alone.
        painter.drawPath(line);
    }
    // Every point says how many checks it stands for: next to it where there is room, and in
    // its size, so that one check weighs less to the eye than thirty.
    int points = 0;
    for (const auto& run : data.runs)
        points += static_cast<int>(run.size());
    // Judged by the average width per point, for all counts together: 20 points on 560 pixels have
    // 28 each.
    const bool roomForCounts = plot.width() / std::max(1, points) >= metrics.horizontalAdvance(QStringLiteral("000"));
    for (const auto& run : data.runs) {
        for (const ChartPoint& p : run) {
            const QPointF at(xOf(p.day), yOf(p.share));
            // One check gives a radius of 3.6, thirty about 6.3; from 45 checks on it stays at 7.
            const double radius = std::min(7.0, 3.0 + std::sqrt(double(p.checks)) * 0.6);
            // Reset for each point, as writing the count leaves a black pen that would outline the
            // next dot.
            painter.setPen(Qt::NoPen);
            painter.setBrush(green);
            painter.drawEllipse(at, radius, radius);
            if (roomForCounts) {
                painter.setPen(Qt::black);
                const QString n = QString::number(p.checks);
                const int width = metrics.horizontalAdvance(n);
                painter.drawText(QRectF(at.x() - width / 2.0 - 2, at.y() - radius - metrics.height() - 1, width + 4, metrics.height()),
                                 Qt::AlignCenter, n);
            }
        }
    }
}

} // namespace quobel
