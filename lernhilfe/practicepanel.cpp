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

    hardOnesBox = new QCheckBox(QStringLiteral("Üben, was &schwer ist"), this);
    hardOnesBox->setObjectName(QStringLiteral("hardOnesBox"));
    describe(hardOnesBox, kHardOnes,
             QStringLiteral("Öfter Aufgaben von der Art, die dir noch schwerfällt; was du kannst, kommt ab und zu wieder"));
    row->addWidget(hardOnesBox);
    roundsUpBox = new QCheckBox(QStringLiteral("Der &Kunde rundet auf"), this);
    roundsUpBox->setObjectName(QStringLiteral("roundsUpBox"));
    describe(roundsUpBox, kRoundsUp,
             QStringLiteral("Manchmal gibt der Kunde ein paar Cent mehr, damit das Rückgeld rund wird"));
    row->addWidget(roundsUpBox);
    connect(hardOnesBox, &QCheckBox::clicked, this, &PracticePanel::modeClicked);
    connect(roundsUpBox, &QCheckBox::clicked, this, &PracticePanel::modeClicked);

    timedRoundButton = new PushButton(QStringLiteral("&Runde auf Zeit"), this);
    timedRoundButton->setObjectName(QStringLiteral("timedRoundButton"));
    describe(timedRoundButton, QStringLiteral("Runde auf Zeit"),
             QStringLiteral("Zehn Aufgaben mit der Uhr, ab der Aufgabe, die jetzt zu sehen ist"));
    connect(timedRoundButton, &QPushButton::clicked, this, [this] {
        aid_.startTimedRound();
        aid_.announcer().announce(QStringLiteral("Die Runde auf Zeit beginnt: zehn Aufgaben, die Uhr läuft ab jetzt."));
    });
    row->addWidget(timedRoundButton);
    row->addStretch(1);

    // Below the status line, so that nothing above it moves when they come and go.
    lines = new QWidget(parent);
    lines->setObjectName(QStringLiteral("practiceLines"));
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    practising = makeLine(lines, "practising", QStringLiteral("Was wir üben"));
    column->addWidget(practising);
    mastered = makeLine(lines, "mastered", QStringLiteral("Was du schon kannst"));
    column->addWidget(mastered);
    roundLine = makeLine(lines, "roundLine", QStringLiteral("Runde auf Zeit"));
    column->addWidget(roundLine);

    connect(&aid_, &LearningAid::practiceChanged, this, &PracticePanel::refresh);
    connect(&aid_, &LearningAid::learnerChanged, this, &PracticePanel::refresh);
    refresh();
}

void PracticePanel::takeTabOrder(QWidget* before, QWidget* after)
{
    setTabOrder(before, hardOnesBox);
    setTabOrder(hardOnesBox, roundsUpBox);
    setTabOrder(roundsUpBox, timedRoundButton);
    if (after)
        setTabOrder(timedRoundButton, after);
}

void PracticePanel::modeClicked()
{
    const PracticeModes before = aid_.modes();
    const PracticeModes chosen{hardOnesBox->isChecked(), roundsUpBox->isChecked()};
    aid_.setModes(chosen);
    // The box says its own state as it changes; the announcer says it from any window, with
    // what the learner will practise now.
    QString line = chosen.hardOnes != before.hardOnes ? stateText(kHardOnes, chosen.hardOnes)
                                                      : stateText(kRoundsUp, chosen.customerRoundsUp);
    if (chosen.hardOnes && !before.hardOnes && !practising->text().isEmpty())
        line += QLatin1Char(' ') + practising->text();
    aid_.announcer().announce(line);
}

void PracticePanel::setText(QLabel* label, const QString& text, const QString& caption)
{
    label->setText(text);
    // Nothing to say takes no room.
    label->setVisible(!text.isEmpty());
    lines->setVisible(!practising->text().isEmpty() || !mastered->text().isEmpty() || !roundLine->text().isEmpty());
    label->setAccessibleName(text.isEmpty() ? caption : QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void PracticePanel::refresh()
{
    const PracticeModes modes = aid_.modes();
    hardOnesBox->setChecked(modes.hardOnes);
    roundsUpBox->setChecked(modes.customerRoundsUp);
    const LearnerStanding& standing = aid_.standing();
    setText(practising, modes.hardOnes ? QString::fromStdString(practisingText(standing)) : QString(),
            QStringLiteral("Was wir üben"));
    setText(mastered, QString::fromStdString(masteredText(standing)), QStringLiteral("Was du schon kannst"));
    QString round;
    if (aid_.inTimedRound())
        round = QStringLiteral("Runde auf Zeit: Aufgabe %1 von %2.")
                    .arg(std::min(kRoundExercises, static_cast<int>(aid_.timedRound().answers().size()) + 1))
                    .arg(kRoundExercises);
    else if (const auto latest = aid_.latestRound(); !latest.empty())
        round = QStringLiteral("Letzte Runde: ") + QString::fromStdString(summaryText(summarize(latest))) + QLatin1Char('\n')
                + QString::fromStdString(answerTimesText(latest));
    setText(roundLine, round, QStringLiteral("Runde auf Zeit"));
}

} // namespace quobel
