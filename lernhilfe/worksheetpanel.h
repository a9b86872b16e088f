#pragma once
// "Arbeitsblatt": worksheets with solutions, random or from the learner's mistakes, and the
// play money, saved as PDF files.

#include <QGroupBox>

#include "lernhilfe/learningaid.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace quobel {

class WorksheetPanel : public QGroupBox {
    Q_OBJECT

public:
    WorksheetPanel(LearningAid& aid, QWidget* parent);

    // The line that says what a save did.
    void setStatusLine(QLabel* status) { status_ = status; }
    void saveWorksheet();
    void savePlayMoney();

private:
    QSpinBox* worksheetCount_;
    QComboBox* worksheetLevel_;
    QCheckBox* largePrint_;
    QComboBox* worksheetSource_;
    QPushButton* saveWorksheetButton_;
    QPushButton* savePlayMoneyButton_;
    LearningAid& aid_;
    QLabel* status_ = nullptr;
};

} // namespace quobel
