// Checking the change: "Geld dem Kunden geben".

#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "components/announcer.h"
#include "components/qtext.h"
#include "exercise/check.h"

#include <QHideEvent>
#include <QMessageBox>
#include <QPushButton>

#include <functional>
#include <string>
#include <utility>

using quobel::trainer;

namespace {

// A verdict box whose sequel (the next exercise) runs as the box goes: after the box has given
// up the keyboard and before the trainer's window takes it back. A screen reader hears the
// next exercise's amounts then, before it presents the window it returns to; started after the
// box's exec(), the window's title and its focused button come first, and the learner waits
// through them for the amounts. On screen nothing differs: the box is gone before the window
// paints the new exercise either way.
class VerdictBox : public QMessageBox {
public:
    VerdictBox(Icon icon, const QString& title, const QString& text, TMainForm& parent)
        : QMessageBox(icon, title, text, QMessageBox::NoButton, &parent), announcer_(parent.announcer())
    {
    }

    // `sequel` runs once as the box closes, if `wanted` says so then; `wanted` sees the answer.
    void setSequel(std::function<bool()> wanted, std::function<void()> sequel)
    {
        wanted_ = std::move(wanted);
        sequel_ = std::move(sequel);
    }

    // Runs the sequel now if the box's closing did not (a box that never showed).
    void runSequelIfDue()
    {
        if (sequel_ && wanted_())
            std::exchange(sequel_, nullptr)();
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        QMessageBox::hideEvent(event);
        // A spontaneous hide is the window system's (the trainer minimised with the box on
        // it): the box is still waiting for its answer.
        if (event->spontaneous() || !sequel_ || !wanted_())
            return;
        std::exchange(sequel_, nullptr)();
        // Said at once, while no window has the keyboard: the screen reader has already let go
        // of the box and has not yet presented the trainer's window.
        announcer_.sayNow();
    }

private:
    quobel::Announcer& announcer_;
    std::function<bool()> wanted_;
    std::function<void()> sequel_;
};

// The information box with "&Ja" (Enter) and "&Nein" (Escape); closing it counts as No. A
// "Ja" runs `onYes` as the box closes.
bool askForNewExercise(TMainForm& parent, const std::function<void()>& onYes)
{
    VerdictBox box(QMessageBox::Information, QStringLiteral("Information"),
                   quobel::toQString(quobel::kRightChangeQuestion), parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.setSequel([&box, yes] { return box.clickedButton() == yes; }, onYes);
    box.exec();
    box.runSequelIfDue();
    return box.clickedButton() == yes;
}

// The warning box with its single "OK", pressed by Enter and by Escape alike; `then` runs as it
// closes, however it is closed.
void warn(TMainForm& parent, const std::string& message, const std::function<void()>& then)
{
    VerdictBox box(QMessageBox::Warning, QStringLiteral("Warnung"), quobel::toQString(message), parent);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.setSequel([] { return true; }, then);
    box.exec();
    box.runSequelIfDue();
}

} // namespace

void TMainForm::PruefenBtnClick()
{
    if (quobel::isRightChange(trainer.BetragInHand, trainer.Rechnungsbetrag, trainer.KundeGibtBetrag)) {
        emit trainerEvents_->checkMade(
            {quobel::Verdict::Right, 0.0, quobel::toQString(quobel::kRightChangeQuestion)});
        // Declining keeps the same exercise on the screen, uncounted.
        askForNewExercise(*this, [this] {
            ++trainer.AnzahlUebungen;
            ++trainer.LevelZaehler;
            NeuBitBtnClick();
        });
        return;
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
        warn(*this, wrong->message, [this] { NeuBitBtnClick(); });
        return;
    }

    NeuBitBtnClick();
}
