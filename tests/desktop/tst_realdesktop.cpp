// Guards the money on a real X server with a window manager: quick and steady hands through the real pointer, the hand total against the pieces that can be told on the screen, the learner's commands at the edges of a carry, clicks that follow a drop, pieces let go outside the hand, presses that must take their piece, maximising through the title bar, a held check key, a carry across minimising, a right click on the empty hand.

#include "app/trainerstate.h"
#include "components/qtext.h"
#include "money/denominations.h"
#include "money/moneytest.h"
#include "support/uitest.h"
#include "xinput.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <X11/keysym.h>

#include <atomic>
#include <thread>

using namespace quobel::test;
using quobel::trainer;

class RealDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void quickAndSteadyDrags();
    void fiveExercisesWithQuickDrags();
    void commandsWhileTheButtonHoldsAPiece_data();
    void commandsWhileTheButtonHoldsAPiece();
    void checkAtTheInstantOfTheRelease();
    void clicksThatFollowADrop_data();
    void clicksThatFollowADrop();
    void releasedOutsideTheHand_data();
    void releasedOutsideTheHand();
    void handPiecesDraggedOffTheHand_data();
    void handPiecesDraggedOffTheHand();
    void pressesAfterRightClicksAndDragsOffTheWindow();
    void quickSeriesWithoutPauses();
    void maximisedViewKeepsPiecesInTheHand();
    void maximiseAndRestoreThroughTheWindowManager();
    void heldKeyChecksOnce_data();
    void heldKeyChecksOnce();
    void minimiseAndRestoreDuringACarry_data();
    void minimiseAndRestoreDuringACarry();
    void rightClickOnTheEmptyHandThenADrag_data();
    void rightClickOnTheEmptyHandThenADrag();
    void inputAtTheInstantOfARelease_data();
    void inputAtTheInstantOfARelease();

private:
    // Eight drags without pauses, then the next exercise.
    void quickSeries(TMainForm& f, const char* const (&series)[8]);
    XInput x_;
};

namespace {

// Lets the window system and the program catch up with injected input for ms milliseconds.
void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (t.elapsed() < ms);
}

// Waits as long as a loaded machine may need; the tests fail with a message of their own.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

enum class Pace { Quick, Steady };

// Counts every dialog and message box that shows, asked for or not.
class BoxWatch : public QObject {
public:
    BoxWatch() { qApp->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched))
            ++shown;
        return false;
    }
};

// Shows the trainer and waits until the window manager has placed and activated it.
TMainForm& showOnTheDesktop(Forms& forms)
{
    forms.show();
    if (!QTest::qWaitForWindowActive(forms.main->windowHandle()))
        qWarning("the window manager did not activate the trainer");
    spin(200);
    return *forms.main;
}

bool handSettled(const TMainForm& f)
{
    return !trainer.SchiebenAktiv && !f.dropUnderway() && !control<TMachPause>(f, "MachPause1")->isWaiting()
           && !control<ImageControl>(f, "Geldschieber")->isVisible() && !trainer.ZiehenAktiv;
}

QString tagOf(const QString& name)
{
    return name.mid(name.indexOf(QLatin1Char('_')));
}

QString tagOfTray(const ImageControl* tray)
{
    const auto row = quobel::rowOfTrayPicture(tray->objectName().toStdString());
    return row ? quobel::toQString(quobel::Geldstuecke[*row].Kennung) : QString();
}

// The tags of the pieces in the hand, in the order they came.
QStringList tagsInHand(const TMainForm& f)
{
    QStringList tags;
    for (const QString& name : *trainer.HandBilder)
        if (f.handPicture(name))
            tags << tagOf(name);
    return tags;
}

// A point of a tray picture that only it shows (the fanned notes overlap).
QPoint ownPoint(const TMainForm& f, const ImageControl* tray)
{
    if (tray == control<ImageControl>(f, "Euro200"))
        return {80, 60};
    if (tray == control<ImageControl>(f, "Euro500"))
        return {80, 60};
    return tray->rect().center();
}

// Moves along a straight way at the given pace: a child's flick (a handful of moves 40 to 60
// pixels apart, a few milliseconds between them, while the program is still busy) or thirty
// moves of a steady hand.
void moveAlong(XInput& x, QPoint from, QPoint to, Pace pace)
{
    const QPoint way = to - from;
    if (pace == Pace::Quick) {
        const int steps = std::max(2, (std::max(std::abs(way.x()), std::abs(way.y())) + 49) / 50);
        for (int i = 1; i <= steps; ++i) {
            QThread::msleep(4);
            x.moveTo(from + way * i / steps);
        }
    } else {
        spin(20);
        for (int i = 1; i <= 30; ++i) {
            x.moveTo(from + way * i / 30);
            spin(8);
        }
    }
}

// Presses the tray picture at `offset`, carries the piece to the screen point `to` and lets
// go. With `wait`, returns once the drop has ended.
void dragTo(XInput& x, TMainForm& f, ImageControl* tray, QPoint offset, QPoint to, Pace pace, bool wait = true)
{
    const QPoint from = tray->mapToGlobal(offset);
    x.moveTo(from);
    spin(30);
    x.press();
    moveAlong(x, from, to, pace);
    x.release();
    if (wait) {
        QVERIFY2(waitFor([&] { return handSettled(f); }), "the drop did not end");
        spin(20);
    }
}

