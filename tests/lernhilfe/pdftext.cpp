/*
 * Runs pdftotext as a child process and cuts its output into pages; a missing tool, a timeout of
 * 20 seconds and a failing exit code give an empty list.
 */
#include "pdftext.h"

#include <QProcess>
#include <QStandardPaths>

namespace quobel::test {

QStringList pdfPages(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        qWarning("pdftotext is missing: install poppler-utils (scripts/lib.sh lists it)");
        return {};
    }
    QProcess process;
    process.start(tool, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    // Pages end with a form feed.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The split leaves an empty piece after the last form feed: two pages give three.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace quobel::test
