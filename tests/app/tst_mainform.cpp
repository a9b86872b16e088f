// Guards the main window's layout: every control's name, kind, place, font and visibility,
// the toolbar, the tab order, which picture a press reaches where pictures overlap, and the
// window's own properties.

#include <QFrame>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <limits>

#include "app/config.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

using namespace quobel::test;

// Builds a fresh main form for each test and compares what Qt reports about it with literal
// values, so no test depends on what another left behind. Three tests are driven by tables: a data
// slot fills rows, and the test slot fetches one row, builds the form and finds the control by the
// row's tag. The others walk the live window by pressing Tab, resizing it or asking which widget
// lies at a point. Positions in the tables, the overlap points and the tab order describe the same
// layout, so moving a control usually means changing several of them together.
class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: one ending in _data supplies the rows for the slot without
    // that ending, which then runs once per row. Rename both together, or the test loses its rows.
    void controlTable_data();
    void controlTable();
    void controlsInCreationOrder();
    void labelsSizeToTheirCaption();
    void toolBar_data();
    void toolBar();
    void toolBarFollowsWindowWidth();
    void hintsOfToolbarButtons();
    void tabOrder();
    void pressReachesFrontPicture_data();
    void pressReachesFrontPicture();
    void windowedControlsLieAbovePictures();
    void windowProperties();
    void normalWindowKeepsItsSize();
};

// The row's name is also the object name that controlTable looks up, so it must match the
// control's name exactly. Positions are relative to the form, since the controls listed are its
// direct children.
void MainFormTest::controlTable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");  // width or height -1: sized by its caption
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("fontPixels");  // 0: not checked
    QTest::addColumn<bool>("bold");

    // The defaults leave the font out of a row. The picture rows rely on this: with px at 0,
    // controlTable skips both the size and the bold check.
    auto row = [](const char* name, const char* kind, QRect geometry, bool visible, int px = 0, bool bold = false) {
        QTest::newRow(name) << QString::fromLatin1(kind) << geometry << visible << px << bold;
    };
    row("BetragInHandLabel", "TextLabel", QRect(272, 437, -1, -1), true, 16, true);
    row("Trennung1", "ImageControl", QRect(2, 120, 720, 8), true);
    row("Image1", "ImageControl", QRect(2, 425, 720, 8), true);
    row("Euro5", "ImageControl", QRect(376, 225, 102, 184), true);
    row("Euro10", "ImageControl", QRect(256, 225, 98, 184), true);
    row("Euro20", "ImageControl", QRect(136, 225, 101, 184), true);
    row("Euro50", "ImageControl", QRect(16, 225, 101, 184), true);
    // The three large notes overlap on purpose. Euro100 covers x 512 to 613, Euro200 560 to 660
    // and Euro500 608 to 709, so 100 and 200 share 560 to 613, and 200 and 500 share 608 to 660.
    // The points in pressReachesFrontPicture_data are chosen from these ranges and must move with
    // them.
    row("Euro500", "ImageControl", QRect(608, 225, 102, 199), true);
    row("Euro200", "ImageControl", QRect(560, 225, 101, 188), true);
    row("Euro100", "ImageControl", QRect(512, 225, 102, 182), true);
    row("Cent1", "ImageControl", QRect(648, 151, 55, 53), true);
    row("Cent2", "ImageControl", QRect(576, 148, 56, 58), true);
    row("Cent5", "ImageControl", QRect(492, 143, 68, 68), true);
    row("Cent10", "ImageControl", QRect(408, 144, 62, 64), true);
    row("Cent20", "ImageControl", QRect(328, 145, 58, 61), true);
    row("Cent50", "ImageControl", QRect(231, 137, 74, 75), true);
    row("Euro1", "ImageControl", QRect(128, 134, 75, 78), true);
    row("Euro2", "ImageControl", QRect(32, 133, 79, 82), true);
    row("Hand", "ImageControl", QRect(0, 456, 582, 254), true);
    row("Label2", "TextLabel", QRect(8, 436, -1, -1), true, 16, true);
    row("Label3", "TextLabel", QRect(52, 45, -1, -1), true, 16, true);
    row("Label4", "TextLabel", QRect(519, 45, -1, -1), true, 16, true);
    row("RechnungsbetragLabel", "TextLabel", QRect(52, 70, -1, -1), true, 32, true);
    row("KundeGibtBetragLabel", "TextLabel", QRect(521, 70, -1, -1), true, 32, true);
    row("Geldschieber", "ImageControl", QRect(608, 520, 105, 105), false);
    row("Label5", "TextLabel", QRect(296, 96, -1, -1), false, 19, true);
    row("LogoImage", "ImageControl", QRect(0, 528, 720, 65), false);
    row("ToolBar1", "QFrame", QRect(0, 0, 726, 33), true);
    row("Memo1", "QPlainTextEdit", QRect(-1, 703, 727, 25), true, 13, true);
    row("PruefenBtn", "BitBtn", QRect(472, 640, 239, 49), true, 13, true);
    row("RichEdit1", "QTextEdit", QRect(600, 584, 185, 89), false, 11, false);
}