// The same, to a client point.
void drag(XInput& x, TMainForm& f, ImageControl* tray, QPoint offset, QPoint to, Pace pace)
{
    dragTo(x, f, tray, offset, f.mapToGlobal(to), pace);
}

// On to the next exercise with a click on "Neue Übung"; returns once the hand is empty.
void newExercise(XInput& x, TMainForm& f)
{
    x.moveTo(globalPointOf(control<BitBtn>(f, "NeuBitBtn")));
    spin(30);
    x.click();
    QVERIFY2(waitFor([&] { return handPictures(f).isEmpty() && centsCounted() == 0; }), "no new exercise");
    spin(20);
}

// Drags a picture lying in the hand, grabbed at its middle, to the screen point `to`.
void dragHandPicture(XInput& x, TMainForm& f, ImageControl* picture, QPoint to, Pace pace)
{
    const QPoint from = picture->mapToGlobal(picture->rect().center());
    x.moveTo(from);
    spin(30);
    x.press();
    moveAlong(x, from, to, pace);
    spin(30);
    x.release();
    QVERIFY2(waitFor([&] { return handSettled(f); }), "the drag did not end");
    spin(150);  // the corrections' synthesised presses and releases
}

} // namespace

void RealDesktopTest::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X server");
    QVERIFY2(x_.ok(), "the X test extension is missing");
}

void RealDesktopTest::quickAndSteadyDrags()
{
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    BoxWatch boxes;

    struct Step {
        const char* piece;
        QPoint to;
        Pace pace;
    };
    // Eight quick drags and more into a narrow band of the hand: later notes fall on earlier
    // pieces, and every piece must still be told.
    const Step steps[] = {
        {"Cent10", {120, 560}, Pace::Quick},  {"Cent20", {220, 580}, Pace::Quick},
        {"Euro1", {320, 560}, Pace::Quick},   {"Euro5", {150, 520}, Pace::Quick},
        {"Euro200", {380, 520}, Pace::Quick}, {"Cent1", {420, 600}, Pace::Quick},
        {"Cent5", {60, 600}, Pace::Steady},   {"Euro10", {260, 500}, Pace::Steady},
        {"Euro2", {470, 640}, Pace::Steady},  {"Cent50", {200, 620}, Pace::Quick},
        {"Euro500", {300, 540}, Pace::Quick}, {"Euro20", {100, 540}, Pace::Quick},
    };
    QStringList expected;
    int n = 0;
    for (const Step& step : steps) {
        // A hand of eight, then the next exercise's hand.
        if (n++ == 8) {
            newExercise(x_, f);
            expected.clear();
        }
        ImageControl* tray = pictureNamed(f, QString::fromLatin1(step.piece));
        drag(x_, f, tray, ownPoint(f, tray), step.to, step.pace);
        expected << tagOfTray(tray);
        QCOMPARE(tagsInHand(f), expected);
        QCOMPARE(moneyFault(f), QString());
        // The pointer is back on the tray picture the piece came from.
        QVERIFY(tray->geometry().contains(f.mapFromGlobal(x_.pointer())));
    }

    // Let go below the window, off the program: the piece still reaches the hand.
    drag(x_, f, control<ImageControl>(f, "Cent20"), {29, 30}, {250, f.height() + 60}, Pace::Steady);
    drag(x_, f, control<ImageControl>(f, "Euro50"), {50, 92}, {300, f.height() + 80}, Pace::Quick);
    QCOMPARE(handPictures(f).size(), int(std::size(steps)) - 8 + 2);
    QCOMPARE(moneyFault(f), QString());

    // A right click takes a piece out again.
    ImageControl* last = handPictures(f).last();
    const QString lastName = last->objectName();
    x_.moveTo(last->mapToGlobal(last->rect().center()));
    spin(30);
    x_.click(3);
    QVERIFY(waitFor([&] { return !f.handPicture(lastName); }));
    spin(20);
    QCOMPARE(moneyFault(f), QString());
    QCOMPARE(boxes.shown, 0);
}

void RealDesktopTest::fiveExercisesWithQuickDrags()
{
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);

    const char* pieces[] = {"Cent10", "Cent20", "Cent50", "Euro1", "Euro2", "Cent5", "Euro5", "Cent2"};
    int next = 0;
    for (int exercise = 0; exercise < 5; ++exercise) {
        for (int i = 0; i < 4; ++i) {
            ImageControl* tray = pictureNamed(f, QString::fromLatin1(pieces[next++ % 8]));
            drag(x_, f, tray, tray->rect().center(), {80 + 110 * i, 540 + 30 * (i % 2)}, Pace::Quick);
            QCOMPARE(handPictures(f).size(), i + 1);
            QCOMPARE(moneyFault(f), QString());
        }
        newExercise(x_, f);
        QCOMPARE(moneyFault(f), QString());
    }
}

void RealDesktopTest::commandsWhileTheButtonHoldsAPiece_data()
{
    QTest::addColumn<bool>("quick");
    QTest::addColumn<unsigned long>("key");
    QTest::newRow("Space, quick hand") << true << static_cast<unsigned long>(XK_space);
    QTest::newRow("Return, steady hand") << false << static_cast<unsigned long>(XK_Return);
    QTest::newRow("Enter of the number pad, quick hand") << true << static_cast<unsigned long>(XK_KP_Enter);
}

