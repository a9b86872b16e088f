#include "lernhilfe/learnerpanel.h"

#include "components/accessibility.h"
#include "components/announcer.h"
#include "components/pushbutton.h"
#include "lernhilfe/aidwidgets.h"
#include "lernhilfe/learnerbox.h"
#include "lernhilfe/pdfexport.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace quobel {

LearnerPanel::LearnerPanel(LearningAid& aid, QWidget* parent) : QWidget(parent), aid_(aid)
{
    setObjectName(QStringLiteral("learnerPanel"));
    auto* learnerRow = new QHBoxLayout(this);
    // The row as it stood in the window's column, without a margin of its own.
    learnerRow->setContentsMargins(0, 0, 0, 0);
    auto* learnerLabel = new QLabel(QStringLiteral("&Wer übt?"), this);
    auto* learners = new LearnerBox(this);
    learnerBox_ = learners;
    learnerBox_->setObjectName(QStringLiteral("learnerBox"));
    describe(learnerBox_, QStringLiteral("Wer übt?"), QStringLiteral("Unter diesem Namen werden die Übungen gespeichert"));
    // Said once the choice is taken: a choice refused is told in a box, and the box then
    // names the learner who still practises as it gets the keyboard back.
    nameWithChoice(learnerBox_, aid.announcer(), QStringLiteral("Wer übt?"), false);
    learnerLabel->setBuddy(learnerBox_);
    newLearnerButton_ = makeButton(this, "newLearnerButton", QStringLiteral("Neuer Name …"),
                                  QStringLiteral("Einen neuen Namen in die Liste aufnehmen"));
    learnerRow->addWidget(learnerLabel);
    learnerRow->addWidget(learnerBox_, 1);
    learnerRow->addWidget(newLearnerButton_);
    fillLearners();
    // Going through the names says each one and chooses none: only the name taken on purpose
    // opens its records, or asks for the teacher's password.
    const auto sayName = [this] {
        if (learnerBox_->hasFocus() && !learnerBox_->view()->isVisible())
            aid_.announcer().announce(learnerBox_->accessibleName());
    };
    connect(learners, &LearnerBox::browsed, this, sayName);
    connect(learners, &LearnerBox::returned, this, sayName);
    connect(learners, &LearnerBox::picked, this, [this](int index) {
        // A choice refused (another child's records without the teacher's password) leaves the
        // box on who practises.
        if (!aid_.chooseLearner(index == 0 ? QString() : learnerBox_->itemText(index), this)) {
            static_cast<LearnerBox*>(learnerBox_)->showChosen();
            fillLearners();
        } else if (learnerBox_->hasFocus() && !learnerBox_->view()->isVisible()) {
            // The name was heard as the keys came to it; now that it is taken, that is said.
            aid_.announcer().announce(QStringLiteral("Es übt jetzt %1.").arg(learnerText(aid_.learner())));
        }
    });
    connect(newLearnerButton_, &QPushButton::clicked, this, &LearnerPanel::askNewLearner);
    connect(&aid_, &LearningAid::learnersChanged, this, &LearnerPanel::fillLearners);
}

void LearnerPanel::fillLearners()
{
    auto* box = static_cast<LearnerBox*>(learnerBox_);
    // A name the user is going through to stays shown while the list is read anew.
    const QString browsed = box->browsing() ? box->currentText() : QString();
    const QSignalBlocker block(learnerBox_);
    learnerBox_->clear();
    // "ohne Namen" first and once; the store keeps it among the names.
    learnerBox_->addItem(withoutNameText());
    for (const QString& name : aid_.knownLearners())
        if (name != withoutNameText())
            learnerBox_->addItem(name);
    const int chosen = aid_.learner().isEmpty() ? 0 : std::max(0, learnerBox_->findText(aid_.learner()));
    box->setChosen(learnerBox_->itemText(chosen));
    const int shown = browsed.isEmpty() ? -1 : learnerBox_->findText(browsed);
    learnerBox_->setCurrentIndex(shown >= 0 ? shown : chosen);
    nameWithChoice(learnerBox_);
}

void LearnerPanel::askNewLearner()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Neuer Name"), QStringLiteral("Wie heißt du?"),
                                               QLineEdit::Normal, QString(), &ok)
                             .simplified();
    if (!ok || name.isEmpty())
        return;
    aid_.chooseNewLearner(name, this);
}

} // namespace quobel
