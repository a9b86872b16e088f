// Guards the window's mouse routing: Qt's grab while a press lasts, and the routing to the
// widget under the pointer once a synthesised release has ended that grab early.

#include <QTest>

#include "platform/platform.h"
#include "support/uitest.h"

using namespace quobel::test;

class MouseRoutingTest : public QObject {
    Q_OBJECT

private slots:
    void pressGrabsUntilRelease();
    void synthesizedReleaseHandsMovesToWidgetUnderPointer();
    void synthesizedPressGoesToWidgetUnderPointer();
};

namespace {

struct Log {
    QStringList events;
    void attach(ImageControl* picture)
    {
        picture->OnMouseDown = [this](ImageControl* s, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            events << "down " + s->objectName();
        };
        picture->OnMouseMove = [this](ImageControl* s, Qt::KeyboardModifiers, int, int) {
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
    log.attach(f.Cent1);
    log.attach(f.Cent2);

    mousePressAt(&f, globalPointOf(f.Cent1));
    log.events.clear();  // the pointer's arrival may hover first
    mouseMoveTo(&f, globalPointOf(f.Cent2));
    mouseReleaseAt(&f, globalPointOf(f.Cent2));
    settle();
    QCOMPARE(log.events, QStringList({"move Cent1", "up Cent1"}));
}

void MouseRoutingTest::synthesizedReleaseHandsMovesToWidgetUnderPointer()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    Log log;
    log.attach(f.Cent5);
    log.attach(f.Geldschieber);
    log.attach(f.Cent10);
    f.Cent1->OnMouseDown = [&](ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        log.events << "down Cent1";
        f.Geldschieber->setPicture(f.Cent1->picture(), PictureKind::Bitmap);
        f.Geldschieber->move(f.Cent1->pos());
        f.Geldschieber->show();
        quobel::platform().synthesizeLeftUp();
    };

    mousePressAt(&f, globalPointOf(f.Cent1));
    settle();
    // Still holding the button: the moves now reach what lies under the pointer.
    mouseMoveTo(&f, globalPointOf(f.Geldschieber) + QPoint(3, 3));
    mouseMoveTo(&f, globalPointOf(f.Cent10));
    mouseReleaseAt(&f, globalPointOf(f.Cent10));
    settle();
    QCOMPARE(log.events, QStringList({"down Cent1", "move Geldschieber", "move Cent10", "up Cent10"}));
}

void MouseRoutingTest::synthesizedPressGoesToWidgetUnderPointer()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    Log log;
    log.attach(f.Cent20);
    QCursor::setPos(globalPointOf(f.Cent20));
    quobel::platform().synthesizeLeftDown();
    quobel::platform().synthesizeLeftUp();
    settle();
    QVERIFY(log.events.contains("down Cent20"));
    QVERIFY(log.events.contains("up Cent20"));
}

QTEST_MAIN(MouseRoutingTest)
#include "tst_mouserouting.moc"
