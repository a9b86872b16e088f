#pragma once
// "Wer übt?": the names kept, "ohne Namen" first, and "Neuer Name …".

#include <QWidget>

#include "lernhilfe/learningaid.h"

class QComboBox;
class QPushButton;

namespace quobel {

class LearnerPanel : public QWidget {
    Q_OBJECT

public:
    LearnerPanel(LearningAid& aid, QWidget* parent);

    // The names as last read, on the learner who practises (or the name the user is going
    // through to).
    void fillLearners();

private:
    void askNewLearner();

    QComboBox* learnerBox_;
    QPushButton* newLearnerButton_;

    LearningAid& aid_;
};

} // namespace quobel