void RealDesktopTest::commandsWhileTheButtonHoldsAPiece()
{
    QFETCH(bool, quick);
    QFETCH(unsigned long, key);
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    BoxWatch boxes;

    // One coin short of the change, with that coin in the air: the check must not praise a
    // hand that does not hold it.
    trainer.Rechnungsbetrag = 4.5;
    trainer.KundeGibtBetrag = 5;
    auto* pruefen = control<BitBtn>(f, "PruefenBtn");
    QVERIFY2(waitFor([&] { return f.isActiveWindow() && pruefen->hasFocus(); }), "the trainer has not the keyboard");
    const QPoint from = control<ImageControl>(f, "Cent50")->mapToGlobal(QPoint(37, 37));
    x_.moveTo(from);
    spin(30);
    x_.press();
    moveAlong(x_, from, from + QPoint(-160, 180), quick ? Pace::Quick : Pace::Steady);
    spin(50);
    auto* schieber = control<ImageControl>(f, "Geldschieber");
    QVERIFY(schieber->isVisible());
    QCOMPARE(centsCounted(), 50);

    // The key while the button holds the coin: nothing judges, nothing is counted, the coin
    // stays carried. A box that came all the same is answered, so that the test goes on; the
    // watch for it has ended before the next box.
    auto unasked = answerNextModal(pressKey(Qt::Key_Escape), 300);
    x_.key(key);
    spin(400);
    QVERIFY(!unasked->answered);
    QCOMPARE(boxes.shown, 0);
    QCOMPARE(trainer.AnzahlUebungen, 0);
    QVERIFY(schieber->isVisible());
    QCOMPARE(centsCounted(), 50);

    // Let go: the coin lies in the hand. Now the key judges that hand, which is right.
    QStringList judged;
    QObject::connect(f.trainerEvents(), &quobel::TrainerEvents::checkMade,
                     [&] { judged = f.snapshot().handTags; });
    x_.release();
    QVERIFY2(waitFor([&] { return handSettled(f); }), "the drop did not end");
    QCOMPARE(moneyFault(f), QString());
    auto box = answerNextModal(pressKey(Qt::Key_Escape));
    x_.key(key);
    QVERIFY2(waitFor([&] { return box->answered && !QApplication::activeModalWidget(); }), "no box came, or it stayed");
    QCOMPARE(judged, QStringList{QStringLiteral("_50C")});
    QVERIFY(box->text.startsWith(QStringLiteral("Sehr gut!")));
    // "Nein": the same exercise stays, the coin still lies in the hand.
    spin(100);
    QCOMPARE(trainer.AnzahlUebungen, 0);
    QCOMPARE(moneyFault(f), QString());
    QCOMPARE(centsCounted(), 50);
}

void RealDesktopTest::checkAtTheInstantOfTheRelease()
{
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    auto* pruefen = control<BitBtn>(f, "PruefenBtn");
    pruefen->setFocus();

    // Return in the same instant as the release of a 200-euro note, five times over: the
    // check waits for the note to lie in the hand and judges it there.
    for (int i = 0; i < 5; ++i) {
        // The keys go where the window system has the keyboard: the trainer, back from the box.
        QVERIFY2(waitFor([&] { return f.isActiveWindow() && pruefen->hasFocus(); }),
                 "the trainer did not get the keyboard back");
        QStringList judged;
        bool judgedInsideTheDrop = false;
        const auto connection = QObject::connect(f.trainerEvents(), &quobel::TrainerEvents::checkMade, [&] {
            judged = f.snapshot().handTags;
            judgedInsideTheDrop = f.dropUnderway();
        });
        auto box = answerNextModal(pressKey(Qt::Key_Return));
        auto* euro200 = control<ImageControl>(f, "Euro200");
        const QPoint from = euro200->mapToGlobal(ownPoint(f, euro200));
        x_.moveTo(from);
        spin(30);
        x_.press();
        moveAlong(x_, from, f.mapToGlobal(QPoint(250, 540)), Pace::Quick);
        x_.release();
        x_.key(XK_Return);
        QVERIFY2(waitFor([&] { return box->answered && !QApplication::activeModalWidget() && handSettled(f); }),
                 "no box came, or it stayed");
        QObject::disconnect(connection);
        QCOMPARE(judged, QStringList{QStringLiteral("_200E")});
        QVERIFY(!judgedInsideTheDrop);
        // Whatever the verdict, Return leads to the next exercise with an empty hand.
        QVERIFY(waitFor([&] { return handPictures(f).isEmpty() && centsCounted() == 0; }));
        QCOMPARE(trainer.AnzahlUebungen, i + 1);
        QCOMPARE(moneyFault(f), QString());
    }
}

void RealDesktopTest::clicksThatFollowADrop_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("clicks");
    // From one release to the next press; -1: the next press comes once the drop has moved the
    // pointer into the hand, before it sends it back.
    QTest::addColumn<int>("gapMs");
    QTest::newRow("double click on a note, press after the pointer moved") << "Euro20" << 2 << -1;
    QTest::newRow("double click on a coin, press after the pointer moved") << "Cent50" << 2 << -1;
    QTest::newRow("triple click on a note, presses after the pointer moved") << "Euro100" << 3 << -1;
    QTest::newRow("triple click on a coin, presses after the pointer moved") << "Cent1" << 3 << -1;
    QTest::newRow("double click on a note, quick") << "Euro20" << 2 << 60;
    QTest::newRow("double click on a coin, quick") << "Cent50" << 2 << 40;
    QTest::newRow("triple click on a note, quick") << "Euro10" << 3 << 50;
    QTest::newRow("triple click on the 5-euro note") << "Euro5" << 3 << 90;
    QTest::newRow("slow double click on a coin") << "Euro2" << 2 << 250;
    QTest::newRow("four quick clicks on the 100-euro note") << "Euro100" << 4 << 25;
    QTest::newRow("four steady clicks on the 100-euro note") << "Euro100" << 4 << 140;
}

