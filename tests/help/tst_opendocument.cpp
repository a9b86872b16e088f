// Guards the desktop's answer when the program hands it a document: a missing file and a file
// type with no program registered for it are reported as failure, so that the help button
// can show the help itself; and the window is not held up while the desktop is asked. The
// desktop's tools are stand-in scripts on the search path.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

#include "platform/platform.h"

namespace {

// Writes an executable shell script.
bool writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n" + body);
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class OpenDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void failuresAreReported_data();
    void failuresAreReported();
    void theWindowGoesOnWhileTheDesktopIsAsked();

private:
    QTemporaryDir dir_;
    QByteArray path_;
};

void OpenDocumentTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    path_ = qgetenv("PATH");
    // Only the stand-ins are found: the machine's own tools must not open anything.
    qputenv("PATH", QFile::encodeName(dir_.path()));
}

void OpenDocumentTest::cleanupTestCase()
{
    qputenv("PATH", path_);
}

void OpenDocumentTest::failuresAreReported_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("defaultProgram");  // what xdg-mime answers
    QTest::addColumn<QString>("asked");               // what xdg-mime was asked

    QTest::newRow("file missing") << false << QByteArray("viewer.desktop") << QString();
    QTest::newRow("no program for PDF files") << true << QByteArray() << "query default application/pdf\n";
}

void OpenDocumentTest::failuresAreReported()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, defaultProgram);
    QFETCH(QString, asked);

    const QString log = dir_.filePath("asked.log");
    const QString opened = dir_.filePath("opened.log");
    QFile::remove(log);
    QFile::remove(opened);
    QVERIFY(writeScript(dir_.filePath("xdg-mime"),
                        "echo \"$@\" >> '" + QFile::encodeName(log) + "'\necho '" + defaultProgram + "'\n"));
    QVERIFY(writeScript(dir_.filePath("xdg-open"), "echo \"$@\" >> '" + QFile::encodeName(opened) + "'\n"));

    const QString pdf = dir_.filePath("Hilfe.pdf");
    QFile::remove(pdf);
    if (fileExists) {
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n%%EOF\n");
    }

    std::optional<bool> answer;
    quobel::platform().openDocument(pdf, [&answer](bool opened) { answer = opened; });
    QTRY_VERIFY(answer.has_value());
    QVERIFY(!*answer);
    QCOMPARE(readAll(log), asked);
    QTest::qWait(100);
    QVERIFY2(!QFile::exists(opened), "the document was handed to the desktop all the same");
}

void OpenDocumentTest::theWindowGoesOnWhileTheDesktopIsAsked()
{
    // The desktop answers only once the test lets it: until then the call must have returned
    // and the event loop must run.
    const QString release = dir_.filePath("release");
    QFile::remove(release);
    QVERIFY(writeScript(dir_.filePath("xdg-mime"), "while [ ! -e '" + QFile::encodeName(release)
                                                       + "' ]; do /bin/sleep 0.05; done\necho ''\n"));
    QVERIFY(writeScript(dir_.filePath("xdg-open"), "exit 0\n"));
    const QString pdf = dir_.filePath("Hilfe.pdf");
    {
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n%%EOF\n");
    }

    std::optional<bool> answer;
    quobel::platform().openDocument(pdf, [&answer](bool opened) { answer = opened; });
    bool loopRan = false;
    QTimer::singleShot(0, [&loopRan] { loopRan = true; });
    QTRY_VERIFY(loopRan);
    QVERIFY2(!answer.has_value(), "answered before the desktop had said anything");

    QFile flag(release);
    QVERIFY(flag.open(QIODevice::WriteOnly));
    flag.close();
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
    QVERIFY(!*answer);
}

QTEST_MAIN(OpenDocumentTest)
#include "tst_opendocument.moc"
