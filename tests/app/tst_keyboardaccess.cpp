// Guards the keyboard in every window: F1, Enter, Return and Space on every push button,
// Shift+F10 as the Menu key, a focus frame of clear contrast from the start, the piece keys
// wherever the keyboard is, one focused object at a time, and the keys of the help and the
// descriptions taken from the one table of commands.

#include "app/commands.h"
#include "app/helptextwindow.h"
#include "app/trainerstate.h"
#include "components/keyboardaccess.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "platform/rtf/rtfreader.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <cmath>
#include <functional>
#include <utility>

using namespace quobel::test;
using quobel::trainer;

namespace {

// A trainer shown and active; the screen too narrow for the help panel, and the desktop
// without a program for PDF files, so that F1 shows the help's own window.
struct Trainer : ActiveTrainer {
    Trainer()
        : ActiveTrainer([](ActiveTrainer& t) {
              t.platform.screenWidth = 1024;
              t.platform.desktopOpensDocuments = false;
          })
    {
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<BitBtn>(f, "PruefenBtn")));
    }

    quobel::LearningAidWindow& aidWithKeyboard()
    {
        key(Qt::Key_F2, Qt::ShiftModifier);
        auto* window = quobel::test::additionOf<quobel::LearningAid>(f)->window();
        [&] { QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window)); }();
        return *window;
    }
};

// WCAG's relative luminance and contrast ratio of two colours.
double luminance(QColor c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The frame around `widget`, as its window shows it: a picture of the window, with the pixels
// just outside each of the widget's four edges looked at.
QString frameFault(QWidget* widget)
{
    QWidget* window = widget->window();
    const QImage shot = window->grab().toImage();
    const QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QColor background = window->palette().color(QPalette::Window);
    // Each edge, just outside the widget, or on its own edge where there is no room outside.
    const std::pair<QPoint, QPoint> edges[] = {
        {{r.center().x(), r.top() - 2}, {r.center().x(), r.top() + 1}},
        {{r.center().x(), r.bottom() + 2}, {r.center().x(), r.bottom() - 1}},
        {{r.left() - 2, r.center().y()}, {r.left() + 1, r.center().y()}},
        {{r.right() + 2, r.center().y()}, {r.right() - 1, r.center().y()}},
    };
    for (const auto& [outside, inside] : edges) {
        const QPoint p = shot.rect().contains(outside) && shot.pixelColor(outside) == quobel::kFocusFrameColour ? outside : inside;
        const QColor seen = shot.pixelColor(p);
        if (seen != quobel::kFocusFrameColour)
            return QStringLiteral("%1 %2 at %3,%4 %5×%6: pixel %7,%8 is %9")
                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                .arg(p.x()).arg(p.y()).arg(seen.name());
    }
    if (contrast(quobel::kFocusFrameColour, background) < 4.5 || contrast(quobel::kFocusFrameColour, Qt::white) < 4.5
        || contrast(quobel::kFocusFrameColour, QColor(192, 192, 192)) < 4.5)
        return QStringLiteral("the frame's colour has too little contrast");
    return {};
}

// Every accessible object of the program's windows that says it has the focus.
QStringList focusedObjects()
{
    QStringList focused;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
        if (!iface)
            return;
        // A list or table with the focus passes it on to its current item: one focus.
        const bool itemOfFocusedView = !iface->object() && iface->parent() && iface->parent()->state().focused;
        if (iface->state().focused && !itemOfFocusedView)
            focused << iface->text(QAccessible::Name) + QStringLiteral(" (")
                           + QString::fromLatin1(iface->object() ? iface->object()->metaObject()->className() : "item")
                           + QLatin1Char(')');
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i));
    };
    for (QWidget* top : QApplication::topLevelWidgets())
        walk(QAccessible::queryAccessibleInterface(top));
    return focused;
}

} // namespace

class KeyboardAccessTest : public QObject {
    Q_OBJECT

private slots:
    void f1OpensTheHelp();
    void everyPushButtonOfTheLearningAid_data();
    void everyPushButtonOfTheLearningAid();
    void shiftF10OpensTheContextMenu();
    void theFocusIsFramedFromTheStartInEveryWindow();
    void theFocusIsScrolledIntoSightOnALowScreen();
    void pieceKeysWorkInEveryWindow();
    void oneFocusedObjectAtATime();
    void keysComeFromTheTableOfCommands();
};

void KeyboardAccessTest::f1OpensTheHelp()
{
    Trainer t;
    t.key(Qt::Key_F1);
    auto* help = t.f.findChild<quobel::HelpTextWindow*>();
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(t.platform.opened, QStringList{trainer.ProgrammPfad + QStringLiteral("Hilfe.pdf")});
}