void RealDesktopTest::clicksThatFollowADrop()
{
    QFETCH(QString, piece);
    QFETCH(int, clicks);
    QFETCH(int, gapMs);
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    BoxWatch boxes;
    ImageControl* tray = pictureNamed(f, piece);

    // Every click of a double or triple click on the tray takes a piece; none of them lands on
    // whatever the drop moved the pointer onto.
    const QPoint onTray = tray->mapToGlobal(ownPoint(f, tray));
    x_.moveTo(onTray);
    spin(30);
    if (gapMs >= 0) {
        for (int i = 0; i < clicks; ++i) {
            if (i > 0)
                QThread::msleep(gapMs);
            x_.click();
        }
    } else {
        // The drop runs inside the program's own event loop: the next click is given from there,
        // as soon as the drop has put the pointer into the hand.
        int given = 1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The last click's piece lies in the hand, and the pointer waits there to go back.
            if (given < clicks && trainer.HandBilder->size() == given && control<TMachPause>(f, "MachPause1")->isWaiting()
                && x_.pointer() != onTray) {
                ++given;
                x_.click();
            }
        });
        watch.start(0);
        x_.click();
        QVERIFY2(waitFor([&] { return given == clicks && handSettled(f); }), "the clicks did not all come");
    }
    QVERIFY2(waitFor([&] { return handSettled(f) && handPictures(f).size() == clicks; }),
             qPrintable(QStringLiteral("%1 pieces in the hand").arg(handPictures(f).size())));
    spin(200);
    QCOMPARE(tagsInHand(f), QStringList(clicks, tagOfTray(tray)));
    QCOMPARE(boxes.shown, 0);
    QCOMPARE(trainer.AnzahlUebungen, 0);
    QCOMPARE(moneyFault(f), QString());
}

void RealDesktopTest::releasedOutsideTheHand_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QPoint>("release");  // client position
    QTest::addColumn<bool>("quick");
    for (const int x : {900, 1050, 1200}) {
        QTest::addRow("coin right of the window at %d", x) << "Cent2" << QPoint(x, 560) << true;
        QTest::addRow("note right of the window at %d", x) << "Euro100" << QPoint(x, 500) << false;
    }
    QTest::newRow("coin on the check button") << "Euro1" << QPoint(560, 660) << true;
    QTest::newRow("note on the statistics line") << "Euro50" << QPoint(300, 715) << true;
    QTest::newRow("coin left of the window") << "Cent5" << QPoint(-60, 560) << false;
    QTest::newRow("note far below the window") << "Euro20" << QPoint(200, 860) << true;
}

void RealDesktopTest::releasedOutsideTheHand()
{
    QFETCH(QString, piece);
    QFETCH(QPoint, release);
    QFETCH(bool, quick);
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    // Some pieces in the hand already.
    drag(x_, f, control<ImageControl>(f, "Euro5"), {50, 90}, {120, 520}, Pace::Quick);
    drag(x_, f, control<ImageControl>(f, "Cent20"), {29, 30}, {300, 600}, Pace::Quick);
    ImageControl* tray = pictureNamed(f, piece);
    drag(x_, f, tray, ownPoint(f, tray), release, quick ? Pace::Quick : Pace::Steady);
    QCOMPARE(tagsInHand(f), (QStringList{QStringLiteral("_5E"), QStringLiteral("_20C"), tagOfTray(tray)}));
    QCOMPARE(moneyFault(f), QString());
}

void RealDesktopTest::handPiecesDraggedOffTheHand_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("quick");
    for (const bool quick : {true, false}) {
        const char* pace = quick ? "quick" : "steady";
        QTest::addRow("coin below the window, %s", pace) << "Euro2" << "below" << quick;
        QTest::addRow("note below the window, %s", pace) << "Euro10" << "below" << quick;
        QTest::addRow("note onto the title bar, %s", pace) << "Euro50" << "title" << quick;
        QTest::addRow("coin onto the title bar, %s", pace) << "Cent10" << "title" << quick;
        QTest::addRow("note right of the window, %s", pace) << "Euro500" << "right" << quick;
        QTest::addRow("note past the left edge, %s", pace) << "Euro20" << "left" << quick;
        QTest::addRow("coin onto the tray, %s", pace) << "Cent1" << "tray" << quick;
    }
}

