#include "lernhilfe/learningaid.h"

#include "app/einstellp.h"
#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "lernhilfe/learningaidwindow.h"
#include "platform/platform.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QShortcut>

using quobel::trainer;

namespace quobel {

namespace {

QString defaultFileName(QWidget* parent, const QString& caption, const QString& suggested)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, QStringLiteral("PDF-Dateien (*.pdf)"));
}

} // namespace

LearningAid::LearningAid(TMainForm& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("LernhilfeSteuerung"));
    clock = &QDateTime::currentDateTime;
    askFileName = &defaultFileName;
    worksheetSeed = [] { return static_cast<std::uint32_t>(platform().utcMillisecondsOfDay()); };

    // F2 is the aid's key in the trainer; Shift+F2 takes the keyboard across.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), &form_);
    f2->setObjectName(QStringLiteral("LernhilfeF2"));
    connect(f2, &QShortcut::activated, this, &LearningAid::toggle);
    auto* shiftF2 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2), &form_);
    shiftF2->setObjectName(QStringLiteral("LernhilfeShiftF2"));
    connect(shiftF2, &QShortcut::activated, this, &LearningAid::switchFocus);

    // The hand picture and the two amounts offer the aid on a right click. A right click on a
    // piece lying in the hand still takes it out: the piece lies in front of the hand and
    // takes the click, and the main window offers no menu.
    for (QWidget* source : {static_cast<QWidget*>(form_.Hand), static_cast<QWidget*>(form_.RechnungsbetragLabel),
                            static_cast<QWidget*>(form_.KundeGibtBetragLabel)}) {
        source->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(source, &QWidget::customContextMenuRequested, this,
                [this, source](const QPoint& pos) { showContextMenu(source, pos); });
    }
}

LearningAid::~LearningAid() = default;

LearningAid* LearningAid::of(const TMainForm& form)
{
    return form.findChild<LearningAid*>(QString(), Qt::FindDirectChildrenOnly);
}

void LearningAid::notify(TrainerEvent event)
{
    switch (event) {
    case TrainerEvent::ExerciseStarted:
        ++exerciseSerial_;
        exerciseLevel_ = EinstellForm ? EinstellForm->checkedLevel() : 0;
        break;
    case TrainerEvent::HandChanged:
        break;
    case TrainerEvent::CheckMade: {
        // Taken now: the hand is emptied as soon as the check is over.
        const TrainerSnapshot now = snapshot();
        CheckRecord record;
        record.secondsOfDay = clock().time().msecsSinceStartOfDay() / 1000;
        record.level = now.level;
        record.due = now.due;
        record.given = now.given;
        record.inHand = now.inHand;
        record.pieces = now.pieces;
        const Cents changeDue = now.given - now.due;
        record.verdict = now.inHand == changeDue ? Verdict::Right
                         : now.inHand > changeDue ? Verdict::TooMuch
                                                  : Verdict::TooLittle;
        record.difference = now.inHand > changeDue ? now.inHand - changeDue : changeDue - now.inHand;
        records_.push_back(record);
        break;
    }
    }
    // A closed window catches up when it is opened again.
    if (window_ && window_->isVisible())
        window_->scheduleRefresh();
}

TrainerSnapshot LearningAid::snapshot() const
{
    TrainerSnapshot s;
    s.due = toCents(trainer.Rechnungsbetrag);
    s.given = toCents(trainer.KundeGibtBetrag);
    s.inHand = toCents(trainer.BetragInHand);
    s.level = exerciseLevel_;

    // The pictures in the hand: a name of HandBilder whose picture was taken out again finds
    // no picture any more.
    std::vector<std::string> names;
    if (trainer.HandBilder)
        for (const QString& name : *trainer.HandBilder)
            if (form_.handPicture(name))
                names.push_back(name.toStdString());
    s.pieces = piecesOfNames(names);
    // A piece that is being carried counts as in the hand, as the trainer's hand total counts
    // it from the press on; at its drop it becomes the picture that lies there.
    if (trainer.SchiebenAktiv)
        if (const auto row = rowOfName(trainer.GeldKennung.toStdString()))
            ++s.pieces.count[*row];
    return s;
}

void LearningAid::toggle()
{
    if (isOpen())
        close();
    else
        open();
}

bool LearningAid::isOpen() const
{
    return window_ && window_->isVisible();
}

void LearningAid::open()
{
    if (!window_)
        window_ = new LearningAidWindow(*this);
    if (window_->isVisible())
        return;
    window_->showBesideTrainer();
}

void LearningAid::close()
{
    if (!isOpen())
        return;
    const bool hadFocus = window_->isActiveWindow();
    window_->hide();
    if (hadFocus)
        form_.activateWindow();
}

void LearningAid::switchFocus()
{
    if (isOpen() && window_->isActiveWindow()) {
        form_.activateWindow();
        return;
    }
    open();
    window_->takeFocus();
}

void LearningAid::showContextMenu(QWidget* source, const QPoint& localPos)
{
    auto* menu = new QMenu(&form_);
    menu->setObjectName(QStringLiteral("LernhilfeMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("Lernhilfe"));
    QAction* action = menu->addAction(isOpen() ? QStringLiteral("Lernhilfe schließen\tF2")
                                               : QStringLiteral("Lernhilfe öffnen\tF2"));
    connect(action, &QAction::triggered, this, &LearningAid::toggle);
    menu->popup(source->mapToGlobal(localPos));
}

void attachLernhilfe(TMainForm& form)
{
    if (!LearningAid::of(form))
        new LearningAid(form);
}

void notifyLernhilfe(TMainForm& form, TrainerEvent event)
{
    if (LearningAid* aid = LearningAid::of(form))
        aid->notify(event);
}

} // namespace quobel
