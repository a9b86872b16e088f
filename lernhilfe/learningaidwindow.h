#pragma once
// The window "Lernhilfe": its panels (who practises, the hand counted, counting up, what the
// last check showed, the record, worksheets, the practice modes) laid out in one scrolling
// column, placed beside the trainer and following it, shown without taking the keyboard from
// it. It never changes the trainer.

#include <QDeadlineTimer>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include "lernhilfe/aidwidgets.h"
#include "lernhilfe/changearithmetic.h"
#include "lernhilfe/learningaid.h"

class QLabel;
class QPushButton;

namespace quobel {

class CheckPanel;
class CountingPanel;
class HandPanel;
class LearnerPanel;
class PracticePanel;
class RecordPanel;
class WorksheetPanel;

class LearningAidWindow : public QWidget {
    Q_OBJECT

public:
    explicit LearningAidWindow(LearningAid& aid);

    // Shows the window without taking the keyboard from the trainer: the first time beside the
    // trainer's window, later where the user left it.
    void showBesideTrainer();
    // Activates the window and puts the keyboard on its first control.
    void takeFocus();
    // Brings the window up to date once the trainer's handler has finished.
    void scheduleRefresh();
    // Up to date at once.
    void refresh();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // "Die Lernhilfe ist offen …", once after it was shown without the keyboard; else empty.
    QString openedLine();
    void answerTrainerKeys();

    LearningAid& aid_;
    QLabel* exerciseLabel_ = nullptr;
    QPushButton* teacherButton_ = nullptr;
    QLabel* status_ = nullptr;
    PracticePanel* practicePanel_ = nullptr;
    QTimer refreshTimer_;
    // Until then an activation of this window is the platform's own doing at the show, not the
    // user's, and goes back to the trainer.
    QDeadlineTimer returnActivation_;
    // Beside the trainer, leaving its amounts, tray, hand and help panel in sight.
    void placeBesideTrainer();
    int preferredWidth() const;
    int preferredHeight() const;
    QWidget* content_ = nullptr;
    void followTrainer();
    QRect placedFor_;  // the trainer's frame when this window was last placed beside it
    QSize frameSize_;  // this window's frame, once it is known
    QTimer followTimer_;
    int exerciseSerial_ = -1;
    bool openedToBeSaid_ = false;
    QString problemShown_;  // the store problem the status line shows
    PieceIcons icons_;
    HandPanel* handPanel_ = nullptr;
    CountingPanel* countingPanel_ = nullptr;
    CheckPanel* checkPanel_ = nullptr;
    RecordPanel* recordPanel_ = nullptr;
    LearnerPanel* learnerPanel_ = nullptr;
    WorksheetPanel* worksheetPanel_ = nullptr;
};

} // namespace quobel
