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
    learnerBox = learners;
    learnerBox->setObjectName(QStringLiteral("learnerBox"));
    describe(learnerBox, QStringLiteral("Wer übt?"), QStringLiteral("Unter diesem Namen werden die Übungen gespeichert"));
    // Said once the choice is taken: a choice refused is told in a box, and the box then
    // names the learner who still practises as it gets the keyboard back.
    nameWithChoice(learnerBox, aid.announcer(), QStringLiteral("Wer übt?"), false);
    learnerLabel->setBuddy(learnerBox);
    newLearnerButton = makeButton(this, "newLearnerButton", QStringLiteral("Neuer Name …"),
                                  QStringLiteral("Einen neuen Namen in die Liste aufnehmen"));
    learnerRow->addWidget(learnerLabel);
    learnerRow->addWidget(learnerBox, 1);
    learnerRow->addWidget(newLearnerButton);
    fillLearners();
    // Going through the names says each one and chooses none: only the name taken on purpose
    // opens its records, or asks for the teacher's password.
    const auto sayName = [this] {
        if (learnerBox->hasFocus() && !learnerBox->view()->isVisible())
            aid_.announcer().announce(learnerBox->accessibleName());
    };
    connect(learners, &LearnerBox::browsed, this, sayName);
    connect(learners, &LearnerBox::returned, this, sayName);
    connect(learners, &LearnerBox::picked, this, [this](int index) {
        // A choice refused (another child's records without the teacher's password) leaves the
        // box on who practises.
        if (!aid_.chooseLearner(index == 0 ? QString() : learnerBox->itemText(index), this)) {
            static_cast<LearnerBox*>(learnerBox)->showChosen();
            fillLearners();
        } else if (learnerBox->hasFocus() && !learnerBox->view()->isVisible()) {
            // The name was heard as the keys came to it; now that it is taken, that is said.
            aid_.announcer().announce(QStringLiteral("Es übt jetzt %1.").arg(learnerText(aid_.learner())));
        }
    });
    connect(newLearnerButton, &QPushButton::clicked, this, &LearnerPanel::askNewLearner);
    connect(&aid_, &LearningAid::learnersChanged, this, &LearnerPanel::fillLearners);
}

void LearnerPanel::fillLearners()
{
    auto* box = static_cast<LearnerBox*>(learnerBox);
    // A name the user is going through to stays shown while the list is read anew.
    const QString browsed = box->browsing() ? box->currentText() : QString();
    const QSignalBlocker block(learnerBox);
    learnerBox->clear();
    // "ohne Namen" first and once; the store keeps it among the names.
    learnerBox->addItem(withoutNameText());
    for (const QString& name : aid_.knownLearners())
        if (name != withoutNameText())
            learnerBox->addItem(name);
    const int chosen = aid_.learner().isEmpty() ? 0 : std::max(0, learnerBox->findText(aid_.learner()));
    box->setChosen(learnerBox->itemText(chosen));
    const int shown = browsed.isEmpty() ? -1 : learnerBox->findText(browsed);
    learnerBox->setCurrentIndex(shown >= 0 ? shown : chosen);
    nameWithChoice(learnerBox);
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
