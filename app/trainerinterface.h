#pragma once
// What the trainer tells the additions beside it (the learning aid, reading aloud, a record
// kept for the teacher) and what they may ask of it. An addition connects to these signals in
// one place and reads the snapshot; it never touches the trainer's controls, its working data
// or its settings dialog, so that leaving it out of the build leaves the trainer unchanged.

#include "exercise/check.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

class QAction;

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

} // namespace quobel

Q_DECLARE_METATYPE(quobel::CheckOutcome)
Q_DECLARE_METATYPE(quobel::HandChange)
