#pragma once
// Qt's own texts in German: the menus and dialogs that Qt makes (the context menu of a text
// field, the file dialog) speak the trainer's language. The trainer's own texts are German
// already and are never translated.

#include <QString>

class QTranslator;

namespace quobel {

// Loads Qt's German translations from `folder`, by default Qt's own translations folder, and
// installs them in the application, which owns them from then on. Where they are missing,
// Qt's texts stay English and nullptr is returned.
QTranslator* installQtTranslations(const QString& folder = {});

} // namespace quobel
