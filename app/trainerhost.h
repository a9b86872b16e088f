#pragma once
// The trainer as the additions beside it (the learning aid, reading aloud) see it: what it
// tells them, what they may read of it and what they may add to it, through one abstract
// host that the trainer's window implements. An addition is handed the host and takes nothing
// else of the trainer: never its controls, its working data, its settings dialog or its
// headers (the build checks that), so that leaving an addition out of the build leaves the
// trainer unchanged.

#include <functional>
#include <memory>
#include <optional>

#include "exercise/check.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include "exercise/generator.h"

class QAction;
class QSettings;
class QToolButton;
class QWidget;

namespace quobel {

// A press of "Geld dem Kunden geben" as the learner is told it.
struct CheckOutcome {
    Verdict verdict = Verdict::Right;
    // Whole cents between the hand and the change due, without sign, in euros; 0 when right.
    double difference = 0;
    // The text of the box the learner is shown (UTF-8 decoded).
    QString message;
};

enum class HandChangeKind {
    Taken,     // a piece was taken from the tray (counted at the press) or put in by key
    Removed,   // a piece lying in the hand was taken out
    PutBack,   // a carried piece went back to the tray without reaching the hand
    Emptied,   // a new exercise emptied the hand
};

struct HandChange {
    HandChangeKind kind = HandChangeKind::Taken;
    // The piece's tag ("_1C" … "_500E"); empty for Emptied.
    QString tag;
};

// The trainer as an addition may see it at one moment.
struct TrainerView {
    double due = 0;      // what the customer must pay
    double given = 0;    // what the customer hands over
    double inHand = 0;   // the hand total, as the label shows it
    // Tags of the pieces lying in the hand, in the order they were put there.
    QStringList handTags;
    // The tag of the piece being carried or on its way into the hand, counted in inHand but
    // not yet lying there; empty when there is none.
    QString carriedTag;
    int level = 0;       // the level of the exercise shown (1 … 6), 0 before the first one
    QString title;       // the window title, which names the level
    int exercises = 0;   // counted exercises
    int tooMuch = 0;
    int tooLittle = 0;
    QString statisticsLine;  // the statistics line as shown at the bottom of the window
    // Screen rectangles of what the learner works with, the most needed first (the two
    // amounts, the hand, "Geld dem Kunden geben", the tray, then while they are shown the logo
    // and the help panel of the maximised view): a window of an addition should leave them in
    // sight, and give up the last first where the screen has no room for all.
    QList<QRect> keepInSight;
};

class TrainerEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // A new exercise is on the screen: amounts shown, hand empty, statistics line written.
    void exerciseStarted();
    // The hand total has just changed and is shown.
    void handChanged(const quobel::HandChange& change);
    // The check judged the hand; emitted as its box appears, while the hand still holds what
    // was judged.
    void checkMade(const quobel::CheckOutcome& outcome);
    // The level of the exercises changed (automatically or in the settings dialog).
    void levelChanged(int level);
};

// Supplies the trainer's next exercise in place of its own generator. Asked each time the
// trainer makes an exercise, after the level is set; with no answer the trainer makes the
// exercise from its own generator exactly as it always does.
class ExerciseSource {
public:
    virtual ~ExerciseSource() = default;
    // The next exercise at this level (1 … 6; 0 when none is chosen) below this bound, or none.
    virtual std::optional<Exercise> nextExercise(int level, int bound) = 0;
};

class Announcer;

// The trainer, as an addition is given it.
class TrainerHost {
public:
    virtual ~TrainerHost() = default;

    // What happened in the trainer.
    virtual TrainerEvents* trainerEvents() const = 0;
    // What the trainer shows now.
    virtual TrainerView snapshot() const = 0;
    // The trainer's window: the one to place a window beside, and the parent of the
    // addition's objects, windows and boxes.
    virtual QWidget& trainerWindow() = 0;
    // Says a line to a screen reader (and through it to reading aloud) from any window of the
    // program.
    virtual Announcer& announcer() = 0;

    // An addition's command: its key works in the trainer's window, and it is offered in the
    // context menu of the hand and of the two amounts.
    virtual void addAdditionCommand(QAction* action) = 0;
    // An addition's command with a control of its own at the toolbar's free right end instead
    // of a place in the context menus: its key works in the trainer's window; the control is
    // the action's own tool button (picture, state, tooltip and enabling follow the action),
    // tabbed before the toolbar's buttons. The trainer owns it.
    virtual QToolButton* addAdditionToolButton(QAction* action) = 0;
    // Asked when the trainer's window is about to close, once no piece is on its way into the
    // hand: false keeps the window open. The addition that asks must outlive the question.
    virtual void addCloseGuard(std::function<bool()> mayClose) = 0;
    // The source of the next exercises; nullptr gives them back to the trainer's generator.
    virtual void setExerciseSource(ExerciseSource* source) = 0;

    // The program's settings in a group of the addition's own ("Vorlesen", …), kept for the user.
    virtual std::unique_ptr<QSettings> additionSettings(const QString& group) const = 0;
};

} // namespace quobel

Q_DECLARE_METATYPE(quobel::CheckOutcome)
Q_DECLARE_METATYPE(quobel::HandChange)
