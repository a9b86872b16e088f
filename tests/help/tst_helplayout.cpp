// Guards the layout of the shipped help text: every line of help/Hilfe.rtf, measured as the
// help panel and the help's own window lay it out, fits 520 pixels (the panel of a window
// maximised on a 1280-pixel screen is wider), so that no line is cut at the right edge.

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/helptext.h"
#include "app/helptextwindow.h"
#include "helpwindow.h"

using namespace quobel::test;

namespace {

QByteArray shippedHelp()
{
    QFile file(QStringLiteral(QUOBEL_HELP_DIR "/Hilfe.rtf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of the view that reach into its right margin or past its visible width.
QStringList linesCut(QTextEdit& view)
{
    QTextDocument& document = *view.document();
    document.documentLayout()->documentSize();
    const qreal visible = view.viewport()->width() - document.documentMargin();
    QStringList cut;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (layout->position().x() + line.naturalTextRect().right() > visible)
                cut << block.text().mid(line.textStart(), line.textLength());
        }
    }
    return cut;
}

enum class View { Panel, OwnWindow };

// The help view of a trainer whose Hilfe.rtf is `rtf`, laid out at 520 pixels.
QTextEdit* helpViewAt520(HelpWindow& w, View kind, const QByteArray& rtf)
{
    w.write(rtf);
    TMainForm& f = w.form();
    if (kind == View::Panel) {
        if (!w.maximise())
            return nullptr;
        f.RichEdit1->resize(quobel::kHelpLineWidth, f.RichEdit1->height());
        settle();
        return f.RichEdit1;
    }
    w.os.desktopOpensDocuments = false;
    w.os.screenWidth = f.frameGeometry().width();
    mouseClickAt(&f, globalPointOf(f.HilfeBtn));
    quobel::HelpTextWindow* window = nullptr;
    if (!QTest::qWaitFor([&] {
            window = f.findChild<quobel::HelpTextWindow*>();
            return window && window->isVisible();
        }))
        return nullptr;
    settle();
    return window->view();
}

} // namespace

class HelpLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void everyLineFits_data();
    void everyLineFits();
    void anOverlongLineIsFound_data();
    void anOverlongLineIsFound();
};

void HelpLayoutTest::everyLineFits_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("help panel") << int(View::Panel);
    QTest::newRow("own window") << int(View::OwnWindow);
}

void HelpLayoutTest::everyLineFits()
{
    QFETCH(int, view);
    const QByteArray rtf = shippedHelp();
    QVERIFY(rtf.startsWith("{\\rtf"));

    HelpWindow w(HelpFile::Missing);
    QTextEdit* help = helpViewAt520(w, View(view), rtf);
    QVERIFY(help);
    QCOMPARE(help->width(), quobel::kHelpLineWidth);
    QVERIFY2(help->document()->toPlainText().contains(QStringLiteral("Wechselgeld")), "the help text was not loaded");
    QCOMPARE(linesCut(*help), QStringList{});
    QCOMPARE(help->horizontalScrollBar()->maximum(), 0);
}

void HelpLayoutTest::anOverlongLineIsFound_data()
{
    everyLineFits_data();
}

// The measure itself: a line one word too long is found, and the view would scroll.
void HelpLayoutTest::anOverlongLineIsFound()
{
    QFETCH(int, view);
    const QString longLine = QStringLiteral("Wechselgeld ").repeated(12).trimmed();
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Calibri;}}\\pard\\f0\\fs22 Kurz\\par "
                           + longLine.toLatin1() + "\\line Kurz\\par}";

    HelpWindow w(HelpFile::Missing);
    QTextEdit* help = helpViewAt520(w, View(view), rtf);
    QVERIFY(help);
    QVERIFY2(help->fontMetrics().horizontalAdvance(longLine) > quobel::kHelpLineWidth, "the long line is too short");
    QCOMPARE(linesCut(*help), QStringList{longLine + QChar::LineSeparator});
    QVERIFY(help->horizontalScrollBar()->maximum() > 0);
}

QTEST_MAIN(HelpLayoutTest)
#include "tst_helplayout.moc"