// Runs once per row on a form that is shown first, because isVisible() is false for a child as
// long as its window is hidden.
void MainFormTest::controlTable()
{
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(bool, visible);
    QFETCH(int, fontPixels);
    QFETCH(bool, bold);

    Forms forms;
    forms.show();
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // The search stops at direct children, so a control moved into another container fails here
    // even if its name and its place on the screen stay the same.
    auto* control = forms.main->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY2(control, qPrintable(name));
    // This compares the exact class name, so replacing a control with a subclass that has its own
    // meta-object fails, although a qobject_cast would accept it.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->x(), geometry.x());
    QCOMPARE(control->y(), geometry.y());
    // The width alone decides whether the size is checked; a row that gives -1 for the height only
    // would still have its height compared with -1.
    if (geometry.width() >= 0) {
        QCOMPARE(control->width(), geometry.width());
        QCOMPARE(control->height(), geometry.height());
    }
    QCOMPARE(control->isVisible(), visible);
    if (fontPixels) {
        QCOMPARE(control->font().pixelSize(), fontPixels);
        QCOMPARE(control->font().bold(), bold);
    }
}

// Relies on children() listing objects in the order they were added to the parent. Raising or
// lowering a widget also moves it in that list, so the form is examined as built, without being
// shown or clicked.
void MainFormTest::controlsInCreationOrder()
{
    Forms forms;
    const QStringList expected{
        "BetragInHandLabel", "Trennung1", "Image1", "Euro5", "Euro10", "Euro20", "Euro50", "Euro500", "Euro200",
        "Euro100", "Cent1", "Cent2", "Cent5", "Cent10", "Cent20", "Cent50", "Euro1", "Euro2", "Hand", "Label2",
        "Label3", "Label4", "RechnungsbetragLabel", "KundeGibtBetragLabel", "Geldschieber", "Label5", "LogoImage",
        "ToolBar1", "Memo1", "PruefenBtn", "RichEdit1", "MachPause1"};
    QStringList actual;
    // Children with other names are passed over, so helper objects may be added freely. A second
    // child with an expected name would be listed twice and fail the comparison.
    for (QObject* child : forms.main->children())
        if (expected.contains(child->objectName()))
            actual << child->objectName();
    QCOMPARE(actual, expected);
    QCOMPARE(control<TMachPause>(*forms.main, "MachPause1")->Interval(), 1000);
}