void RealDesktopTest::handPiecesDraggedOffTheHand()
{
    QFETCH(QString, piece);
    QFETCH(QString, where);
    QFETCH(bool, quick);
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    ImageControl* tray = pictureNamed(f, piece);
    drag(x_, f, tray, ownPoint(f, tray), {200, 560}, Pace::Quick);
    drag(x_, f, control<ImageControl>(f, "Cent2"), {28, 29}, {420, 580}, Pace::Quick);
    ImageControl* picture = f.handPicture(trainer.HandBilder->first());
    QVERIFY(picture);

    const QRect frame = f.frameGeometry();
    const QPoint client = f.mapToGlobal(QPoint(0, 0));
    QPoint to;
    if (where == QLatin1String("below"))
        to = QPoint(client.x() + 250, frame.bottom() + 90);
    else if (where == QLatin1String("title"))
        to = QPoint(client.x() + 300, frame.top() + (client.y() - frame.top()) / 2);
    else if (where == QLatin1String("right"))
        to = QPoint(frame.right() + 150, client.y() + 560);
    else if (where == QLatin1String("left"))
        to = QPoint(std::max(frame.left() - 80, 5), client.y() + 560);
    else
        to = control<ImageControl>(f, "Euro20")->mapToGlobal(QPoint(50, 60));
    dragHandPicture(x_, f, picture, to, quick ? Pace::Quick : Pace::Steady);
    QCOMPARE(tagsInHand(f), (QStringList{tagOfTray(tray), QStringLiteral("_2C")}));
    QCOMPARE(moneyFault(f), QString());
}

void RealDesktopTest::pressesAfterRightClicksAndDragsOffTheWindow()
{
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    BoxWatch boxes;
    for (const char* name : {"Cent20", "Euro1", "Cent5", "Euro10", "Euro2"})
        drag(x_, f, pictureNamed(f, QString::fromLatin1(name)), pictureNamed(f, QString::fromLatin1(name))->rect().center(),
             {100 + 80 * int(handPictures(f).size()), 560}, Pace::Quick);
    QCOMPARE(handPictures(f).size(), 5);

    // A triple right click in the hand takes pieces out, one a click; the next left press on
    // the tray takes its piece.
    for (int round = 0; round < 2; ++round) {
        ImageControl* target = handPictures(f).last();
        x_.moveTo(target->mapToGlobal(target->rect().center()));
        spin(30);
        const int before = handPictures(f).size();
        for (int i = 0; i < 3; ++i) {
            x_.click(3);
            QThread::msleep(40);
        }
        QVERIFY(waitFor([&] { return handPictures(f).size() < before; }));
        spin(200);
        const QStringList tags = tagsInHand(f);
        drag(x_, f, control<ImageControl>(f, "Cent50"), {37, 37}, {150, 600}, Pace::Quick);
        QCOMPARE(tagsInHand(f), tags + QStringList{QStringLiteral("_50C")});
        QCOMPARE(moneyFault(f), QString());
    }

    // A note of the hand dragged past the window's left edge and let go there: it comes back
    // into the hand, and the next press on the tray takes its piece.
    drag(x_, f, control<ImageControl>(f, "Euro20"), {50, 90}, {200, 520}, Pace::Quick);
    for (const Pace pace : {Pace::Quick, Pace::Steady}) {
        ImageControl* note = nullptr;
        for (ImageControl* picture : handPictures(f))
            if (!picture->transparent())
                note = picture;
        QVERIFY(note);
        const QPoint outside(std::max(f.frameGeometry().left() - 100, 2), note->mapToGlobal(QPoint(0, 0)).y() + 60);
        dragHandPicture(x_, f, note, outside, pace);
        QCOMPARE(moneyFault(f), QString());
        const QStringList tags = tagsInHand(f);
        drag(x_, f, control<ImageControl>(f, "Euro5"), {50, 90}, {250, 520}, Pace::Quick);
        QCOMPARE(tagsInHand(f), tags + QStringList{QStringLiteral("_5E")});
        QCOMPARE(moneyFault(f), QString());
    }
    QCOMPARE(boxes.shown, 0);
}

void RealDesktopTest::quickSeriesWithoutPauses()
{
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    BoxWatch boxes;

    // Drag after drag with no pause: the hand is on its way to the next piece while the last
    // drop still waits to send the pointer back, and presses it then, inside that pause or
    // just after it. Every press takes the piece it was aimed at. The drops run inside the
    // program's own event loop, so the hand is moved from there. Two exercises of eight drags,
    // a full hand each time.
    const char* rounds[2][8] = {{"Cent50", "Euro200", "Cent1", "Euro5", "Euro2", "Cent10", "Euro20", "Cent2"},
                                {"Euro1", "Cent20", "Euro10", "Cent5", "Euro50", "Euro100", "Cent50", "Euro2"}};
    for (const auto& series : rounds)
        quickSeries(f, series);
    QCOMPARE(boxes.shown, 0);
}

