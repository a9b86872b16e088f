/*
 * Shows the counting from the amount due to the amount given as a list that grows by one piece per
 * press of the button. A press only raises stepsShown_ and emits stepTaken(); the rows themselves
 * come from refresh(), which has to run during that signal, as the handler then reads them back
 * from the list to announce them. refresh() works out the whole counting from the snapshot each
 * time, so stepsShown_ is the only progress kept here.
 */
#include "lernhilfe/countingpanel.h"

#include "components/announcer.h"
#include "components/pushbutton.h"
#include "components/qtext.h"
#include "exercise/amountwords.h"
#include "lernhilfe/changearithmetic.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace quobel {

// The panel keeps aid and icons as references, so both must outlive it.
CountingPanel::CountingPanel(LearningAid& aid, PieceIcons& icons, QWidget* parent)
    : QGroupBox(QStringLiteral("Hochzählen"), parent), aid_(aid), icons_(icons)
{
    setObjectName(QStringLiteral("countBox"));
    auto* countLayout = new QVBoxLayout(this);
    countingIntro_ = makeLabel(this, "countingIntro", QStringLiteral("Hochzählen"));
    countLayout->addWidget(countingIntro_);
    countingSteps_ = makeList(this, "countingSteps", QStringLiteral("Schritte beim Hochzählen"),
                             QStringLiteral("Vom Betrag, den der Kunde zahlen muss, bis zu dem Betrag, den er gibt"));
    countLayout->addWidget(countingSteps_);
    nextStepButton_ = makeButton(this, "nextStepButton", QStringLiteral("Nächster Schritt"),
                                QStringLiteral("Legt beim Hochzählen das nächste Stück dazu"));
    countLayout->addWidget(nextStepButton_);
    connect(nextStepButton_, &QPushButton::clicked, this, [this] {
        ++stepsShown_;
        // The list has to be brought up to date within this call: a queued connection would leave
        // the loop below reading the rows of the step before.
        emit stepTaken();
        // The step just shown, and the change once the amount given is reached.
        QStringList said;
        // Goes from the bottom up to the last row with a "+": one row in mid-count, two once
        // "Rückgeld" stands below it. Prepending keeps them in reading order, and row 0, the
        // start, is left out.
        for (int row = countingSteps_->count() - 1; row > 0; --row) {
            const QString line = countingSteps_->item(row)->text();
            said.prepend(line);
            if (line.startsWith(QLatin1Char('+')))
                break;
        }
        aid_.announcer().announce(spokenSum(said.join(QStringLiteral(". "))));
    });
}

void CountingPanel::refresh(const TrainerSnapshot& s)
{
    // The rows of the counting, made anew only when they change: the aid is brought up to date
    // at every piece that moves, and a list made anew is laid out and painted anew.
    struct Row {
        QIcon icon;
        QString text;
    };
    std::vector<Row> rows;
    const std::vector<CountingStep> steps = countingUp(s.due, s.given);
    // Without steps, rows stays empty, which clears the list further down and leaves the button
    // off.
    if (steps.empty()) {
        setLine(countingIntro_, QStringLiteral("Der Kunde gibt genau %1. Es gibt kein Rückgeld.").arg(toQString(centsText(s.due))));
    } else {
        setLine(countingIntro_, QStringLiteral("Zähle wie an der Kasse von %1 hoch bis %2. Drücke „Nächster Schritt“.")
                                   .arg(toQString(centsText(s.due)), toQString(centsText(s.given))));
        // Fewer steps than before must not let the loop below read past the end of steps.
        stepsShown_ = std::min(stepsShown_, static_cast<int>(steps.size()));
        rows.push_back({QIcon(), QStringLiteral("Start: %1").arg(toQString(centsText(s.due)))});
        for (int i = 0; i < stepsShown_; ++i) {
            const CountingStep& step = steps[static_cast<std::size_t>(i)];
            rows.push_back({icons_(step.row),
                            QStringLiteral("+ %1 → %2").arg(toQString(denominationText(step.row)), toQString(centsText(step.reached)))});
        }
        if (stepsShown_ == static_cast<int>(steps.size())) {
            // With 980 due and 1050 given, the change is 70 cents, which takes 50 Cent and 20
            // Cent.
            const Cents change = s.given - s.due;
            rows.push_back({QIcon(), QStringLiteral("Rückgeld: %1 = %2")
                                         .arg(toQString(centsText(change)), toQString(piecesText(fewestPieces(change), CountStyle::OmitOne)))});
        }
    }
    // A step's picture follows from its text.
    bool same = countingSteps_->count() == static_cast<int>(rows.size());
    for (int i = 0; same && i < countingSteps_->count(); ++i)
        same = countingSteps_->item(i)->text() == rows[static_cast<std::size_t>(i)].text;
    if (!same) {
        countingSteps_->clear();
        for (const Row& row : rows)
            addItem(countingSteps_, row.icon, row.text);
        if (!rows.empty()) {
            keepCurrentWithFocus(countingSteps_, false);
            // The newest step is at the bottom and would be out of sight in a long counting.
            countingSteps_->scrollToBottom();
        }
    }
    nextStepButton_->setEnabled(stepsShown_ < static_cast<int>(steps.size()));
}

} // namespace quobel
