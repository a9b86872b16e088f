#pragma once
// A document of the aid saved as a PDF file the user picks.

#include <QByteArray>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace quobel {

class LearningAid;

// Writes a PDF to a file the user picks in a dialog over `parent`; a failure is told in a box
// and changes nothing else. `status` says what happened, `what` names the document in the
// messages ("Das Protokoll").
void savePdf(LearningAid& aid, QWidget* parent, QLabel* status, const QString& caption, const QString& suggestedName,
             const QString& what, const std::function<QByteArray()>& makePdf);

} // namespace quobel