// Label5 is read before forms.show(), the captions after it, so the order of these steps matters.
void MainFormTest::labelsSizeToTheirCaption()
{
    Forms forms;
    TMainForm& f = *forms.main;
    QCOMPARE(control<TextLabel>(f, "Label5")->text(), QStringLiteral("Label5"));  // until the first exercise writes it
    forms.show();
    // Label2 starts at x 8 and the hand total at 272. As right() is x + width - 1, a caption 264
    // pixels wide ends at 271 and just fits; one of 265 would fail.
    auto* label2 = control<TextLabel>(f, "Label2");
    QCOMPARE(label2->text(), QStringLiteral("In deiner Kassierer-Hand liegen: "));
    auto* label3 = control<TextLabel>(f, "Label3");
    QCOMPARE(label3->text(), QStringLiteral("Kunde muss zahlen:"));
    QCOMPARE(control<TextLabel>(f, "Label4")->text(), QStringLiteral("Der Kunde gibt dir:"));
    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    // The caption "In deiner Kassierer-Hand liegen: " must end before the hand total begins.
    QVERIFY(label2->geometry().right() < inHandLabel->x());
    // The width is read again straight after setCaption, with no return to the event loop, so the
    // label must resize within that call. It must then match the text's advance exactly, which
    // leaves no room for a margin.
    const int narrow = inHandLabel->width();
    inHandLabel->setCaption(QStringLiteral("1234,56 €"));
    QVERIFY(inHandLabel->width() > narrow + 40);
    QCOMPARE(inHandLabel->width(), inHandLabel->fontMetrics().horizontalAdvance("1234,56 €"));
    auto* dueLabel = control<TextLabel>(f, "RechnungsbetragLabel");
    // Lime on black for the two amounts; white behind the two captions above them.
    QCOMPARE(dueLabel->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(dueLabel->palette().color(QPalette::Window), QColor(0, 0, 0));
    QCOMPARE(control<TextLabel>(f, "KundeGibtBetragLabel")->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(label3->palette().color(QPalette::Window), QColor(255, 255, 255));
    // Qt paints a child widget's Window colour only when this flag is set; without it the palette
    // checks would pass while the black never showed.
    QVERIFY(dueLabel->autoFillBackground());
}

// The items join without gaps: each left is the previous left plus its width, as in 25 + 112 = 137
// and 137 + 24 = 161, up to 593 + 112 = 705 in a bar 726 wide. Widening one item shifts each one
// after it. The spaces inside captions count, as the text is compared exactly.
void MainFormTest::toolBar_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("caption");

    const QString domain = QUrl(QString::fromUtf8(quobel::kWebAddress)).host();
    QTest::newRow("ToolButton1") << "QFrame" << 0 << 25 << QString();
    QTest::newRow("BeendenBtn") << "BitBtn" << 25 << 112 << "  Beenden";
    QTest::newRow("ToolButton3") << "QFrame" << 137 << 24 << QString();
    QTest::newRow("NeuBitBtn") << "BitBtn" << 161 << 128 << "Neue Übung";
    QTest::newRow("ToolButton2") << "QFrame" << 289 << 24 << QString();
    QTest::newRow("BitBtn1") << "BitBtn" << 313 << 120 << "Einstellung";
    QTest::newRow("ToolButton4") << "QFrame" << 433 << 24 << QString();
    QTest::newRow("zuTrivokBtn") << "BitBtn" << 457 << 112 << domain;
    QTest::newRow("ToolButton5") << "QFrame" << 569 << 24 << QString();
    QTest::newRow("HilfeBtn") << "BitBtn" << 593 << 112 << "  Hilfe       ";
}

void MainFormTest::toolBar()
{
    QFETCH(QString, kind);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(QString, caption);

    Forms forms;
    forms.show();
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    auto* toolBar = control<QFrame>(*forms.main, "ToolBar1");
    // This search goes through all levels, so the parent is compared separately to make sure the
    // item sits directly on the bar.
    auto* control = toolBar->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->parentWidget(), toolBar);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->geometry(), QRect(left, 2, width, 28));
    // The QFrame separators fail this cast and skip the block, so their empty captions are never
    // compared.
    if (auto* button = qobject_cast<BitBtn*>(control)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->font().pixelSize(), 13);
        QVERIFY(button->font().bold());
        QVERIFY(!button->icon().isNull());
    }
}

