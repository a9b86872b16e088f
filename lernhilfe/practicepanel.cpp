/*
 * Shows the practice modes and the timed round, and keeps no state of its own beyond its widgets:
 * the aid holds it all. A click passes the new modes to the aid or starts a round there, and the
 * announcer speaks the change. The aid's signals lead back to one refresh, which sets the boxes
 * and the three text lines from what the aid then holds. The lines sit in a separate widget, which
 * hides itself when all of them are empty.
 */
#include "lernhilfe/practicepanel.h"

#include "components/accessibility.h"
#include "components/announcer.h"
#include "components/pushbutton.h"
#include "lernhilfe/learningaid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quobel {

namespace {

const QString kHardOnes = QStringLiteral("Üben, was schwer ist");
const QString kRoundsUp = QStringLiteral("Der Kunde rundet auf");

// The text can be selected by keyboard too, so the label can take the focus; the caption is its
// accessible name until setText gives it another.
QLabel* makeLine(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAccessibleName(caption);
    return label;
}

QString stateText(const QString& mode, bool on)
{
    return mode + (on ? QStringLiteral(": an.") : QStringLiteral(": aus."));
}

} // namespace

PracticePanel::PracticePanel(LearningAid& aid, QWidget* parent) : QWidget(parent), aid_(aid)
{
    setObjectName(QStringLiteral("practicePanel"));
    describe(this, QStringLiteral("Üben"), QStringLiteral("Wie die Aufgaben gemacht werden, und die Runde auf Zeit"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    hardOnesBox_ = new QCheckBox(QStringLiteral("Üben, was &schwer ist"), this);
    hardOnesBox_->setObjectName(QStringLiteral("hardOnesBox"));
    describe(hardOnesBox_, kHardOnes,
             QStringLiteral("Öfter Aufgaben von der Art, die dir noch schwerfällt; was du kannst, kommt ab und zu wieder"));
    row->addWidget(hardOnesBox_);
    roundsUpBox_ = new QCheckBox(QStringLiteral("Der &Kunde rundet auf"), this);
    roundsUpBox_->setObjectName(QStringLiteral("roundsUpBox"));
    describe(roundsUpBox_, kRoundsUp,
             QStringLiteral("Manchmal gibt der Kunde ein paar Cent mehr, damit das Rückgeld rund wird"));
    row->addWidget(roundsUpBox_);
    // clicked comes only from the user, while toggled would also come from setChecked in refresh
    // and send the aid's own modes back to it.
    connect(hardOnesBox_, &QCheckBox::clicked, this, &PracticePanel::modeClicked);
    connect(roundsUpBox_, &QCheckBox::clicked, this, &PracticePanel::modeClicked);

    timedRoundButton_ = new PushButton(QStringLiteral("&Runde auf Zeit"), this);
    timedRoundButton_->setObjectName(QStringLiteral("timedRoundButton"));
    describe(timedRoundButton_, QStringLiteral("Runde auf Zeit"),
             QStringLiteral("Zehn Aufgaben mit der Uhr, ab der Aufgabe, die jetzt zu sehen ist"));
    connect(timedRoundButton_, &QPushButton::clicked, this, [this] {
        aid_.startTimedRound();
        aid_.announcer().announce(QStringLiteral("Die Runde auf Zeit beginnt: zehn Aufgaben, die Uhr läuft ab jetzt."));
    });
    row->addWidget(timedRoundButton_);
    row->addStretch(1);

    // Below the status line, so that nothing above it moves when they come and go.
    lines_ = new QWidget(parent);
    lines_->setObjectName(QStringLiteral("practiceLines"));
    auto* column = new QVBoxLayout(lines_);
    column->setContentsMargins(0, 0, 0, 0);
    practising_ = makeLine(lines_, "practising", QStringLiteral("Was wir üben"));
    column->addWidget(practising_);
    mastered_ = makeLine(lines_, "mastered", QStringLiteral("Was du schon kannst"));
    column->addWidget(mastered_);
    roundLine_ = makeLine(lines_, "roundLine", QStringLiteral("Runde auf Zeit"));
    column->addWidget(roundLine_);

    connect(&aid_, &LearningAid::practiceChanged, this, &PracticePanel::refresh);
    connect(&aid_, &LearningAid::learnerChanged, this, &PracticePanel::refresh);
    // Comes last because setText looks at all three labels, even when it fills only one. It also
    // hides the empty lines before the first signal arrives.
    refresh();
}

// Each call links one pair, so the chain is built from front to back: before, hard ones, rounding
// up, timed round, after.
void PracticePanel::takeTabOrder(QWidget* before, QWidget* after)
{
    setTabOrder(before, hardOnesBox_);
    setTabOrder(hardOnesBox_, roundsUpBox_);
    setTabOrder(roundsUpBox_, timedRoundButton_);
    if (after)
        setTabOrder(timedRoundButton_, after);
}

// Both boxes end up here, and the comparison with the old modes tells which one was clicked. If
// the modes were off and on, and the first box is ticked, both are on now; only hardOnes differs,
// so the line is "Üben, was schwer ist: an."
void PracticePanel::modeClicked()
{
    // Has to be read before setModes, or there would be no difference left to find.
    const PracticeModes before = aid_.modes();
    const PracticeModes chosen{hardOnesBox_->isChecked(), roundsUpBox_->isChecked()};
    aid_.setModes(chosen);
    // The box says its own state as it changes; the announcer says it from any window, with
    // what the learner will practise now.
    QString line = chosen.hardOnes != before.hardOnes ? stateText(kHardOnes, chosen.hardOnes)
                                                      : stateText(kRoundsUp, chosen.customerRoundsUp);
    // Read after setModes, and only when the mode was just switched on; an empty line adds
    // nothing.
    if (chosen.hardOnes && !before.hardOnes && !practising_->text().isEmpty())
        line += QLatin1Char(' ') + practising_->text();
    aid_.announcer().announce(line);
}

void PracticePanel::setText(QLabel* label, const QString& text, const QString& caption)
{
    label->setText(text);
    // Nothing to say takes no room.
    label->setVisible(!text.isEmpty());
    // Asks for the texts and not for isVisible(), which is false for every label as long as the
    // window itself is not shown.
    lines_->setVisible(!practising_->text().isEmpty() || !mastered_->text().isEmpty() || !roundLine_->text().isEmpty());
    // The name carries the whole text, with line breaks as spaces; an empty label falls back to
    // its caption. The copy is needed because replace changes the string in place.
    label->setAccessibleName(text.isEmpty() ? caption : QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

// Can run at any time and as often as wanted, since it sets everything anew from the aid.
void PracticePanel::refresh()
{
    const PracticeModes modes = aid_.modes();
    hardOnesBox_->setChecked(modes.hardOnes);
    roundsUpBox_->setChecked(modes.customerRoundsUp);
    const LearnerStanding& standing = aid_.standing();
    setText(practising_, modes.hardOnes ? QString::fromStdString(practisingText(standing)) : QString(),
            QStringLiteral("Was wir üben"));
    setText(mastered_, QString::fromStdString(masteredText(standing)), QStringLiteral("Was du schon kannst"));
    QString round;
    // The number is that of the exercise now being solved: after three answers it is 4. The
    // minimum keeps it from passing the length of the round when all answers are in. Outside a
    // round the latest one is summed up, and without one the text stays empty and the line hidden.
    if (aid_.inTimedRound())
        round = QStringLiteral("Runde auf Zeit: Aufgabe %1 von %2.")
                    .arg(std::min(kRoundExercises, static_cast<int>(aid_.timedRound().answers().size()) + 1))
                    .arg(kRoundExercises);
    else if (const auto latest = aid_.latestRound(); !latest.empty())
        round = QStringLiteral("Letzte Runde: ") + QString::fromStdString(summaryText(summarize(latest))) + QLatin1Char('\n')
                + QString::fromStdString(answerTimesText(latest));
    setText(roundLine_, round, QStringLiteral("Runde auf Zeit"));
}

} // namespace quobel
