#pragma once
// The trainer window of the help tests: started in a fresh working directory that holds
// exactly the help file a test asks for, with a recording platform.

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

#include "rtftestutil.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

namespace quobel::test {

enum class HelpFile { Present, OneLine, Missing, Empty, DirectoryOfThatName };

inline const QByteArray kHelpRtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
                                   "\\pard\\qc\\b\\fs32 Hilfe\\b0\\par\\pard\\fs20 Zeile 2\\par\r\n}";
inline const QString kMissingLine =
    "               Die Datei Hilfe.rtf fehlt! Deshalb kann die Hilfe nicht angezeigt werden!";
inline const QColor kRed(255, 0, 0);
inline const QColor kBlack(0, 0, 0);

// A trainer window whose working directory at start is a fresh folder, so that the help
// files are exactly what a test puts there.
struct HelpWindow {
    QTemporaryDir dir;
    FakePlatform os;
    std::unique_ptr<Forms> forms;

    explicit HelpWindow(HelpFile file = HelpFile::Present)
    {
        os.directory = QDir::toNativeSeparators(dir.path());
        switch (file) {
        case HelpFile::Present:
            write(kHelpRtf);
            break;
        case HelpFile::OneLine:
            write("{\\rtf1 Hilfe}");
            break;
        case HelpFile::Empty:
            write({});
            break;
        case HelpFile::DirectoryOfThatName:
            QDir(dir.path()).mkdir("Hilfe.rtf");
            break;
        case HelpFile::Missing:
            break;
        }
        forms = std::make_unique<Forms>();
        forms->show();
    }

    TMainForm& form() { return *forms->main; }
    QString helpPath() const { return QDir::toNativeSeparators(dir.path() + "/Hilfe.rtf"); }
    QString pdfPath() const { return QDir::toNativeSeparators(dir.path() + "/Hilfe.pdf"); }
    QStringList panelLines() { return linesOf(*control<QTextEdit>(form(), "RichEdit1")->document()); }

    void write(const QByteArray& content) const
    {
        QFile file(dir.path() + "/Hilfe.rtf");
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }

    void setMemo(const QString& text, QColor colour)
    {
        QPalette palette = control<QPlainTextEdit>(form(), "Memo1")->palette();
        palette.setColor(QPalette::Text, colour);
        control<QPlainTextEdit>(form(), "Memo1")->setPalette(palette);
        control<QPlainTextEdit>(form(), "Memo1")->setPlainText(text);
    }

    // As the title bar's buttons do it; returns once the resize handler has run to its end.
    bool maximise()
    {
        form().setWindowState(Qt::WindowMaximized);
        return QTest::qWaitFor([this] { return form().isMaximized() && control<QTextEdit>(form(), "RichEdit1")->isVisible(); });
    }
    bool restore()
    {
        form().setWindowState(Qt::WindowNoState);
        return QTest::qWaitFor([this] { return !form().isMaximized() && !control<QTextEdit>(form(), "RichEdit1")->isVisible(); });
    }

    QRect expectedPanel() { return QRect(726, 31, form().frameGeometry().width() - 727, 698); }
};


} // namespace quobel::test
