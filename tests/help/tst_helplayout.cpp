// Guards the layout of the shipped help text: every line of help/Hilfe.rtf, measured as the
// help panel and the help's own window lay it out, fits 520 pixels (the panel of a window
// maximised on a 1280-pixel screen is wider), so that the file's breaks stand there; and in a
// narrower panel (a window maximised on a 1024-pixel screen) the text is laid out anew for the
// panel, keeping the file's breaks where they fit, so that no line is cut at the right edge.

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/helptext.h"
#include "app/helptextwindow.h"
#include "platform/rtf/richtextlines.h"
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

// The paragraphs the view wraps at lines of its own, beyond the breaks of the file.
QStringList paragraphsWrapped(QTextEdit& view)
{
    QTextDocument& document = *view.document();
    document.documentLayout()->documentSize();
    QStringList wrapped;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.layout()->lineCount() > block.text().count(QChar::LineSeparator) + 1)
            wrapped << block.text();
    return wrapped;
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
        // Laid out again for 520 pixels, as the resize handler lays it out for the panel.
        control<QTextEdit>(f, "RichEdit1")->resize(quobel::kHelpLineWidth, control<QTextEdit>(f, "RichEdit1")->height());
        settle();
        if (!quobel::loadHelpText(&f, w.helpPath(), *control<QTextEdit>(f, "RichEdit1")->document()))
            return nullptr;
        quobel::fitHelpToView(*control<QTextEdit>(f, "RichEdit1"));
        return control<QTextEdit>(f, "RichEdit1");
    }
    w.os.desktopOpensDocuments = false;
    w.os.screenWidth = f.frameGeometry().width();
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "HilfeBtn")));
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
    void narrowerPanelsAreLaidOutAnew_data();
    void narrowerPanelsAreLaidOutAnew();
    void anOverlongLineFlowsAnew_data();
    void anOverlongLineFlowsAnew();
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
    // The file's own breaks, and no others.
    QCOMPARE(paragraphsWrapped(*help), QStringList{});
    bool breaks = false;
    for (QTextBlock block = help->document()->begin(); block.isValid(); block = block.next())
        breaks = breaks || block.text().contains(QChar::LineSeparator);
    QVERIFY(breaks);
}

void HelpLayoutTest::narrowerPanelsAreLaidOutAnew_data()
{
    QTest::addColumn<int>("width");
    // The panel beside a trainer maximised on a screen 1024, 1280 and 1366 pixels wide.
    QTest::newRow("1024") << 1024 - 727;
    QTest::newRow("1280") << 1280 - 727;
    QTest::newRow("1366") << 1366 - 727;
}

void HelpLayoutTest::narrowerPanelsAreLaidOutAnew()
{
    QFETCH(int, width);
    const QByteArray rtf = shippedHelp();
    HelpWindow w(HelpFile::Missing);
    QTextEdit* help = helpViewAt520(w, View::Panel, rtf);
    QVERIFY(help);
    const auto paragraphs = [](const QTextDocument& document) {
        QStringList texts;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            texts << block.text().replace(QChar::LineSeparator, QLatin1Char(' '));
        return texts;
    };
    const QStringList shown = paragraphs(*help->document());

    help->resize(width, help->height());
    settle();
    QVERIFY(quobel::loadHelpText(&w.form(), w.helpPath(), *help->document()));
    quobel::fitHelpToView(*help);
    QCOMPARE(linesCut(*help), QStringList{});
    QCOMPARE(help->horizontalScrollBar()->maximum(), 0);
    // The same lines (paragraphs) and words; where a paragraph flows anew, its breaks are blanks.
    QCOMPARE(paragraphs(*help->document()), shown);
    // A paragraph whose lines all fit keeps the file's breaks.
    bool keptSome = false;
    for (QTextBlock block = help->document()->begin(); block.isValid(); block = block.next())
        keptSome = keptSome || block.text().contains(QChar::LineSeparator);
    QCOMPARE(keptSome, width >= quobel::kHelpLineWidth);
}

void HelpLayoutTest::anOverlongLineFlowsAnew_data()
{
    everyLineFits_data();
}

// A line one word too long: its paragraph flows anew at the view's width; a paragraph whose
// lines fit keeps its break; nothing is cut and nothing scrolls sideways.
void HelpLayoutTest::anOverlongLineFlowsAnew()
{
    QFETCH(int, view);
    const QString longLine = QStringLiteral("Wechselgeld ").repeated(12).trimmed();
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Calibri;}}\\pard\\f0\\fs22 Kurz\\line Kurz\\par "
                           + longLine.toLatin1() + "\\line Kurz\\par}";

    HelpWindow w(HelpFile::Missing);
    QTextEdit* help = helpViewAt520(w, View(view), rtf);
    QVERIFY(help);
    QVERIFY2(help->fontMetrics().horizontalAdvance(longLine) > quobel::kHelpLineWidth, "the long line is too short");
    QCOMPARE(linesCut(*help), QStringList{});
    QCOMPARE(help->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(quobel::lineText(*help->document(), 1), longLine + QStringLiteral(" Kurz"));
    QCOMPARE(quobel::lineText(*help->document(), 0), QStringLiteral("Kurz") + QChar::LineSeparator + QStringLiteral("Kurz"));
}

QTEST_MAIN(HelpLayoutTest)
#include "tst_helplayout.moc"
