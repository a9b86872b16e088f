// Guards the window's mouse routing: Qt's grab of a press, an explicit grab, double-clicks, synthesised input.

#include "platform/platform.h"
#include "support/uitest.h"

#include <QCursor>
#include <QTest>

using namespace quobel::test;

// Sends user input and synthesised clicks to the window and compares the order in which picture
// handlers run with an expected list. The tests replace the handlers of the pictures they use, so
// the lists show the routing itself and not the trainer's reaction to it. Lists are cleared once
// the pointer has arrived, because hovering on the way can add entries, and queued input is let
// run by settle() before the result is read.
class MouseRoutingTest : public QObject {
    Q_OBJECT

private slots:
    void pressGrabsUntilRelease();
    void explicitGrabTakesEverythingUntilReleased();
    void synthesizedClickGoesToItsTarget();
    void doubleClickIsOnePressEach();
    void handlersTellSynthesizedInput();
};

namespace {

// Collects handler calls of several pictures in one list, so their order across pictures can be
// compared. The handlers hold a pointer to this object, so a copy of it would receive nothing.
struct Log {
    QStringList events;
    void attach(ImageControl* picture)
    {
        // Assigning replaces the handler the picture had, so a press on an attached picture is
        // only logged here.
        picture->OnMouseDown = [this](ImageControl* s, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            events << "down " + s->objectName();
        };
        picture->OnMouseMove = [this](ImageControl* s, Qt::KeyboardModifiers, int, int) {
            // Moves in a row on one picture become one entry, since the number of move events is
            // not what the tests check. A move on another picture in between starts a new entry.
            if (events.isEmpty() || events.last() != "move " + s->objectName())
                events << "move " + s->objectName();
        };
        picture->OnMouseUp = [this](ImageControl* s, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            events << "up " + s->objectName();
        };
    }
};

} // namespace

void MouseRoutingTest::pressGrabsUntilRelease()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    Log log;
    auto* cent1 = control<ImageControl>(f, "Cent1");
    log.attach(cent1);
    auto* cent2 = control<ImageControl>(f, "Cent2");
    log.attach(cent2);

    mousePressAt(&f, globalPointOf(cent1));
    log.events.clear();  // the pointer's arrival may hover first
    // Cent2 is logged too, so a move or release that reached the picture under the pointer would
    // appear in the list.
    mouseMoveTo(&f, globalPointOf(cent2));
    mouseReleaseAt(&f, globalPointOf(cent2));
    settle();
    QCOMPARE(log.events, QStringList({"move Cent1", "up Cent1"}));
}

void MouseRoutingTest::explicitGrabTakesEverythingUntilReleased()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    Log log;
    auto* cent5 = control<ImageControl>(f, "Cent5");
    log.attach(cent5);
    auto* cent10 = control<ImageControl>(f, "Cent10");
    log.attach(cent10);
    auto* schieber = control<ImageControl>(f, "Geldschieber");
    log.attach(schieber);
    auto* cent1 = control<ImageControl>(f, "Cent1");
    // Takes the grab inside the press, while Qt still holds its own grab for Cent1. This is the
    // hard case: the carried copy must get the following moves and the release although another
    // picture took the press.
    cent1->OnMouseDown = [&](ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        log.events << "down Cent1";
        schieber->setPicture(cent1->picture(), PictureKind::Bitmap);
        schieber->move(cent1->pos());
        schieber->show();
        schieber->grabMouse();
    };

    mouseMoveTo(&f, globalPointOf(cent1));
    log.events.clear();
    mousePressAt(&f, globalPointOf(cent1));
    // Over other pictures and off the window, the moves and the release reach the grabber.
    mouseMoveTo(&f, globalPointOf(cent5));
    // A negative x lies left of the window, where no picture is under the pointer.
    mouseMoveTo(&f, f.mapToGlobal(QPoint(-30, 700)));
    mouseMoveTo(&f, globalPointOf(cent10));
    mouseReleaseAt(&f, globalPointOf(cent10));
    // The three moves collapse into one entry only if none of them reached Cent5 or Cent10.
    QCOMPARE(log.events, QStringList({"down Cent1", "move Geldschieber", "up Geldschieber"}));
    // Once released, the pictures under the pointer get the mouse again.
    schieber->releaseMouse();
    log.events.clear();
    mouseMoveTo(&f, globalPointOf(cent5));
    mouseClickAt(&f, globalPointOf(cent5));
    settle();
    QCOMPARE(log.events, QStringList({"move Cent5", "down Cent5", "up Cent5"}));
}

