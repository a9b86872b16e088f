#pragma once
// "Die Hand, gezählt": the pieces in the cashier's hand by kind, their sum and, asked for with
// "Vergleichen", the distance from the change due.

#include <QGroupBox>
#include <QString>

#include "lernhilfe/aidwidgets.h"
#include "lernhilfe/changearithmetic.h"
#include "lernhilfe/learningaid.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace quobel {

class HandPanel : public QGroupBox {
    Q_OBJECT

public:
    HandPanel(LearningAid& aid, PieceIcons& icons, QWidget* parent);

    // The hand as the trainer holds it now.
    void refresh(const TrainerSnapshot& s);
    // A new exercise: "Vergleichen" starts again switched off, so the aid gives nothing away.
    void newExercise(int exerciseSerial);
    // Says the comparison with the change that asks for the next refresh.
    void sayComparison();
    // "Vergleichen" is switched on.
    bool comparing() const;
    // The keyboard on "Vergleichen", where the aid comes up with it.
    void focusCompare();

signals:
    // "Vergleichen" switched on or off.
    void compareToggled();

private:
    QListWidget* handList_;
    QLabel* handSum_;
    QPushButton* compareButton_;
    QLabel* comparison_;
    LearningAid& aid_;
    PieceIcons& icons_;
    int exerciseSerial_ = -1;
    Pieces shownPieces_;
    bool handShown_ = false;
    QString comparisonSaid_;  // the comparison as last said; empty while "Vergleichen" is off
};

} // namespace quobel