void RealDesktopTest::quickSeries(TMainForm& f, const char* const (&series)[8])
{
    constexpr int kDrags = 8;
    QStringList expected;
    int next = 0;
    bool onTheWay = false;  // the hand is over the next piece, not yet pressed
    bool giving = false;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (giving || next >= kDrags)
            return;
        const bool lastLies = trainer.HandBilder->size() == next && !trainer.SchiebenAktiv;
        ImageControl* tray = pictureNamed(f, QString::fromLatin1(series[next]));
        const QPoint from = tray->mapToGlobal(ownPoint(f, tray));
        giving = true;
        if (!onTheWay && lastLies && (next == 0 || control<TMachPause>(f, "MachPause1")->isWaiting())) {
            // Off to the next piece while the last drop waits.
            moveAlong(x_, x_.pointer(), from, Pace::Quick);
            onTheWay = true;
        } else if (onTheWay && (next % 2 == 0 || !f.dropUnderway())) {
            // Pressed at once, or once the drop is over.
            const QPoint to = f.mapToGlobal(QPoint(60 + 37 * (next % 12), 500 + 25 * (next % 5)));
            x_.press();
            moveAlong(x_, from, to, Pace::Quick);
            x_.release();
            expected << tagOfTray(tray);
            ++next;
            onTheWay = false;
        }
        giving = false;
    });
    hand.start(0);
    QVERIFY2(waitFor([&] { return next == kDrags && handSettled(f) && trainer.HandBilder->size() >= kDrags; }, 20000),
             qPrintable(tagsInHand(f).join(QLatin1Char(' '))));
    hand.stop();
    spin(200);
    QCOMPARE(tagsInHand(f), expected);
    QCOMPARE(moneyFault(f), QString());
    newExercise(x_, f);
}

void RealDesktopTest::maximisedViewKeepsPiecesInTheHand()
{
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    f.showMaximized();
    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    auto* pause = control<TMachPause>(f, "MachPause1");
    QVERIFY2(waitFor([&] { return f.isMaximized() && helpPanel->isVisible() && !pause->isWaiting(); }),
             "the window was not maximised");
    spin(300);

    // Let go over the help panel, and over the logo: the pieces lie in the hand, not under the panel.
    const QPoint panel = helpPanel->geometry().center();
    drag(x_, f, control<ImageControl>(f, "Euro1"), {37, 39}, panel, Pace::Quick);
    drag(x_, f, control<ImageControl>(f, "Euro10"), {49, 92}, panel + QPoint(100, 40), Pace::Steady);
    drag(x_, f, control<ImageControl>(f, "Cent20"), {29, 30}, control<ImageControl>(f, "LogoImage")->geometry().center(),
         Pace::Quick);
    QCOMPARE(handPictures(f).size(), 3);
    QCOMPARE(moneyFault(f), QString());
    // A hand piece dragged onto the panel comes back too.
    dragHandPicture(x_, f, handPictures(f).last(), f.mapToGlobal(panel), Pace::Quick);
    QCOMPARE(moneyFault(f), QString());

    f.showNormal();
    QVERIFY2(waitFor([&] { return !f.isMaximized() && !helpPanel->isVisible(); }), "the window was not restored");
    spin(300);
    QCOMPARE(f.size(), QSize(726, 728));
    QCOMPARE(handPictures(f).size(), 3);
    QCOMPARE(moneyFault(f), QString());
}

void RealDesktopTest::maximiseAndRestoreThroughTheWindowManager()
{
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    QVERIFY(!helpPanel->isVisible());

    // The title bar as the window manager draws it: a double-click on its middle, or a click
    // on the maximise button, the second of the three at its right end in the theme of the
    // test's own openbox configuration.
    auto titleBar = [&] {
        const QRect frame = f.frameGeometry();
        const int titleHeight = f.mapToGlobal(QPoint(0, 0)).y() - frame.y();
        return std::pair(frame, titleHeight);
    };
    auto doubleClickTitle = [&] {
        const auto [frame, titleHeight] = titleBar();
        QVERIFY2(titleHeight > 5, "the window has no title bar");
        x_.moveTo(QPoint(frame.x() + frame.width() / 3, frame.y() + titleHeight / 2));
        spin(50);
        x_.click();
        QThread::msleep(40);
        x_.click();
    };
    auto clickMaximiseButton = [&] {
        const auto [frame, titleHeight] = titleBar();
        QVERIFY2(titleHeight > 5, "the window has no title bar");
        x_.moveTo(QPoint(frame.right() - 28, frame.y() + titleHeight / 2));
        spin(50);
        x_.click();
    };

    for (const bool button : {false, true}) {
        if (button)
            clickMaximiseButton();
        else
            doubleClickTitle();
        QVERIFY2(waitFor([&] {
                     return f.isMaximized() && helpPanel->isVisible() && !control<TMachPause>(f, "MachPause1")->isWaiting();
                 }),
                 "maximising did not show the help panel");
        QVERIFY(control<ImageControl>(f, "LogoImage")->isVisible());
        QVERIFY(helpPanel->document()->toPlainText().contains(QStringLiteral("Wechselgeld")));
        QCOMPARE(helpPanel->x(), control<QPlainTextEdit>(f, "Memo1")->x() + control<QPlainTextEdit>(f, "Memo1")->width());
        spin(100);

        if (button)
            clickMaximiseButton();
        else
            doubleClickTitle();
        QVERIFY2(waitFor([&] { return !f.isMaximized() && !helpPanel->isVisible(); }),
                 "restoring did not hide the help panel");
        QVERIFY(waitFor([&] { return f.size() == QSize(726, 728); }));
        QVERIFY(!control<ImageControl>(f, "LogoImage")->isVisible());
    }
}

void RealDesktopTest::heldKeyChecksOnce_data()
{
    QTest::addColumn<unsigned long>("key");
    QTest::addColumn<bool>("quick");
    for (const bool quick : {true, false}) {
        const char* pace = quick ? "quick" : "steady";
        QTest::addRow("Return, %s hand", pace) << static_cast<unsigned long>(XK_Return) << quick;
        QTest::addRow("Space, %s hand", pace) << static_cast<unsigned long>(XK_space) << quick;
        QTest::addRow("Enter of the number pad, %s hand", pace) << static_cast<unsigned long>(XK_KP_Enter) << quick;
    }
}

