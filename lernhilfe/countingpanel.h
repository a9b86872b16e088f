#pragma once
// "Hochzählen": counting up from the amount due to the amount given, one piece per
// "Nächster Schritt".

#include <QGroupBox>

#include "lernhilfe/aidwidgets.h"
#include "lernhilfe/learningaid.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace quobel {

class CountingPanel : public QGroupBox {
    Q_OBJECT

public:
    CountingPanel(LearningAid& aid, PieceIcons& icons, QWidget* parent);

    // The steps shown so far of the exercise on the screen.
    void refresh(const TrainerSnapshot& s);
    // A new exercise starts again at its first step.
    void newExercise() { stepsShown_ = 0; }

signals:
    // A step more is to be shown: the window brings itself up to date.
    void stepTaken();

private:
    QLabel* countingIntro_;
    QListWidget* countingSteps_;
    QPushButton* nextStepButton_;
    LearningAid& aid_;
    PieceIcons& icons_;
    int stepsShown_ = 0;
};

} // namespace quobel
