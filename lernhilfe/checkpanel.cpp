/*
 * Shows the learner what the last check meant and, after a wrong one, the fewest pieces for the
 * change beside the pieces that lay in the hand. The constructor builds the widgets once;
 * refresh() then brings them in line with the check kept by the learning aid and must be called
 * again whenever that check or the button changes. The button's handler draws nothing itself: it
 * emits moneyToggled() and speaks the pieces if the pictures are showing afterwards. A remembered
 * serial number keeps refresh() from announcing the same check twice.
 */
#include "lernhilfe/checkpanel.h"

#include "components/announcer.h"
#include "components/pushbutton.h"
#include "components/qtext.h"
#include "exercise/amountwords.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace quobel {

CheckPanel::CheckPanel(LearningAid& aid, PieceIcons& icons, QWidget* parent)
    : QGroupBox(QStringLiteral("Nach einer Prüfung"), parent), aid_(aid), icons_(icons)
{
    // A check from before the aid was opened is read where it stands, not said.
    diagnosisSaid_ = aid_.checkSerial();
    setObjectName(QStringLiteral("checkBox"));
    auto* checkLayout = new QVBoxLayout(this);
    // From one line before the first check to several after a mistake, and back at every
    // change of who practises.
    auto* diagnosisLine = makeLabel(this, "diagnosis", QStringLiteral("Ergebnis der letzten Prüfung"));
    diagnosisLine->keepTallest();
    diagnosis_ = diagnosisLine;
    checkLayout->addWidget(diagnosis_);
    showMoneyButton_ = makeButton(this, "showMoneyButton", QStringLiteral("Zeig mir das richtige Geld"),
                                 QStringLiteral("Zeigt die wenigsten Stücke für das Rückgeld neben dem Geld in deiner Hand"));
    showMoneyButton_->setCheckable(true);
    checkLayout->addWidget(showMoneyButton_);
    rightMoney_ = new QWidget(this);
    rightMoney_->setObjectName(QStringLiteral("rightMoney"));
    auto* moneyLayout = new QGridLayout(rightMoney_);
    moneyLayout->setContentsMargins(0, 0, 0, 0);
    rightMoneyCaption_ = new QLabel(rightMoney_);
    rightMoneyCaption_->setObjectName(QStringLiteral("rightMoneyCaption"));
    handMoneyCaption_ = new QLabel(rightMoney_);
    handMoneyCaption_->setObjectName(QStringLiteral("handMoneyCaption"));
    rightMoneyPieces_ = new QWidget(rightMoney_);
    rightMoneyPieces_->setObjectName(QStringLiteral("rightMoneyPieces"));
    // Installed on the widget by its constructor; fillPieces() fetches it through row->layout()
    // and needs it to be there.
    new QHBoxLayout(rightMoneyPieces_);
    handMoneyPieces_ = new QWidget(rightMoney_);
    handMoneyPieces_->setObjectName(QStringLiteral("handMoneyPieces"));
    new QHBoxLayout(handMoneyPieces_);
    moneyLayout->addWidget(rightMoneyCaption_, 0, 0);
    moneyLayout->addWidget(rightMoneyPieces_, 0, 1, Qt::AlignLeft);
    moneyLayout->addWidget(handMoneyCaption_, 1, 0);
    moneyLayout->addWidget(handMoneyPieces_, 1, 1, Qt::AlignLeft);
    rightMoney_->hide();
    checkLayout->addWidget(rightMoney_);
    // The signal goes out first because only refresh() changes the visibility asked for next: a
    // receiver that refreshes at once has the pictures in place before they are spoken.
    // isVisibleTo(this) leaves aside whether the panel itself is on screen.
    connect(showMoneyButton_, &QPushButton::toggled, this, [this](bool on) {
        emit moneyToggled();
        if (on && rightMoney_->isVisibleTo(this))
            sayRightMoney();
    });
}