void RealDesktopTest::heldKeyChecksOnce()
{
    QFETCH(unsigned long, key);
    QFETCH(bool, quick);
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    BoxWatch boxes;

    // The right change in the hand, then the check's key held for two seconds, the X server
    // repeating it as a keyboard does: one check, and its box waits for an answer of the
    // learner's own.
    trainer.Rechnungsbetrag = 4.5;
    trainer.KundeGibtBetrag = 5;
    drag(x_, f, control<ImageControl>(f, "Cent50"), {37, 37}, {200, 560}, quick ? Pace::Quick : Pace::Steady);
    auto* pruefen = control<BitBtn>(f, "PruefenBtn");
    QVERIFY2(waitFor([&] { return f.isActiveWindow() && pruefen->hasFocus(); }), "the trainer has not the keyboard");
    int checks = 0;
    QObject::connect(f.trainerEvents(), &quobel::TrainerEvents::checkMade, [&] { ++checks; });

    // The box's own event loop runs while it is up: the key is let go, and the box looked at
    // and answered, from a timer.
    struct Seen {
        int checks = -1;
        int boxes = -1;
        int exercises = -1;
        bool boxUp = false;
    } seen;
    bool released = false;
    bool answered = false;
    QElapsedTimer held;
    QElapsedTimer sinceRelease;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!released) {
            if (held.elapsed() >= 2000) {
                x_.keyDown(key, false);
                released = true;
                sinceRelease.start();
            }
            return;
        }
        // Long enough for the release, and for a repeat that got through, to be taken.
        if (answered || sinceRelease.elapsed() < 400)
            return;
        answered = true;
        seen = {checks, boxes.shown, trainer.AnzahlUebungen,
                qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr};
        if (seen.boxUp)
            x_.key(XK_Return);
    });
    look.start(5);
    held.start();
    x_.keyDown(key, true);
    QVERIFY2(waitFor([&] { return answered && !QApplication::activeModalWidget(); }, 15000), "the box stayed");
    look.stop();
    spin(600);  // long enough for a second check to show its box

    QVERIFY2(seen.boxUp, "no box was waiting after the key was let go");
    QCOMPARE(seen.checks, 1);
    QCOMPARE(seen.boxes, 1);
    QCOMPARE(seen.exercises, 0);  // the held key did not answer "Ja"
    // The learner's own Return answered it: the next exercise, and nothing more.
    QCOMPARE(checks, 1);
    QCOMPARE(boxes.shown, 1);
    QCOMPARE(trainer.AnzahlUebungen, 1);
    QCOMPARE(trainer.AnzahlZuWenig + trainer.AnzahlZuViel, 0);
    QVERIFY(handPictures(f).isEmpty());
    QCOMPARE(moneyFault(f), QString());
}

void RealDesktopTest::minimiseAndRestoreDuringACarry_data()
{
    QTest::addColumn<bool>("quick");
    QTest::newRow("quick hand") << true;
    QTest::newRow("steady hand") << false;
}

void RealDesktopTest::minimiseAndRestoreDuringACarry()
{
    QFETCH(bool, quick);
    const Pace pace = quick ? Pace::Quick : Pace::Steady;
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    // 50 cents of change due, whatever exercise the window made: the 20 cents are too little.
    trainer.Rechnungsbetrag = 4.5;
    trainer.KundeGibtBetrag = 5;
    drag(x_, f, control<ImageControl>(f, "Cent20"), {29, 30}, {150, 560}, pace);

    // A note carried over the tray; the window is minimised with the button still held (a key
    // of the window manager's does that), the button let go meanwhile, the window restored.
    const QPoint from = control<ImageControl>(f, "Euro10")->mapToGlobal(QPoint(49, 92));
    x_.moveTo(from);
    spin(30);
    x_.press();
    moveAlong(x_, from, f.mapToGlobal(QPoint(300, 380)), pace);
    spin(50);
    auto* schieber = control<ImageControl>(f, "Geldschieber");
    QVERIFY(schieber->isVisible());
    f.showMinimized();
    QVERIFY2(waitFor([&] { return f.isMinimized(); }), "the window was not minimised");
    spin(100);
    x_.release();
    spin(100);
    f.showNormal();
    f.activateWindow();
    QVERIFY2(waitFor([&] { return !f.isMinimized() && f.isActiveWindow(); }), "the window was not restored");
    spin(200);
    // The pointer crosses the place where the note was, no button held: nothing follows it.
    moveAlong(x_, x_.pointer(), f.mapToGlobal(QPoint(330, 400)), pace);
    moveAlong(x_, x_.pointer(), f.mapToGlobal(QPoint(250, 330)), pace);
    spin(100);
    QVERIFY(!schieber->isVisible());
    QCOMPARE(tagsInHand(f), QStringList{QStringLiteral("_20C")});
    QCOMPARE(centsCounted(), 20);
    QCOMPARE(moneyFault(f), QString());

    // The check judges that hand at once, and the next exercise takes pieces as ever.
    auto* pruefen = control<BitBtn>(f, "PruefenBtn");
    QVERIFY2(waitFor([&] { return f.isActiveWindow() && pruefen->hasFocus(); }), "the trainer has not the keyboard");
    auto box = answerNextModal(pressKey(Qt::Key_Return));
    x_.key(XK_Return);
    QVERIFY2(waitFor([&] { return box->answered && !QApplication::activeModalWidget(); }), "the check did nothing");
    QVERIFY(waitFor([&] { return handPictures(f).isEmpty() && centsCounted() == 0; }));
    QCOMPARE(trainer.AnzahlZuWenig, 1);
    drag(x_, f, control<ImageControl>(f, "Euro5"), {50, 90}, {300, 560}, pace);
    QCOMPARE(tagsInHand(f), QStringList{QStringLiteral("_5E")});
    QCOMPARE(moneyFault(f), QString());
}

