// Checking the change: "Geld dem Kunden geben".

#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "components/qtext.h"
#include "components/warningbox.h"
#include "exercise/check.h"

#include <QMessageBox>
#include <QPushButton>

#include <string>

using quobel::trainer;

namespace {

// The information box with "&Ja" (Enter) and "&Nein" (Escape); closing it counts as No.
bool askForNewExercise(QWidget* parent)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), quobel::toQString(quobel::kRightChangeQuestion),
                    QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// The warning box with its single "OK", pressed by Enter and by Escape alike.
void warn(QWidget* parent, const std::string& message)
{
    quobel::showWarning(parent, QStringLiteral("Warnung"), quobel::toQString(message));
}

} // namespace

void TMainForm::PruefenBtnClick()
{
    if (quobel::isRightChange(trainer.BetragInHand, trainer.Rechnungsbetrag, trainer.KundeGibtBetrag)) {
        emit trainerEvents_->checkMade(
            {quobel::Verdict::Right, 0.0, quobel::toQString(quobel::kRightChangeQuestion)});
        // Declining keeps the same exercise on the screen, uncounted.
        if (!askForNewExercise(this))
            return;
        ++trainer.AnzahlUebungen;
        ++trainer.LevelZaehler;
    }

    if (const auto wrong =
            quobel::wrongChange(trainer.BetragInHand, trainer.Rechnungsbetrag, trainer.KundeGibtBetrag)) {
        // Counted before the box is shown: the result stands however the box is closed.
        ++trainer.AnzahlUebungen;
        ++trainer.LevelZaehler;
        if (wrong->kind == quobel::Verdict::TooMuch)
            ++trainer.AnzahlZuViel;
        else
            ++trainer.AnzahlZuWenig;
        emit trainerEvents_->checkMade({wrong->kind, wrong->difference, quobel::toQString(wrong->message)});
        warn(this, wrong->message);
    }

    NeuBitBtnClick();
}
