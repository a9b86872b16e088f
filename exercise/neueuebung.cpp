// The "Neue Übung" command, the settings command and the exercise generator in the window.

#include "app/einstellp.h"
#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "components/accessibleevents.h"
#include "components/announcer.h"
#include "components/qtext.h"
#include "exercise/amount.h"
#include "exercise/generator.h"
#include "exercise/levelchange.h"
#include "exercise/levels.h"
#include "exercise/statistics.h"
#include "platform/platform.h"
#include "platform/rtf/richtextlines.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>
#include <optional>
#include <string>
#include <utility>

using quobel::trainer;

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

QString trimmed(const QString& text)
{
    return quobel::toQString(quobel::trimBlanks(text.toStdString()));
}

// Selects the first character, as far as the document has one.
template <typename Edit>
void selectFirstCharacter(Edit* edit)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(0);
    cursor.setPosition(qMin(1, edit->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

// Writes the statistics line into the memo: the line alone, its first character selected. A
// screen reader reads a selection that moves aloud, even in a control without the focus
// ("Leerzeichen" after every check); so where the memo already has the same first character
// selected, the rest is replaced behind it and the selection does not move.
void writeStatisticsLine(QPlainTextEdit* memo, const QString& text)
{
    QTextDocument* document = memo->document();
    const QTextCursor selection = memo->textCursor();
    if (text.isEmpty() || selection.anchor() != 0 || selection.position() != 1 || document->characterAt(0) != text.at(0)) {
        memo->clear();
        memo->setPlainText(text);
        selectFirstCharacter(memo);
        return;
    }
    // As setPlainText would, the memo keeps no undo steps of its lines.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    const int end = document->characterCount() - 1;
    QTextCursor rest(document);
    rest.setPosition(end);
    rest.insertText(text.mid(1));
    rest.setPosition(1);
    rest.setPosition(end, QTextCursor::KeepAnchor);
    rest.removeSelectedText();
    document->setUndoRedoEnabled(undo);
}

// Runs `gone` once when the dialog closes (not when the window system hides it, as when its
// owner is minimised): after it has let go of the keyboard, before the window it returns to
// takes it.
class DialogGone : public QObject {
public:
    DialogGone(QDialog* dialog, std::function<void()> gone) : QObject(dialog), gone_(std::move(gone))
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous() && gone_)
            std::exchange(gone_, nullptr)();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> gone_;
};

} // namespace

void TMainForm::NeuBitBtnClick()
{
    // The level changes first, so that the exercise made below is already at the new level.
    if (EinstellForm && EinstellForm->levelRisesByItself()) {
        const int level = EinstellForm->checkedLevel();
        const quobel::LevelChange change = quobel::automaticLevelChange(level, trainer.LevelZaehler);
        if (change.level != level) {
            EinstellForm->checkLevel(change.level);
            emit trainerEvents_->levelChanged(change.level);
        }
        trainer.LevelZaehler = change.LevelZaehler;
    }

    // Before the first counted exercise the memo keeps whatever it holds, colour included.
    if (const auto line = quobel::statisticsLine(trainer.AnzahlUebungen, trainer.AnzahlZuViel,
                                                 trainer.AnzahlZuWenig)) {
        QPalette pal = Memo1->palette();
        pal.setColor(QPalette::Text, line->colour == quobel::StatisticsColour::Red ? kRed : kBlack);
        Memo1->setPalette(pal);
        // The first line moves the selection onto its first blank, which a screen reader
        // would say ("Leerzeichen") before the new exercise; the later ones keep it.
        const quobel::UnheardSelection unheard(Memo1);
        writeStatisticsLine(Memo1, quobel::toQString(line->text));
    }

    if (quobel::platform().isZoomed(this)) {
        if (!trimmed(Memo1->toPlainText()).isEmpty()) {
            const QString shown = quobel::firstDisplayedLine(*Memo1->document());
            const QString panelLine = quobel::toQString(quobel::helpPanelLine(quobel::trimBlanks(shown.toStdString())));
            if (Memo1->palette().color(QPalette::Text) == kRed) {
                quobel::replaceLine(*RichEdit1->document(), 0, panelLine);
                // The counters, the level and the memo are up to date here; the hand and the
                // amounts still belong to the old exercise while the window catches up.
                MachPause1->Pause(100);
                quobel::replaceLine(*RichEdit1->document(), 1, quobel::toQString(quobel::helpPanelLine("")));
            } else {
                quobel::replaceLine(*RichEdit1->document(), 1, panelLine);
            }
        }
        selectFirstCharacter(RichEdit1);
    }

    // A piece still carried goes back to the tray: it belonged to the old exercise.
    ++exerciseSerial_;
    putCarriedPieceBack();

    // The hand is emptied by name; a picture the user took out already is simply not found.
    if (trainer.HandBilder) {
        const QStringList names = *trainer.HandBilder;
        for (const QString& name : names) {
            if (ImageControl* picture = handPicture(name))
                discardHandPicture(picture);  // the sweep may run inside the picture's own handler
        }
        trainer.HandBilder->clear();
    }

    trainer.BetragInHand = 0;
    showBetragInHand({quobel::HandChangeKind::Emptied, QString()});

    ErzeugeUebung();
    emit trainerEvents_->exerciseStarted();

    PruefenBtn->setFocus();
}

void TMainForm::BitBtn1Click()
{
    if (!EinstellForm)
        return;
    const int before = EinstellForm->checkedLevel();
    bool settled = false;
    const auto settle = [&] {
        settled = true;
        // A level picked by hand counts from here, whether or not the dialog ends with OK.
        if (EinstellForm->checkedLevel() != before)
            emit trainerEvents_->levelChanged(EinstellForm->checkedLevel());
        if (EinstellForm->result() == QDialog::Accepted)
            NeuBitBtnClick();
    };
    // As after a check's box, the next exercise starts as the dialog goes, so that a screen
    // reader hears its amounts before the window the keyboard returns to.
    DialogGone gone(EinstellForm, [&] {
        settle();
        announcer_->sayNow();
    });
    EinstellForm->exec();
    if (!settled)
        settle();
}

void TMainForm::ErzeugeUebung()
{
    // With no level checked the base stays 0 and the title stays as it is.
    const int level = EinstellForm ? EinstellForm->checkedLevel() : 0;
    int bound = 0;
    if (level >= 1 && level <= static_cast<int>(quobel::kLevels.size())) {
        const quobel::Level& entry = quobel::kLevels[static_cast<std::size_t>(level - 1)];
        bound = entry.bound;
        setWindowTitle(quobel::toQString(entry.title));
    }

    // An addition may supply the exercise; otherwise the trainer's generator makes it.
    std::optional<quobel::Exercise> supplied;
    if (exerciseSource_)
        supplied = exerciseSource_->nextExercise(level, bound);
    const quobel::Exercise ex = supplied ? std::move(*supplied) : quobel::generateExercise(trainer.random, bound);
    trainer.Rechnungsbetrag = ex.Rechnungsbetrag;
    trainer.KundeGibtBetrag = ex.KundeGibtBetrag;
    RechnungsbetragLabel->setCaption(quobel::toQString(ex.RechnungsbetragText));
    KundeGibtBetragLabel->setCaption(quobel::toQString(ex.KundeGibtBetragText));
    Label5->setCaption(quobel::toQString(ex.Label5));
}