void KeyboardAccessTest::everyPushButtonOfTheLearningAid_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void KeyboardAccessTest::everyPushButtonOfTheLearningAid()
{
    QFETCH(int, key);
    Trainer t;
    quobel::LearningAidWindow& aid = t.aidWithKeyboard();
    // The save buttons ask for a file name; the answer is no file.
    quobel::test::additionOf<quobel::LearningAid>(t.f)->askFileName = [](QWidget*, const QString&, const QString&) { return QString(); };
    const QList<QPushButton*> buttons = aid.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 9);  // with "Runde auf Zeit"
    for (QPushButton* button : buttons) {
        // The right money can be shown only after a mistake.
        if (button == control<QPushButton>(aid, "showMoneyButton")) {
            QVERIFY(!button->isEnabled());
            continue;
        }
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        // A button that asks something (a new name, the teacher's password) is answered.
        auto question = answerNextModal([](QWidget* dialog) { dialog->close(); }, 1000);
        // The window a closed question or a window a button opened leaves active comes back
        // as it would under the learner's hand.
        aid.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&aid));
        button->setFocus(Qt::TabFocusReason);
        QSignalSpy clicked(button, &QPushButton::clicked);
        t.key(Qt::Key(key));
        // The teacher's question comes once the store has answered, in the background: it is
        // answered before the next button's key, which it would take.
        if (button == control<QPushButton>(aid, "teacherButton"))
            QTRY_VERIFY(question->answered);
        // A question comes while the key is handled; a button that asks none leaves no watch behind.
        question->withdrawn = true;
        QVERIFY2(clicked.count() == 1, qPrintable(button->objectName() + QStringLiteral(" pressed %1 times").arg(clicked.count())));
    }
}

void KeyboardAccessTest::shiftF10OpensTheContextMenu()
{
    Trainer t;
    // The Menu key, as the desktop's platform reports it: a context-menu event from the
    // keyboard to what has the focus (the offscreen platform has no Menu key of its own).
    const auto menuKey = [] {
        QWidget* focus = QApplication::focusWidget();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, focus->rect().center(),
                                focus->mapToGlobal(focus->rect().center()));
        QApplication::sendEvent(focus, &event);
    };
    const auto shiftF10 = [&t] { QTest::keyClick(t.f.windowHandle(), Qt::Key_F10, Qt::ShiftModifier); };
    for (const auto& [press, what] : {std::pair<std::function<void()>, const char*>{menuKey, "the Menu key"},
                                      {shiftF10, "Shift+F10"}}) {
        control<QPlainTextEdit>(t.f, "Memo1")->setFocus(Qt::TabFocusReason);
        press();
        QMenu* menu = nullptr;
        QTRY_VERIFY2((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())), what);
        menu->close();
        settle();
    }
}

void KeyboardAccessTest::theFocusIsFramedFromTheStartInEveryWindow()
{
    Trainer t;
    auto* pruefen = control<BitBtn>(t.f, "PruefenBtn");
    // The trainer, before any key.
    QCOMPARE(frameFault(pruefen), QString());
    // Where Tab takes it, on the toolbar.
    t.key(Qt::Key_Tab);
    QCOMPARE(frameFault(QApplication::focusWidget()), QString());
    // The learning aid, after Shift+F2.
    pruefen->setFocus();
    quobel::LearningAidWindow& aid = t.aidWithKeyboard();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<QPushButton>(aid, "compareButton")));
    QCOMPARE(frameFault(control<QPushButton>(aid, "compareButton")), QString());
    // The help's own window.
    t.f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&t.f));
    t.key(Qt::Key_F1);
    auto* help = t.f.findChild<quobel::HelpTextWindow*>();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(help));
    QCOMPARE(frameFault(QApplication::focusWidget()), QString());
    // The settings dialog and a message box, each as it comes up.
    t.f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&t.f));
    for (QWidget* button : {static_cast<QWidget*>(control<BitBtn>(t.f, "BitBtn1")), static_cast<QWidget*>(pruefen)}) {
        QString fault = QStringLiteral("no window came up");
        auto box = answerNextModal([&fault](QWidget* modal) {
            settle();
            fault = QApplication::focusWidget() ? frameFault(QApplication::focusWidget()) : QStringLiteral("no focus");
            if (qobject_cast<QMessageBox*>(modal))
                pressKey(Qt::Key_Return)(modal);
            else
                modal->close();
        });
        mouseClickAt(&t.f, globalPointOf(button));
        QTRY_VERIFY(box->answered);
        QCOMPARE(fault, QString());
        t.f.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&t.f));
    }
}

