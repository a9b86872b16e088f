/*
 * Loads Qt's German catalogue and installs it, returning a translator only when both steps
 * succeed.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quobel {

QTranslator* installQtTranslations(const QString& folder)
{
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The install is tried only after a successful load.
    if (translator->load(QStringLiteral("qtbase_de"), from) && QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace quobel