void RealDesktopTest::rightClickOnTheEmptyHandThenADrag_data()
{
    QTest::addColumn<bool>("quick");
    QTest::newRow("quick hand") << true;
    QTest::newRow("steady hand") << false;
}

void RealDesktopTest::rightClickOnTheEmptyHandThenADrag()
{
    QFETCH(bool, quick);
    const Pace pace = quick ? Pace::Quick : Pace::Steady;
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    BoxWatch boxes;
    // A menu that opened all the same is counted and closed, as the learner's next press would.
    int menus = 0;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++menus;
            popup->close();
        }
    });
    guard.start(5);

    // In the hand the right button takes out: on the empty hand it does nothing, and the
    // next press on the tray takes its piece. Twice, the second time with a piece in the hand.
    for (const char* piece : {"Euro20", "Cent50"}) {
        const QStringList before = tagsInHand(f);
        x_.moveTo(control<ImageControl>(f, "Hand")->mapToGlobal(QPoint(320, 150)));
        spin(30);
        x_.click(3);
        if (quick)
            QThread::msleep(40);
        else
            spin(400);
        ImageControl* tray = pictureNamed(f, QString::fromLatin1(piece));
        drag(x_, f, tray, ownPoint(f, tray), {120 + 150 * int(before.size()), 560}, pace);
        QCOMPARE(tagsInHand(f), before + QStringList{tagOfTray(tray)});
        QCOMPARE(menus, 0);
        QCOMPARE(moneyFault(f), QString());
    }
    QCOMPARE(boxes.shown, 0);
}

void RealDesktopTest::inputAtTheInstantOfARelease_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("quick");
    for (const bool quick : {true, false}) {
        const char* pace = quick ? "quick" : "steady";
        QTest::addRow("piece key, %s hand", pace) << "piece key" << quick;
        QTest::addRow("removal key, %s hand", pace) << "removal key" << quick;
        QTest::addRow("double click on the title bar, %s hand", pace) << "title bar" << quick;
    }
}

void RealDesktopTest::inputAtTheInstantOfARelease()
{
    QFETCH(QString, input);
    QFETCH(bool, quick);
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    BoxWatch boxes;
    drag(x_, f, control<ImageControl>(f, "Cent20"), {29, 30}, {150, 560}, Pace::Quick);
    QVERIFY2(waitFor([&] { return f.isActiveWindow(); }), "the trainer has not the keyboard");
    const QRect frame = f.frameGeometry();
    const QPoint title(frame.x() + frame.width() / 3, frame.y() + (f.mapToGlobal(QPoint(0, 0)).y() - frame.y()) / 2);

    // A coin let go in the hand, and the learner's next input sent in the same instant.
    const QPoint from = control<ImageControl>(f, "Euro2")->mapToGlobal(QPoint(39, 41));
    x_.moveTo(from);
    spin(30);
    x_.press();
    moveAlong(x_, from, f.mapToGlobal(QPoint(320, 560)), quick ? Pace::Quick : Pace::Steady);
    // From a thread of its own, as the learner's hand runs beside the program: the program
    // takes the release while the next input comes.
    std::atomic<bool> given = false;
    std::thread hand([&] {
        XInput x;
        x.release();
        if (input == QLatin1String("piece key")) {
            x.chord(XK_Alt_L, XK_1);
        } else if (input == QLatin1String("removal key")) {
            x.chord(XK_Control_L, XK_minus);
        } else {
            x.moveTo(title);
            x.click();
            QThread::msleep(40);
            x.click();
        }
        given = true;
    });
    auto* pause = control<TMachPause>(f, "MachPause1");
    const bool ended = waitFor([&] { return given && handSettled(f) && !pause->isWaiting(); });
    hand.join();
    QVERIFY2(ended, "the drop did not end");
    spin(300);

    QStringList expected{QStringLiteral("_20C"), QStringLiteral("_2E")};
    if (input == QLatin1String("piece key"))
        expected << QStringLiteral("_5E");
    else if (input == QLatin1String("removal key"))
        expected.removeLast();
    QCOMPARE(tagsInHand(f), expected);
    QCOMPARE(moneyFault(f), QString());
    QCOMPARE(boxes.shown, 0);
    if (input == QLatin1String("title bar")) {
        // The window manager had the double click, and the pointer stays where the hand put it.
        QVERIFY2(waitFor([&] { return f.isMaximized(); }), "the double click did not maximise the window");
        QCOMPARE(x_.pointer(), title);
        f.showNormal();
        QVERIFY2(waitFor([&] { return !f.isMaximized() && f.size() == QSize(726, 728); }), "the window was not restored");
    }
}

QTEST_MAIN(RealDesktopTest)
#include "tst_realdesktop.moc"
