#pragma once
// "Protokoll": the learner's checks of the day, a row each as it comes, and "Protokoll
// speichern …".

#include <QGroupBox>
#include <QTimer>

#include <cstddef>

#include "lernhilfe/learningaid.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quobel {

class RecordPanel : public QGroupBox {
    Q_OBJECT

public:
    RecordPanel(LearningAid& aid, QWidget* parent);

    // The rows that came since the last refresh (the record is the aid's, not the snapshot's).
    void refresh();
    // Another learner's record, or the same read again: made anew at the next refresh.
    void anew();
    // The line that says what a save did.
    void setStatusLine(QLabel* status) { status_ = status; }
    void saveRecord();

private:
    void fitRecordColumns();

    QTableWidget* recordTable_;
    QPushButton* saveRecordButton_;

    LearningAid& aid_;
    QLabel* status_ = nullptr;
    QTimer rowHeightsTimer_;  // the record's rows measured again once its columns have changed
    std::size_t recordsShown_ = 0;
    // The height of a record row of one line, for the width of the hand's column and the font.
    struct OneLineRow {
        int height = 0;
        int handWidth = 0;
        int fontHeight = 0;
    } oneLineRow_;
};

} // namespace quobel
