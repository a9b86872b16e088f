#pragma once
// The overview's chart of the chosen learner's progress, as a widget.

#include <QDate>
#include <QString>
#include <QWidget>

#include <vector>

#include "lernhilfe/learnerfigures.h"

namespace quobel {

// The share of right checks day by day over the chosen span, drawn with QPainter: dates under
// the time axis, the number of checks at every point, and a break in the line where the
// learner did not practise for long (progresschart.h computes all of it).
class ProgressChart : public QWidget {
    Q_OBJECT

public:
    explicit ProgressChart(QWidget* parent = nullptr);
    void setProgress(const QString& learner, const std::vector<DayShare>& progress, QDate from, QDate to);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString learner_;
    std::vector<DayShare> progress_;
    QDate from_;
    QDate to_;
};

} // namespace quobel
