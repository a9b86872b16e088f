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
    diagnosis = diagnosisLine;
    checkLayout->addWidget(diagnosis);
    showMoneyButton = makeButton(this, "showMoneyButton", QStringLiteral("Zeig mir das richtige Geld"),
                                 QStringLiteral("Zeigt die wenigsten Stücke für das Rückgeld neben dem Geld in deiner Hand"));
    showMoneyButton->setCheckable(true);
    checkLayout->addWidget(showMoneyButton);
    rightMoney = new QWidget(this);
    rightMoney->setObjectName(QStringLiteral("rightMoney"));
    auto* moneyLayout = new QGridLayout(rightMoney);
    moneyLayout->setContentsMargins(0, 0, 0, 0);
    rightMoneyCaption = new QLabel(rightMoney);
    handMoneyCaption = new QLabel(rightMoney);
    rightMoneyPieces = new QWidget(rightMoney);
    rightMoneyPieces->setObjectName(QStringLiteral("rightMoneyPieces"));
    new QHBoxLayout(rightMoneyPieces);
    handMoneyPieces = new QWidget(rightMoney);
    handMoneyPieces->setObjectName(QStringLiteral("handMoneyPieces"));
    new QHBoxLayout(handMoneyPieces);
    moneyLayout->addWidget(rightMoneyCaption, 0, 0);
    moneyLayout->addWidget(rightMoneyPieces, 0, 1, Qt::AlignLeft);
    moneyLayout->addWidget(handMoneyCaption, 1, 0);
    moneyLayout->addWidget(handMoneyPieces, 1, 1, Qt::AlignLeft);
    rightMoney->hide();
    checkLayout->addWidget(rightMoney);
    connect(showMoneyButton, &QPushButton::toggled, this, [this](bool on) {
        emit moneyToggled();
        if (on && rightMoney->isVisibleTo(this))
            sayRightMoney();
    });
}

void CheckPanel::fillPieces(QWidget* row, const Pieces& pieces)
{
    // One picture for every piece, the largest first, each named for a screen reader.
    QLayout* layout = row->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t i = 0; i < kDenominations; ++i) {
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

void CheckPanel::sayRightMoney()
{
    // What the pictures show, in the order they lie: the screen reader is told "ausgewählt" by
    // the button, the pieces only by this line.
    const CheckRecord& last = *aid_.lastCheck();
    const Cents change = last.given - last.due;
    const auto pieces = [](const Pieces& p) { return toQString(piecesText(p, CountStyle::Always)).replace(QStringLiteral(" + "), QStringLiteral(", ")); };
    QString line = QStringLiteral("Richtig: %1, das sind %2.").arg(toQString(centsText(change)), pieces(fewestPieces(change)));
    line += last.pieces.empty() ? QStringLiteral(" Deine Hand war leer.")
                                : QStringLiteral(" Deine Hand: %1, das sind %2.").arg(toQString(centsText(last.inHand)), pieces(last.pieces));
    aid_.announcer().announce(spokenSum(line));
}

void CheckPanel::refresh()
{
    const bool wrong = aid_.lastCheck() && aid_.lastCheck()->verdict != Verdict::Right;
    if (!wrong && showMoneyButton->isChecked()) {
        const QSignalBlocker block(showMoneyButton);
        showMoneyButton->setChecked(false);
    }
    showMoneyButton->setEnabled(wrong);
    rightMoney->setVisible(wrong && showMoneyButton->isChecked());
    if (rightMoney->isVisibleTo(this)) {
        const CheckRecord& last = *aid_.lastCheck();
        const Cents change = last.given - last.due;
        rightMoneyCaption->setText(QStringLiteral("Richtig (%1):").arg(toQString(centsText(change))));
        handMoneyCaption->setText(QStringLiteral("Deine Hand (%1):").arg(toQString(centsText(last.inHand))));
        fillPieces(rightMoneyPieces, fewestPieces(change));
        fillPieces(handMoneyPieces, last.pieces);
    }
    if (!aid_.lastCheck()) {
        setLine(diagnosis, QStringLiteral("Noch keine Prüfung. Prüfe mit „Geld dem Kunden geben“."));
        return;
    }
    const CheckRecord& last = *aid_.lastCheck();
    QStringList lines{QStringLiteral("Letzte Prüfung: Der Kunde musste %1 zahlen und gab %2; das Rückgeld war %3.")
                          .arg(toQString(centsText(last.due)), toQString(centsText(last.given)), toQString(centsText(last.given - last.due)))};
    for (const std::string& line : diagnosisLines(diagnose(last.pieces, last.verdict, last.difference, last.given - last.due)))
        lines << toQString(line);
    setLine(diagnosis, lines.join(QLatin1Char('\n')));
    // A new check is said as soon as the aid shows it; one from before the aid was opened is
    // read where it stands.
    if (aid_.checkSerial() != diagnosisSaid_) {
        diagnosisSaid_ = aid_.checkSerial();
        aid_.announcer().announce(spokenSum(lines.join(QLatin1Char(' '))));
    }
}

} // namespace quobel
