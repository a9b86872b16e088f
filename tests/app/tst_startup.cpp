// Guards start-up and the window's own commands: state reset, the seed, the program path,
// the first paint's move and first exercise, "  Beenden" and the web-site button.

#include <QTest>
#include <QTimer>

#include "app/config.h"
#include "app/trainerstate.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

using namespace quobel::test;
using quobel::trainer;

// Builds the real main window and checks the global trainer, the window's place and title, and
// what reaches the fake platform. Creating a TMainForm resets the shared state and takes the seed
// and the path from the platform; showing it brings the first paint, which moves the window and
// starts an exercise. Tests that depend on platform values therefore set them before the form
// exists.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void creationResetsState();
    void seedIsTheUtcTimeOfDay_data();
    void seedIsTheUtcTimeOfDay();
    void programPath_data();
    void programPath();
    void firstPaintMovesWindow_data();
    void firstPaintMovesWindow();
    void laterPaintsDoNothing();
    void titleBeforeTheFirstPaint();
    void beendenClosesAtOnce();
    void webButtonOpensTheAddress();
};

void StartupTest::creationResetsState()
{
    // Gives the fields a valid start before they are filled with odd values, which the form's own
    // creation must then clear.
    quobel::resetTrainerState();
    trainer.BetragInHand = 12.5;
    trainer.AnzahlUebungen = 7;
    trainer.LevelZaehler = 3;
    trainer.AnzahlZuViel = 2;
    trainer.AnzahlZuWenig = 1;
    trainer.BildNummer = 9;
    TMainForm form;
    QCOMPARE(trainer.BetragInHand, 0.0);
    QCOMPARE(trainer.AnzahlUebungen, 0);
    QCOMPARE(trainer.LevelZaehler, 0);
    QCOMPARE(trainer.AnzahlZuViel, 0);
    QCOMPARE(trainer.AnzahlZuWenig, 0);
    QCOMPARE(trainer.BildNummer, 0);
    // The pointer is checked first: a failed QVERIFY leaves the slot before isEmpty() could go
    // through null.
    QVERIFY(trainer.HandBilder);
    QVERIFY(trainer.HandBilder->isEmpty());
    QVERIFY(trainer.ErsterStart);
}

void StartupTest::seedIsTheUtcTimeOfDay_data()
{
    QTest::addColumn<int>("millisecondsOfDay");
    QTest::newRow("midnight") << 0;
    // 12 h = 43200000, 34 min = 2040000 and 56 s = 56000, plus 789, give 45296789.
    QTest::newRow("12:34:56.789") << 45296789;
    QTest::newRow("last millisecond of the day") << 86399999;
}

void StartupTest::seedIsTheUtcTimeOfDay()
{
    QFETCH(int, millisecondsOfDay);
    FakePlatform fake;
    fake.millisecondsOfDay = millisecondsOfDay;
    quobel::resetTrainerState();
    TMainForm form;
    QCOMPARE(trainer.random.state(), static_cast<std::uint32_t>(millisecondsOfDay));
}

void StartupTest::programPath_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("expected");
    // The root already ends in a slash and gets no second one; the other rows have one added.
    QTest::newRow("root") << "/" << "/";
    QTest::newRow("directory") << "/home/kasse/trainer" << "/home/kasse/trainer/";
    QTest::newRow("blanks kept") << "/home/kasse/Meine Hilfe" << "/home/kasse/Meine Hilfe/";
}

void StartupTest::programPath()
{
    QFETCH(QString, directory);
    QFETCH(QString, expected);
    FakePlatform fake;
    fake.directory = directory;
    quobel::resetTrainerState();
    TMainForm form;
    QCOMPARE(trainer.ProgrammPfad, expected);
}

void StartupTest::firstPaintMovesWindow_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<bool>("toLeftEdge");
    QTest::newRow("1024 wide") << 1024 << true;
    QTest::newRow("1280 wide") << 1280 << true;
    // The limit is 2 * 726 = 1452: a screen of 1451 sends the window to x = 2, one of 1452 leaves
    // it centred.
    QTest::newRow("just below twice the window") << 2 * 726 - 1 << true;
    QTest::newRow("twice the window") << 2 * 726 << false;
    QTest::newRow("1920 wide") << 1920 << false;
}

void StartupTest::firstPaintMovesWindow()
{
    QFETCH(int, screenWidth);
    QFETCH(bool, toLeftEdge);
    FakePlatform fake;
    fake.screenWidth = screenWidth;
    Forms forms;
    const int centredLeft = forms.main->x();
    // If centring already gave x = 2, the two outcomes could not be told apart.
    QVERIFY(centredLeft > 2);
    forms.show();
    QCOMPARE(forms.main->y(), 1);
    QCOMPARE(forms.main->x(), toLeftEdge ? 2 : centredLeft);
    // The first paint starts the first exercise, at level 1.
    QCOMPARE(forms.main->windowTitle(),
             QStringLiteral("Quobel V.1.51 - Wechselgeld Rückgabe üben Level1 = bis 10 €"));
}

void StartupTest::titleBeforeTheFirstPaint()
{
    Forms forms;
    // Until the first paint starts the first exercise, the title is the program's own.
    QCOMPARE(forms.main->windowTitle(), QStringLiteral("Quobel V.1.51 - Wechselgeld Rückgabe üben"));
    QVERIFY(trainer.ErsterStart);
    forms.show();
    QCOMPARE(forms.main->windowTitle(),
             QStringLiteral("Quobel V.1.51 - Wechselgeld Rückgabe üben Level1 = bis 10 €"));
}

void StartupTest::laterPaintsDoNothing()
{
    FakePlatform fake;
    // At this width the first paint moves the window to x = 2, so a repeated move would show
    // against (300, 200).
    fake.screenWidth = 1024;
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    // The generator's state gives away a new exercise even if it happened to bring the same
    // amounts.
    const std::uint32_t afterFirst = trainer.random.state();
    auto* dueLabel = control<TextLabel>(f, "RechnungsbetragLabel");
    const QString dueText = dueLabel->text();
    f.move(300, 200);
    settle();
    f.repaint();
    // repaint() paints at once, but update() only queues a paint, so events have to run before the
    // checks.
    f.update();
    settle(50);
    QCOMPARE(f.pos(), QPoint(300, 200));
    QCOMPARE(trainer.random.state(), afterFirst);
    QCOMPARE(dueLabel->text(), dueText);
}

void StartupTest::beendenClosesAtOnce()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    trainer.BetragInHand = 3.5;  // in the middle of an exercise
    // The event loop, as the program runs it, ends when the button is pressed.
    bool asked = false;
    // Fires once exec() is running, so the click is handled inside the loop it must end.
    QTimer::singleShot(0, &f, [&] {
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "BeendenBtn")));
        asked = QApplication::activeModalWidget() != nullptr;
    });
    // Ends a loop the button failed to end: exec() then returns 99 and the comparison with 0 fails
    // instead of the test hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!f.isVisible());
    QVERIFY(!asked);
}

void StartupTest::webButtonOpensTheAddress()
{
    FakePlatform fake;
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "zuTrivokBtn")));
    settle();
    QCOMPARE(fake.opened, QStringList{QString::fromUtf8(quobel::kWebAddress)});
    QVERIFY(f.isVisible());
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
