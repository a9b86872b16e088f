// The trainer's window as the host of the additions beside it (app/trainerhost.h): what they
// may read of it and what they may add to it.

#include "app/einstellp.h"
#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "components/accessibility.h"
#include "components/announcer.h"
#include "components/pushbutton.h"
#include "components/qtext.h"
#include "money/denominations.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextEdit>
#include <QToolButton>

using quobel::trainer;

quobel::TrainerView TMainForm::snapshot() const
{
    quobel::TrainerView s;
    s.due = trainer.Rechnungsbetrag;
    s.given = trainer.KundeGibtBetrag;
    s.inHand = trainer.BetragInHand;
    // A name of HandBilder whose picture was taken out again finds no picture any more.
    if (trainer.HandBilder)
        for (const QString& name : *trainer.HandBilder)
            if (handPicture(name))
                s.handTags.append(name.mid(name.indexOf(QLatin1Char('_'))));
    if (carriedRow_)
        s.carriedTag = quobel::toQString(quobel::Geldstuecke[*carriedRow_].Kennung);
    else
        s.carriedTag = pieceOnItsWay_;
    s.level = EinstellForm ? EinstellForm->checkedLevel() : 0;
    s.title = windowTitle();
    s.exercises = trainer.AnzahlUebungen;
    s.tooMuch = trainer.AnzahlZuViel;
    s.tooLittle = trainer.AnzahlZuWenig;
    s.statisticsLine = statisticsLine();
    const auto onScreen = [this](std::initializer_list<const QWidget*> parts) {
        QRect united;
        for (const QWidget* part : parts)
            united |= QRect(mapToGlobal(part->pos()), part->size());
        return united;
    };
    // From the most needed to the least: the money the learner works with first; where the
    // screen leaves no other room, the help panel of the maximised view goes first, then its
    // logo.
    s.keepInSight << onScreen({Label3, RechnungsbetragLabel}) << onScreen({Label4, KundeGibtBetragLabel})
                  << onScreen({Label2, BetragInHandLabel, Hand}) << onScreen({PruefenBtn});
    QRect tray;
    for (const ImageControl* piece : trayPictures())
        tray |= onScreen({piece});
    s.keepInSight << tray;
    if (LogoImage->isVisible())
        s.keepInSight << onScreen({LogoImage});
    if (RichEdit1->isVisible())
        s.keepInSight << onScreen({RichEdit1});
    return s;
}

void TMainForm::addAdditionCommand(QAction* action)
{
    addAction(action);
    for (QWidget* source : {static_cast<QWidget*>(Hand), static_cast<QWidget*>(RechnungsbetragLabel),
                            static_cast<QWidget*>(KundeGibtBetragLabel)}) {
        source->setContextMenuPolicy(Qt::ActionsContextMenu);
        source->addAction(action);
    }
}

QToolButton* TMainForm::addAdditionToolButton(QAction* action)
{
    // Its key works in the window; the context menus are left to the commands that ask for them.
    addAction(action);
    constexpr int kWidth = 21;
    auto* button = new ToolButton(ToolBar1);
    button->setObjectName(action->objectName() + QStringLiteral("Btn"));
    button->setGeometry(HilfeBtn->geometry().right() + 1, HilfeBtn->y(), kWidth, HilfeBtn->height());
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::StrongFocus);
    // Picture, state, tooltip and enabling come from the action, and a click triggers it.
    button->setDefaultAction(action);
    const auto describeButton = [button, action] {
        quobel::describe(button, action->text().remove(QLatin1Char('&')), action->statusTip());
    };
    describeButton();
    connect(action, &QAction::changed, button, describeButton);
    button->show();
    buttonCommands_.emplace_back(button, action);
    // The toolbar is tabbed from right to left, after the check button: the button added last,
    // at the toolbar's right end, comes first.
    setTabOrder(PruefenBtn, button);
    return button;
}

void TMainForm::addCloseGuard(std::function<bool()> mayClose)
{
    closeGuards_.push_back(std::move(mayClose));
}

quobel::Announcer& TMainForm::announcer()
{
    return *announcer_;
}

std::unique_ptr<QSettings> TMainForm::additionSettings(const QString& group) const
{
    auto settings = std::make_unique<QSettings>();
    settings->beginGroup(group);
    return settings;
}
