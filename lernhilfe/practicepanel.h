#pragma once
// The aid's practice controls: the two practice modes of the learner who practises and the
// timed round of ten, in one row; and, in lines of their own, what is being practised and what
// is mastered in words a child understands, and how the round went.

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quobel {

class LearningAid;

class PracticePanel : public QWidget {
    Q_OBJECT

public:
    // The row is this widget; `lines` is a widget of its own for the window to place, a child
    // of `parent` too. It takes room only while it has something to say.
    PracticePanel(LearningAid& aid, QWidget* parent);

    // Shows the learner's modes, standing and round as the aid has them now.
    void refresh();
    // Puts the row's controls in the window's tab order after `before` (and before `after`, if any).
    void takeTabOrder(QWidget* before, QWidget* after);
    // The lines, for the window to place.
    QWidget* lines() const { return lines_; }

private:
    void modeClicked();
    void setText(QLabel* label, const QString& text, const QString& caption);

    QCheckBox* hardOnesBox_;
    QCheckBox* roundsUpBox_;
    QPushButton* timedRoundButton_;
    QWidget* lines_;
    QLabel* practising_;
    QLabel* mastered_;
    QLabel* roundLine_;

    LearningAid& aid_;
};

} // namespace quobel