void MouseRoutingTest::synthesizedClickGoesToItsTarget()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    Log log;
    auto* cent20 = control<ImageControl>(f, "Cent20");
    log.attach(cent20);
    auto* cent5 = control<ImageControl>(f, "Cent5");
    log.attach(cent5);
    // The pointer lies over another picture: the click still reaches its target, and only it.
    QCursor::setPos(globalPointOf(cent5));
    // Lets the pointer's arrival over Cent5 be delivered before the list is cleared.
    settle();
    log.events.clear();
    quobel::platform().synthesizeLeftClickOn(cent20);
    QVERIFY(log.events.isEmpty());  // queued, not delivered inside the call
    settle();
    QCOMPARE(log.events, QStringList({"down Cent20", "up Cent20"}));
    // A target that is gone by then gets nothing, and nothing else gets it.
    auto* doomed = new ImageControl(&f);
    // It covers Cent5, with the pointer there as well. Once it is deleted, a click sent by
    // position instead of by target would land on Cent5 and be logged.
    doomed->setGeometry(cent5->geometry());
    doomed->show();
    quobel::platform().synthesizeLeftClickOn(doomed);
    // Deleted while its click is still queued; the settle() below is where that click would
    // arrive.
    delete doomed;
    log.events.clear();
    settle();
    QVERIFY(log.events.isEmpty());
}

void MouseRoutingTest::doubleClickIsOnePressEach()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QStringList events;
    auto* cent5 = control<ImageControl>(f, "Cent5");
    cent5->OnMouseDown = [&](ImageControl*, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
        events << (b == Qt::RightButton ? "right down" : "down");
    };
    cent5->OnMouseUp = [&](ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { events << "up"; };
    cent5->OnDblClick = [&](ImageControl*) { events << "double"; };

    mouseDoubleClickAt(&f, globalPointOf(cent5));
    mouseDoubleClickAt(&f, globalPointOf(cent5), Qt::RightButton);
    settle();
    // Each double-click gives two full presses, with the double reported after the second down and
    // before its up. The up entries do not name the button, so both halves of the list end alike.
    QCOMPARE(events, QStringList({"down", "up", "down", "double", "up", "right down", "up", "right down", "double", "up"}));
}

void MouseRoutingTest::handlersTellSynthesizedInput()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QStringList events;
    // Asks for the input's origin while the handler runs, as the answer can change between two
    // calls.
    auto record = [&](const char* what) {
        events << QString::fromLatin1(what) + (ImageControl::handlingSynthesizedInput() ? " synthesized" : " user");
    };
    auto* cent20 = control<ImageControl>(f, "Cent20");
    cent20->OnMouseDown = [&](ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { record("down"); };
    cent20->OnMouseUp = [&](ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        record("up");
        // A nested event loop inside a synthesised release still hands the user's input over as the user's.
        if (events.size() == 2) {
            mouseClickAt(&f, globalPointOf(cent20));
            // Back in the outer release, the answer must be synthesised again: the nested click
            // may change it only for its own duration.
            record("after");
        }
    };

    QCursor::setPos(globalPointOf(cent20));
    quobel::platform().synthesizeLeftClickOn(cent20);
    settle();
    // Outside all handlers the mark must be gone, or later user input would be taken for
    // synthesised.
    QVERIFY(!ImageControl::handlingSynthesizedInput());
    QCOMPARE(events, QStringList({"down synthesized", "up synthesized", "down user", "up user", "after synthesized"}));
}

QTEST_MAIN(MouseRoutingTest)
#include "tst_mouserouting.moc"