void CheckPanel::fillPieces(QWidget* row, const Pieces& pieces)
{
    // One picture for every piece, the largest first, each named for a screen reader.
    QLayout* layout = row->layout();
    // takeAt() hands the item over, and deleting a layout item does not delete its widget, so both
    // are deleted here. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t i = 0; i < kDenominations; ++i) {
        // Counts down without letting an unsigned index fall below zero: with 15 rows, i = 0 gives
        // row 14 and i = 14 gives row 0.
        const std::size_t kind = kDenominations - 1 - i;
        for (int n = 0; n < pieces.count[kind]; ++n) {
            auto* picture = new QLabel(row);
            picture->setPixmap(icons_(kind).pixmap(QSize(kIconHeight * 2, kIconHeight)));
            picture->setAccessibleName(toQString(denominationText(kind)));
            picture->setToolTip(picture->accessibleName());
            layout->addWidget(picture);
        }
    }
    if (pieces.empty()) {
        auto* nothing = new QLabel(QStringLiteral("nichts"), row);
        nothing->setAccessibleName(nothing->text());
        layout->addWidget(nothing);
    }
}

// Needs a last check to exist. The caller ensures this by asking for visible pictures, which
// refresh() shows only for a wrong check.
void CheckPanel::sayRightMoney()
{
    // What the pictures show, in the order they lie: the screen reader is told "ausgewählt" by
    // the button, the pieces only by this line.
    const CheckRecord& last = *aid_.lastCheck();
    const Cents change = last.given - last.due;
    // Commas replace the plus signs, so "2 × 20 Cent + 1 × 10 Cent" is spoken as "2 × 20 Cent, 1 ×
    // 10 Cent".
    const auto pieces = [](const Pieces& p) { return toQString(piecesText(p, CountStyle::Always)).replace(QStringLiteral(" + "), QStringLiteral(", ")); };
    QString line = QStringLiteral("Richtig: %1, das sind %2.").arg(toQString(centsText(change)), pieces(fewestPieces(change)));
    line += last.pieces.empty() ? QStringLiteral(" Deine Hand war leer.")
                                : QStringLiteral(" Deine Hand: %1, das sind %2.").arg(toQString(centsText(last.inHand)), pieces(last.pieces));
    aid_.announcer().announce(spokenSum(line));
}

void CheckPanel::refresh()
{
    const bool wrong = aid_.lastCheck() && aid_.lastCheck()->verdict != Verdict::Right;
    if (!wrong && showMoneyButton_->isChecked()) {
        // Without the blocker, unchecking would run the toggled handler and emit moneyToggled() in
        // the middle of this refresh.
        const QSignalBlocker block(showMoneyButton_);
        showMoneyButton_->setChecked(false);
    }
    showMoneyButton_->setEnabled(wrong);
    // Set before the captions and pictures are filled, since the next test reads it; while hidden,
    // the rows keep their old content until they are shown again.
    rightMoney_->setVisible(wrong && showMoneyButton_->isChecked());
    if (rightMoney_->isVisibleTo(this)) {
        const CheckRecord& last = *aid_.lastCheck();
        const Cents change = last.given - last.due;
        rightMoneyCaption_->setText(QStringLiteral("Richtig (%1):").arg(toQString(centsText(change))));
        handMoneyCaption_->setText(QStringLiteral("Deine Hand (%1):").arg(toQString(centsText(last.inHand))));
        fillPieces(rightMoneyPieces_, fewestPieces(change));
        fillPieces(handMoneyPieces_, last.pieces);
    }
    if (!aid_.lastCheck()) {
        setLine(diagnosis_, QStringLiteral("Noch keine Prüfung. Prüfe mit „Geld dem Kunden geben“."));
        // Leaves before the announcement, so the placeholder is shown but not spoken.
        return;
    }
    const CheckRecord& last = *aid_.lastCheck();
    QStringList lines{QStringLiteral("Letzte Prüfung: Der Kunde musste %1 zahlen und gab %2; das Rückgeld war %3.")
                          .arg(toQString(centsText(last.due)), toQString(centsText(last.given)), toQString(centsText(last.given - last.due)))};
    for (const std::string& line : diagnosisLines(diagnose(last.pieces, last.verdict, last.difference, last.given - last.due)))
        lines << toQString(line);
    setLine(diagnosis_, lines.join(QLatin1Char('\n')));
    // A new check is said as soon as the aid shows it; one from before the aid was opened is
    // read where it stands.
    if (aid_.checkSerial() != diagnosisSaid_) {
        // Any change of the serial counts as a new check. Further refreshes with the same serial
        // update the text silently.
        diagnosisSaid_ = aid_.checkSerial();
        aid_.announcer().announce(spokenSum(lines.join(QLatin1Char(' '))));
    }
}

} // namespace quobel
