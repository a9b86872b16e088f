/*
 * Runs a stack-built message box in a nested event loop, so the caller resumes only after it
 * closes.
 */
#include "components/warningbox.h"

#include <QMessageBox>
#include <QPushButton>

namespace quobel {

void showWarning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    // Its caption is set here, so no translation or platform theme changes it; the box owns the
    // button.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

} // namespace quobel