void KeyboardAccessTest::theFocusIsScrolledIntoSightOnALowScreen()
{
    Trainer t;
    quobel::LearningAidWindow& aid = t.aidWithKeyboard();
    // As low as the aid gets beside the trainer on a small screen: its parts scroll.
    aid.resize(aid.width(), 320);
    settle();
    for (QPushButton* button : {control<QPushButton>(aid, "teacherButton"), control<QPushButton>(aid, "compareButton")}) {
        button->setFocus(Qt::TabFocusReason);
        settle();
        QCOMPARE(frameFault(button), QString());
    }
}

void KeyboardAccessTest::pieceKeysWorkInEveryWindow()
{
    Trainer t;
    t.aidWithKeyboard();
    t.key(Qt::Key_7, Qt::ControlModifier);
    QCOMPARE(std::llround(trainer.BetragInHand * 100), 100LL);
    t.f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&t.f));
    t.key(Qt::Key_F1);
    auto* help = t.f.findChild<quobel::HelpTextWindow*>();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(help));
    t.key(Qt::Key_1, Qt::AltModifier);
    QCOMPARE(std::llround(trainer.BetragInHand * 100), 600LL);
    t.key(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(std::llround(trainer.BetragInHand * 100), 100LL);
}

void KeyboardAccessTest::oneFocusedObjectAtATime()
{
    Trainer t;
    QCOMPARE(focusedObjects().size(), 1);
    // Into the aid's record with a row in it, then back to the trainer and the aid closed.
    trainer.BetragInHand = trainer.KundeGibtBetrag - trainer.Rechnungsbetrag;
    auto box = answerNextModal(pressKey(Qt::Key_Escape));
    t.key(Qt::Key_Return);
    QTRY_VERIFY(box->answered);
    t.f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&t.f));
    quobel::LearningAidWindow& aid = t.aidWithKeyboard();
    QTRY_COMPARE(control<QTableWidget>(aid, "recordTable")->rowCount(), 1);
    control<QTableWidget>(aid, "recordTable")->setFocus(Qt::TabFocusReason);
    settle();
    QVERIFY2(focusedObjects().size() == 1, qPrintable(focusedObjects().join(QStringLiteral(", "))));
    control<QListWidget>(aid, "handList")->setFocus(Qt::TabFocusReason);
    settle();
    QVERIFY2(focusedObjects().size() == 1, qPrintable(focusedObjects().join(QStringLiteral(", "))));
    t.key(Qt::Key_F2);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&t.f));
    QVERIFY2(focusedObjects().size() == 1, qPrintable(focusedObjects().join(QStringLiteral(", "))));
}

void KeyboardAccessTest::keysComeFromTheTableOfCommands()
{
    Trainer t;
    QFile file(QStringLiteral(QUOBEL_HELP_DIR "/Hilfe.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument help;
    QCOMPARE(quobel::readRtf(file.readAll(), help), quobel::RtfStatus::Ok);
    QStringList lineStarts;
    for (QTextBlock block = help.begin(); block.isValid(); block = block.next())
        lineStarts << block.text().section(QLatin1Char('\t'), 0, 0);

    for (const quobel::Command& command : quobel::trainerCommands()) {
        QAction* action = t.f.command(command.id, command.row);
        QVERIFY(action);
        QCOMPARE(action->shortcut(), command.key);
        QCOMPARE(action->text(), command.text);
        if (command.key.isEmpty())
            continue;
        const QString key = quobel::keyText(command.key);
        // The help's list of keys names it.
        const bool listed = lineStarts.contains(key)
                            || std::any_of(lineStarts.begin(), lineStarts.end(),
                                           [&](const QString& s) { return s.startsWith(key + QStringLiteral(" bis ")); });
        QVERIFY2(listed, qPrintable(key + QStringLiteral(" is not in the help's list of keys")));
    }
    auto* hilfe = control<BitBtn>(t.f, "HilfeBtn");
    // The buttons describe themselves with their keys, to a screen reader too.
    QCOMPARE(hilfe->accessibleDescription(), quobel::describedWithKey(quobel::commandOf(quobel::CommandId::Hilfe)));
    QVERIFY(hilfe->accessibleDescription().endsWith(QStringLiteral("; Taste F1")));
    QVERIFY(control<BitBtn>(t.f, "NeuBitBtn")->accessibleDescription().endsWith(QStringLiteral("; Taste Strg+N")));
    QCOMPARE(control<ImageControl>(t.f, "Cent1")->toolTip(), QStringLiteral("1-Cent-Münze: Taste Strg+1"));
}

QTEST_MAIN(KeyboardAccessTest)
#include "tst_keyboardaccess.moc"