// Maximising and restoring may take effect only after events have been handled, hence the waiting
// checks. The last width is compared without waiting: once the form is back at 726, the bar must
// be too.
void MainFormTest::toolBarFollowsWindowWidth()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    auto* toolBar = control<QFrame>(f, "ToolBar1");
    QCOMPARE(toolBar->palette().color(QPalette::Window), QColor(192, 192, 192));
    f.showMaximized();
    QTRY_VERIFY(f.width() > 726);
    QTRY_COMPARE(toolBar->width(), f.width());
    QCOMPARE(toolBar->geometry().topLeft(), QPoint(0, 0));
    f.showNormal();
    QTRY_COMPARE(f.width(), 726);
    QCOMPARE(toolBar->width(), 726);
}

// The form is never shown here, so the hints must already be set when it is built. Three buttons
// must have none, so giving one of them a tooltip breaks this test.
void MainFormTest::hintsOfToolbarButtons()
{
    Forms forms;
    TMainForm& f = *forms.main;
    const QString domain = QUrl(QString::fromUtf8(quobel::kWebAddress)).host();
    QCOMPARE(control<BitBtn>(f, "BeendenBtn")->toolTip(), QStringLiteral("Beendet das Programm"));
    QCOMPARE(control<BitBtn>(f, "zuTrivokBtn")->toolTip(), QStringLiteral("Zur Webseite von ") + domain + QStringLiteral(" gehen"));
    QVERIFY(control<BitBtn>(f, "NeuBitBtn")->toolTip().isEmpty());
    QVERIFY(control<BitBtn>(f, "BitBtn1")->toolTip().isEmpty());
    QVERIFY(control<BitBtn>(f, "HilfeBtn")->toolTip().isEmpty());
}

// Follows the whole ring: seven Tabs from the check button must lead back to it, so an extra
// focusable control anywhere fails. Leaving Memo1 needs care, because an editable QPlainTextEdit
// inserts a tab character unless it is told to pass Tab on.
void MainFormTest::tabOrder()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    f.activateWindow();
    auto* pruefen = control<BitBtn>(f, "PruefenBtn");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pruefen));
    // The check button, then the toolbar from right to left, the statistics line.
    QList<QWidget*> expected;
    for (const char* name : {"HilfeBtn", "zuTrivokBtn", "BitBtn1", "NeuBitBtn", "BeendenBtn", "Memo1"})
        expected << control<QWidget>(f, QLatin1String(name));
    expected << pruefen;
    // Starts above any possible position so that the first toolbar button passes; after that each
    // must lie left of the one before: 593, 457, 313, 161, 25. Memo1 and the check button have
    // another parent and are not compared.
    int right = std::numeric_limits<int>::max();
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
        if (next->parentWidget() == control<QFrame>(f, "ToolBar1")) {
            QVERIFY2(next->x() < right, qPrintable(next->objectName()));
            right = next->x();
        }
    }
}

// Points are in the form's coordinates. At (640, 300) both Euro200 and Euro500 lie under the
// pointer, while Euro100 has ended at 613. At (640, 418) the Euro200, which ends at y 412, is
// already passed and only Euro500, reaching 423, remains.
void MainFormTest::pressReachesFrontPicture_data()
{
    QTest::addColumn<QPoint>("clientPos");
    QTest::addColumn<QString>("expected");

    QTest::newRow("100 over 200") << QPoint(600, 300) << "Euro100";
    QTest::newRow("200 where 100 leaves it free") << QPoint(640, 300) << "Euro200";
    QTest::newRow("200 over 500") << QPoint(655, 300) << "Euro200";
    QTest::newRow("500 beside the 200") << QPoint(700, 300) << "Euro500";
    QTest::newRow("500 below the 200") << QPoint(640, 418) << "Euro500";
    QTest::newRow("100 alone") << QPoint(530, 300) << "Euro100";
    QTest::newRow("5-euro note") << QPoint(420, 300) << "Euro5";
}

