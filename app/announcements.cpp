#include "app/announcements.h"
#include "app/einstellp.h"
#include "app/quobelp.h"
#include "components/accessibility.h"
#include "components/announcer.h"
#include "components/qtext.h"
#include "exercise/amountwords.h"
#include "exercise/levels.h"
#include "money/denominations.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>

namespace quobel {

namespace {

// An amount as it is read, with its label: the blanks that frame an amount on screen mean
// nothing to the ear.
QString spoken(const TMainForm::ShownAmount& shown)
{
    return shown.label.trimmed() + QLatin1Char(' ') + shown.amount.trimmed();
}

QString pieceText(const QString& tag)
{
    // A tag that belongs to no piece still gives a full sentence: the general word takes the place
    // of the name.
    const Geldstueck* piece = pieceOfKennung(tag.toStdString());
    return piece ? pieceName(*piece) : QStringLiteral("Geldstück");
}

class TrainerAnnouncements : public QObject {
public:
    explicit TrainerAnnouncements(TMainForm& form) : QObject(&form), form_(form), announcer_(form.announcer())
    {
        TrainerEvents* events = form.trainerEvents();
        connect(events, &TrainerEvents::levelChanged, this, [this](int level) { newLevel_ = level; });
        connect(events, &TrainerEvents::exerciseStarted, this, [this] { exerciseStarted(); });
        connect(events, &TrainerEvents::handChanged, this, [this](const HandChange& c) { handChanged(c); });
    }

private:
    void exerciseStarted()
    {
        QStringList parts;
        // The statistics line is new after a counted check; it is said once.
        const QString statistics = form_.statisticsLine().trimmed();
        if (statistics != statisticsSaid_) {
            statisticsSaid_ = statistics;
            if (!statistics.isEmpty())
                parts << sentence(statistics);
        }
        if (newLevel_ >= 1 && newLevel_ <= static_cast<int>(kLevels.size()))
            parts << QStringLiteral("Neues Level: %1.").arg(toQString(kLevels[static_cast<std::size_t>(newLevel_ - 1)].caption));
        newLevel_ = 0;
        parts << QStringLiteral("Neue Übung. %1. %2.").arg(spoken(form_.shownDue()), spoken(form_.shownGiven()));
        announcer_.announce(parts.join(QLatin1Char(' ')));
    }

    void handChanged(const HandChange& change)
    {
        QString what;
        switch (change.kind) {
        case HandChangeKind::Taken:
            what = QStringLiteral("%1 dazu.").arg(pieceText(change.tag));
            break;
        case HandChangeKind::Removed:
            what = QStringLiteral("%1 heraus.").arg(pieceText(change.tag));
            break;
        case HandChangeKind::PutBack:
            what = QStringLiteral("%1 zurück in die Geldablage.").arg(pieceText(change.tag));
            break;
        case HandChangeKind::Emptied:
            // Said with the new exercise that empties the hand.
            return;
        }
        announcer_.announce(what + QLatin1Char(' ') + spoken(form_.shownInHand()));
    }

    static QString sentence(const QString& text)
    {
        return text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!')) ? text : text + QLatin1Char('.');
    }

    TMainForm& form_;
    Announcer& announcer_;
    int newLevel_ = 0;
    QString statisticsSaid_;
};

// A message box's text as a screen reader reads it (its label's name), with amounts as a
// cashier says them: "1 Cent zu wenig", not "null Komma null eins Euro". The box shows its
// text as it is.
class BoxAmounts : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                    const QString heard = QString::fromStdString(screenReaderText(label->text().toStdString()));
                    if (heard != label->text())
                        label->setAccessibleName(heard);
                }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void announceTrainerEvents(TMainForm& form)
{
    new TrainerAnnouncements(form);
    qApp->installEventFilter(new BoxAmounts(&form));
}

} // namespace quobel
