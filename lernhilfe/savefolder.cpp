#include "lernhilfe/savefolder.h"

#include <QCoreApplication>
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
    // The program's folder directly in the user's data folder, where it has always been: Qt's
    // own folder for it would put the organisation's name before it, and a computer that has
    // used the aid before would lose sight of its practice.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : QDir(data).filePath(QCoreApplication::applicationName());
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