void MainFormTest::pressReachesFrontPicture()
{
    QFETCH(QPoint, clientPos);
    QFETCH(QString, expected);

    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QStringList pressed;
    // Each tray picture gets a handler that only records its name, in place of any it had.
    // Comparing the whole list then catches a press that reaches no picture as well as one that
    // reaches two.
    for (ImageControl* picture : f.trayPictures())
        picture->OnMouseDown = [&pressed](ImageControl* s, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            pressed << s->objectName();
        };
    mouseClickAt(&f, toGlobal(f, clientPos));
    settle();
    QCOMPARE(pressed, QStringList{expected});
}

// The points lie where both controls overlap: (500, 660) is inside the check button and the hand,
// and (100, 706) is in the narrow strip, y 703 to 709, shared by the hand and Memo1.
void MainFormTest::windowedControlsLieAbovePictures()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    // The check button and the statistics line overlap the hand picture, which lies below them.
    QWidget* atButton = f.childAt(500, 660);
    auto* pruefen = control<BitBtn>(f, "PruefenBtn");
    QVERIFY(atButton == pruefen || pruefen->isAncestorOf(atButton));
    // childAt() returns the innermost widget, which for a text edit is normally its viewport, so
    // an ancestor of the hit widget counts as well.
    QWidget* atMemo = f.childAt(100, 706);
    auto* memo = control<QPlainTextEdit>(f, "Memo1");
    QVERIFY(atMemo == memo || memo->isAncestorOf(atMemo));
    // A picture brought to the front still lies below them.
    f.bringPictureToFront(control<ImageControl>(f, "Hand"));
    atButton = f.childAt(500, 660);
    QVERIFY(atButton == pruefen || pruefen->isAncestorOf(atButton));
    // Confirms that the hand can be hit where no windowed control covers it. At y 600 the point is
    // also clear of LogoImage, which ends at 592.
    QCOMPARE(f.childAt(100, 600), static_cast<QWidget*>(control<ImageControl>(f, "Hand")));
}

void MainFormTest::windowProperties()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QCOMPARE(f.size(), QSize(726, 728));
    QCOMPARE(f.palette().color(QPalette::Window), QColor(255, 255, 255));
    QVERIFY(f.autoFillBackground());
    QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(f.windowFlags() & Qt::WindowSystemMenuHint);
    QVERIFY(!f.windowIcon().isNull());
    QCOMPARE(f.font().pixelSize(), 11);
    QVERIFY(!f.font().bold());
    auto* memo = control<QPlainTextEdit>(f, "Memo1");
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!memo->isReadOnly());
    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    QVERIFY(helpPanel->isReadOnly());
    // Lines the panel is too narrow for wrap at its width (the maximised view on a small screen).
    QCOMPARE(helpPanel->lineWrapMode(), QTextEdit::WidgetWidth);
    QCOMPARE(helpPanel->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(helpPanel->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    auto* schieber = control<ImageControl>(f, "Geldschieber");
    QVERIFY(schieber->autoSize());
    QVERIFY(schieber->transparent());
    // Euro5 and Euro50 must carry opposite flags, so the notes cannot all be given one common
    // setting.
    auto* euro5 = control<ImageControl>(f, "Euro5");
    QVERIFY(euro5->stretch() && !euro5->autoSize());
    auto* euro50 = control<ImageControl>(f, "Euro50");
    QVERIFY(euro50->autoSize() && !euro50->stretch());
}

// Tries one size above and one below the fixed 726 × 728. The waiting comparison accepts a resize
// that is refused at once as well as one that is undone a moment later.
void MainFormTest::normalWindowKeepsItsSize()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    f.resize(900, 800);
    QTRY_COMPARE(f.size(), QSize(726, 728));
    f.resize(600, 500);
    QTRY_COMPARE(f.size(), QSize(726, 728));
}

QTEST_MAIN(MainFormTest)
#include "tst_mainform.moc"
