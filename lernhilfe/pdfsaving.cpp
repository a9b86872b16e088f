#include "lernhilfe/pdfsaving.h"

#include "components/announcer.h"
#include "components/warningbox.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/pdfexport.h"
#include "lernhilfe/savefolder.h"

#include <QDir>
#include <QLabel>

namespace quobel {

void savePdf(LearningAid& aid, QWidget* parent, QLabel* status, const QString& caption, const QString& suggestedName,
             const QString& what, const std::function<QByteArray()>& makePdf)
{
    const QString chosen = aid.askFileName(parent, caption, proposedSavePath(suggestedName));
    if (chosen.isEmpty())
        return;
    // The dialog has added the suffix, so that its question before overwriting was about this file.
    const QString& path = chosen;
    if (const auto failure = writeWholeFile(path, makePdf())) {
        status->setText(what + QStringLiteral(" wurde nicht gespeichert."));
        showWarning(parent, QStringLiteral("Lernhilfe"), what + QStringLiteral(" wurde nicht gespeichert.\n\n") + *failure);
        return;
    }
    status->setText(what + QStringLiteral(" ist gespeichert: ") + QDir::toNativeSeparators(path));
    // The file dialog has gone and the keyboard is back on the button: the result is said.
    aid.announcer().announce(status->text());
}

} // namespace quobel
