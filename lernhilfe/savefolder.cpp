#include "lernhilfe/savefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quobel {

namespace {

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

} // namespace

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString proposedSaveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isFolder(documents))
        return QDir::cleanPath(documents);
    const QString home = QDir::homePath();
    if (isFolder(home))
        return QDir::cleanPath(home);
    // An account without a home folder: the root is at least a folder that exists, and the
    // dialog lets the user go elsewhere from there.
    return QDir::rootPath();
}

QString proposedSavePath(const QString& fileName)
{
    QString name = fileName;
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Dokument");
    return QDir(proposedSaveFolder()).filePath(name);
}

} // namespace quobel
