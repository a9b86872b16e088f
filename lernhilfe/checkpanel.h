#pragma once
// "Nach einer Prüfung": what the last check means (the difference and the smallest correction,
// or a way with fewer pieces) and, after a wrong one, "Zeig mir das richtige Geld".

#include <QGroupBox>

#include "lernhilfe/aidwidgets.h"
#include "lernhilfe/changearithmetic.h"
#include "lernhilfe/learningaid.h"

class QLabel;
class QPushButton;

namespace quobel {

class CheckPanel : public QGroupBox {
    Q_OBJECT

public:
    CheckPanel(LearningAid& aid, PieceIcons& icons, QWidget* parent);

    // The last check as the aid kept it (the snapshot holds the exercise, not its checks); a new
    // one is said as it is shown.
    void refresh();

signals:
    // "Zeig mir das richtige Geld" switched on or off.
    void moneyToggled();

private:
    void fillPieces(QWidget* row, const Pieces& pieces);
    // "Zeig mir das richtige Geld": the pieces shown and the learner's hand, in words.
    void sayRightMoney();

    QLabel* diagnosis_;
    // After a wrong check: the fewest pieces for the change beside the learner's own hand.
    QPushButton* showMoneyButton_;
    QWidget* rightMoney_;
    QLabel* rightMoneyCaption_;
    QWidget* rightMoneyPieces_;
    QLabel* handMoneyCaption_;
    QWidget* handMoneyPieces_;

    LearningAid& aid_;
    PieceIcons& icons_;
    int diagnosisSaid_ = 0;
};

} // namespace quobel
