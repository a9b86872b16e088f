#include "lernhilfe/handpanel.h"

#include "components/accessibility.h"
#include "components/announcer.h"
#include "components/pushbutton.h"
#include "components/qtext.h"
#include "exercise/amountwords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quobel {

namespace {

constexpr int kHandColumnWidth = 230;

} // namespace

HandPanel::HandPanel(LearningAid& aid, PieceIcons& icons, QWidget* parent)
    : QGroupBox(QStringLiteral("Die Hand, gezählt"), parent), aid_(aid), icons_(icons)
{
    setObjectName(QStringLiteral("handBox"));
    auto* handLayout = new QVBoxLayout(this);
    handList_ = makeList(this, "handList", QStringLiteral("Geld in der Hand"),
                        QStringLiteral("Die Stücke in der Kassierer-Hand, nach Münzen und Scheinen geordnet"));
    // Two columns, so that a hand of ten kinds shows whole in five rows.
    handList_->setFlow(QListView::LeftToRight);
    handList_->setWrapping(true);
    handList_->setResizeMode(QListView::Adjust);
    handList_->setUniformItemSizes(true);
    // A column as wide as the longest line with its picture, so that no line is cut.
    const int handColumnWidth = std::max(kHandColumnWidth, kIconHeight * 2 + 24 + handList_->fontMetrics().horizontalAdvance(QStringLiteral("99 × 50 Cent")));
    handList_->setGridSize(QSize(handColumnWidth, kIconHeight + 8));
    handList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    handList_->setMinimumSize(2 * handColumnWidth + 2 * handList_->frameWidth() + 4,
                             5 * (kIconHeight + 8) + 2 * handList_->frameWidth() + 4);
    handLayout->addWidget(handList_);
    handSum_ = makeLabel(this, "handSum", QStringLiteral("Summe in der Hand"));
    auto* compareRow = new QHBoxLayout;
    compareButton_ = makeButton(this, "compareButton", QStringLiteral("Vergleichen"),
                               QStringLiteral("Zeigt, wie weit die Summe vom Rückgeld entfernt ist"));
    compareButton_->setCheckable(true);
    comparison_ = makeLabel(this, "comparison", QStringLiteral("Vergleich mit dem Rückgeld"));
    compareRow->addWidget(handSum_, 1);
    compareRow->addWidget(compareButton_);
    handLayout->addLayout(compareRow);
    handLayout->addWidget(comparison_);
    connect(compareButton_, &QPushButton::toggled, this, &HandPanel::compareToggled);
}

void HandPanel::newExercise(int exerciseSerial)
{
    exerciseSerial_ = exerciseSerial;
    const QSignalBlocker block(compareButton_);
    compareButton_->setChecked(false);
}

void HandPanel::refresh(const TrainerSnapshot& s)
{
    if (!handShown_ || s.pieces != shownPieces_) {
        handShown_ = true;
        shownPieces_ = s.pieces;
        handList_->clear();
        for (std::size_t i = 0; i < kDenominations; ++i) {
            const std::size_t row = kDenominations - 1 - i;
            if (const int n = s.pieces.count[row]; n > 0)
                // Every line fills its column: the list's uniform size would be the first
                // line's, and cut a longer one after it.
                addItem(handList_, icons_(row), QStringLiteral("%1 × %2").arg(n).arg(toQString(denominationText(row))))
                    ->setSizeHint(handList_->gridSize() - QSize(4, 4));
        }
        keepCurrentWithFocus(handList_, false);
    }
    const QString sum = s.pieces.empty()
                            ? QStringLiteral("Die Hand ist leer.")
                            : QStringLiteral("Summe: %1").arg(toQString(centsText(s.pieces.value())));
    // The trainer says the hand total itself, in the same words.
    setLine(handSum_, sum);
    // The distance only when asked for, so that the aid does not give the answer away.
    const QString compared = compareButton_->isChecked() ? toQString(comparisonText(s.pieces.value(), s.given - s.due)) : QString();
    if (compared.isEmpty())
        comparisonSaid_.clear();
    else if (compared != comparisonSaid_)
        sayComparison();
    setLine(comparison_, compared);
}

bool HandPanel::comparing() const
{
    return compareButton_->isChecked();
}

void HandPanel::focusCompare()
{
    compareButton_->setFocus(Qt::ShortcutFocusReason);
}

void HandPanel::sayComparison()
{
    // Said when it is asked for and whenever it changes then, after the piece and the hand
    // total that the trainer says of the same change: the distance alone tells nothing of
    // what was put in. Made as it is said: a hand emptied for the next exercise, or
    // "Vergleichen" switched off since, says nothing.
    aid_.announcer().announceAfter(this, [this]() -> QString {
        if (!isVisible() || !compareButton_->isChecked() || exerciseSerial_ != aid_.exerciseSerial())
            return QString();
        const TrainerSnapshot s = aid_.snapshot();
        const QString compared = toQString(comparisonText(s.pieces.value(), s.given - s.due));
        return compared == std::exchange(comparisonSaid_, compared) ? QString() : compared;
    });
}

} // namespace quobel
