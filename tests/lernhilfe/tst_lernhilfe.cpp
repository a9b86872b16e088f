// Guards the window "Lernhilfe": F2 and the context menus, the focus and the way Tab goes across its panels, the hand counted, counting up, the diagnosis after a check.

#include "app/trainerstate.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/storethread.h"
#include "money/denominations.h"
#include "money/moneytest.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QAbstractScrollArea>
#include <cmath>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QFocusFrame>
#include <QSet>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

using namespace quobel::test;
using quobel::LearningAid;
using quobel::LearningAidWindow;
using quobel::trainer;

namespace {

enum class Source { Hand, AmountDue, AmountGiven };

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList rowTexts(const QTableWidget* table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

// A key as the user types it: to whatever has the keyboard in the active window.
void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* active = QApplication::activeWindow();
    QVERIFY(active);
    QWidget* target = active->focusWidget() ? active->focusWidget() : active;
    QTest::keyClick(target, key, modifiers);
    settle();
}

// The pieces a row of pictures shows, as a screen reader names them.
QStringList pieceNames(const QWidget* row)
{
    QStringList names;
    for (const QLabel* picture : row->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        names << picture->accessibleName();
    return names;
}

QPoint centreOffset(const QWidget* w)
{
    return w->rect().center();
}

struct Window {
    FakePlatform platform;
    Forms forms;
    TMainForm& f;
    LearningAid& aid;

    Window() : f(*forms.main), aid(*quobel::test::additionOf<LearningAid>(*forms.main))
    {
        forms.show();
        f.activateWindow();
        QTRY_VERIFY(f.isActiveWindow());
    }

    // An exercise with these amounts, as if the generator had made it.
    void setExercise(double due, double given)
    {
        trainer.Rechnungsbetrag = due;
        trainer.KundeGibtBetrag = given;
    }

    LearningAidWindow& openWithF2()
    {
        typeKey(Qt::Key_F2);
        return *aid.window();
    }

    // Presses "Geld dem Kunden geben" and answers the box with its default button.
    std::shared_ptr<BoxAnswer> check()
    {
        auto box = answerNextModal(pressKey(Qt::Key_Return));
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
        settle();
        return box;
    }

    QWidget* sourceWidget(Source source) const
    {
        switch (source) {
        case Source::Hand:
            return control<ImageControl>(f, "Hand");
        case Source::AmountDue:
            return control<TextLabel>(f, "RechnungsbetragLabel");
        case Source::AmountGiven:
            return control<TextLabel>(f, "KundeGibtBetragLabel");
        }
        return nullptr;
    }
};

} // namespace

Q_DECLARE_METATYPE(Source)

class LernhilfeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void f2OpensBesideTheTrainerWithoutTakingTheKeyboard();
    void contextMenuOpensAndCloses_data();
    void contextMenuOpensAndCloses();
    void rightClickOnAPieceInTheHandStillTakesItOut();
    void mistakeIsDiagnosed();
    void rightCheckWithMorePiecesThanNeeded();
    void countingUpWithTheKeyboardAlone();
    void tabGoesAcrossThePanelsInReadingOrder();
    void noChangeDueHasNothingToCount();
    void newExerciseStartsTheAidAfresh();
    void aPieceMovedLeavesTheCountingAsItIs();
    void aLineIsAsTallAsItsTextAfterEveryChange();
    void carriedPieceCountsFromThePress();
    void everyControlHasAnAccessibleName();
    void checksAreKeptUnderTheLearnersName();
    void handAndRecordShowWithoutScrolling();
    void everyRecordRowIsAsTallAsItsCells();
    void followsTheTrainerAndLeavesItsPartsInSight();
    void focusFrameStaysOnItsControlWhileTheAidScrolls();

private:
    QTemporaryDir settings_;
};

void LernhilfeTest::initTestCase()
{
    // The learner chosen last is kept in the user's settings: this test's own, not the account's.
    useSettingsIn(settings_);
}

void LernhilfeTest::f2OpensBesideTheTrainerWithoutTakingTheKeyboard()
{
    Window w;
    QWidget* focus = QApplication::focusWidget();
    QCOMPARE(focus, static_cast<QWidget*>(control<BitBtn>(w.f, "PruefenBtn")));
    QVERIFY(!w.aid.window());  // nothing is made before it is asked for

    LearningAidWindow& aid = w.openWithF2();
    QVERIFY(aid.isVisible());
    QCOMPARE(aid.windowTitle(), QStringLiteral("Lernhilfe"));
    QVERIFY(w.f.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), focus);
    // Beside the trainer, at its top as far as the screen lets the aid's height, on the screen
    // of tests/offscreen.json (1920 wide).
    QCOMPARE(aid.frameGeometry().left(), w.f.frameGeometry().right() + 1);
    const QRect area = w.f.screen()->availableGeometry();
    QCOMPARE(aid.frameGeometry().top(), std::min(w.f.frameGeometry().top(), area.bottom() + 1 - aid.frameGeometry().height()));

    // Closed with F2 and opened again where the user left it.
    aid.move(aid.pos() + QPoint(-40, 30));
    const QPoint movedTo = aid.pos();
    typeKey(Qt::Key_F2);
    QVERIFY(!aid.isVisible());
    QVERIFY(w.f.isActiveWindow());
    typeKey(Qt::Key_F2);
    QVERIFY(aid.isVisible());
    QCOMPARE(aid.pos(), movedTo);
    QCOMPARE(QApplication::focusWidget(), focus);
}

void LernhilfeTest::contextMenuOpensAndCloses_data()
{
    QTest::addColumn<Source>("source");
    QTest::newRow("hand") << Source::Hand;
    QTest::newRow("amount due") << Source::AmountDue;
    QTest::newRow("amount given") << Source::AmountGiven;
}

void LernhilfeTest::contextMenuOpensAndCloses()
{
    QFETCH(Source, source);
    Window w;
    QWidget* widget = w.sourceWidget(source);

    for (const QString& caption : {QStringLiteral("Lernhilfe öffnen"), QStringLiteral("Lernhilfe schließen")}) {
        const bool wasOpen = w.aid.isOpen();
        // The menu runs a loop of its own: it is answered from there, as the user would.
        QStringList offered;
        QKeySequence key;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            poll.stop();
            for (QAction* action : menu->actions())
                offered << action->text();
            for (QAction* action : menu->actions())
                if (action->text() == caption) {
                    key = action->shortcut();
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    return;
                }
            menu->close();
        });
        poll.start();
        if (source == Source::Hand) {
            // In the hand the right button takes money out: its menu is the keyboard's.
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, widget->rect().center(), globalPointOf(widget));
            QApplication::sendEvent(widget, &menuKey);
        } else {
            mouseClickAt(&w.f, globalPointOf(widget), Qt::RightButton);
        }
        QTRY_VERIFY(!poll.isActive());
        settle();
        QCOMPARE(offered, (QStringList{caption, QStringLiteral("Tastatur zur Lernhilfe")}));
        QCOMPARE(key, QKeySequence(Qt::Key_F2));
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(w.aid.isOpen(), !wasOpen);
        QVERIFY(w.f.isActiveWindow());
    }
}

void LernhilfeTest::rightClickOnAPieceInTheHandStillTakesItOut()
{
    Window w;
    auto* cent50 = control<ImageControl>(w.f, "Cent50");
    QPointer<ImageControl> coin = dropPiece(w.f, cent50, centreOffset(cent50), w.f.mapToGlobal(QPoint(150, 560)));
    QVERIFY(coin);
    QCOMPARE(trainer.BetragInHand, 0.5);

    mouseClickAt(&w.f, globalPointOf(coin), Qt::RightButton);
    settle();
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!coin || !coin->isVisible());
    QCOMPARE(trainer.BetragInHand, 0.0);
    QVERIFY(!w.aid.isOpen());
}

void LernhilfeTest::mistakeIsDiagnosed()
{
    Window w;
    w.setExercise(9.78, 10.0);
    LearningAidWindow& aid = w.openWithF2();
    auto* rightMoney = control<QWidget>(aid, "rightMoney");
    auto* showMoneyButton = control<QPushButton>(aid, "showMoneyButton");
    QCOMPARE(control<QLabel>(aid, "exerciseLabel")->text(), QStringLiteral("Der Kunde muss 9,78 € zahlen und gibt dir 10 €."));
    QCOMPARE(control<QLabel>(aid, "handSum")->text(), QStringLiteral("Die Hand ist leer."));

    auto* cent2 = control<ImageControl>(w.f, "Cent2");
    // The learner gives the 2 cents and forgets the 20.
    QVERIFY(dropPiece(w.f, cent2, centreOffset(cent2), w.f.mapToGlobal(QPoint(150, 560))));
    QCOMPARE(itemTexts(control<QListWidget>(aid, "handList")), QStringList{QStringLiteral("1 × 2 Cent")});
    QCOMPARE(control<QLabel>(aid, "handSum")->text(), QStringLiteral("Summe: 0,02 €"));
    QCOMPARE(control<QLabel>(aid, "comparison")->text(), QString());  // not before it is asked for
    mouseClickAt(&aid, globalPointOf(control<QPushButton>(aid, "compareButton")));
    settle();
    QCOMPARE(control<QLabel>(aid, "comparison")->text(), QStringLiteral("Es fehlen noch 0,20 €."));
    QVERIFY(w.f.isActiveWindow() || aid.isActiveWindow());

    const auto box = w.check();
    QCOMPARE(box->text, QStringLiteral("Rückgeld ist FALSCH! 0,2 € zu wenig!"));

    const QStringList lines = control<QLabel>(aid, "diagnosis")->text().split(QLatin1Char('\n'));
    QCOMPARE(lines, (QStringList{
                        QStringLiteral("Letzte Prüfung: Der Kunde musste 9,78 € zahlen und gab 10 €; das Rückgeld war 0,22 €."),
                        QStringLiteral("Falsch: 0,20 € zu wenig."),
                        QStringLiteral("So wird es richtig: Lege 1 × 20 Cent dazu."),
                    }));
    // The day's record read from the store may come after the check and lay the table out
    // anew, with this check in it again.
    auto* recordTable = control<QTableWidget>(aid, "recordTable");
    QTRY_COMPARE(recordTable->rowCount(), 1);
    QTRY_VERIFY(recordTable->item(0, recordTable->columnCount() - 1));
    const QStringList row = rowTexts(recordTable, 0);
    QCOMPARE(row.mid(2), (QStringList{QStringLiteral("9,78 €"), QStringLiteral("10 €"),
                                      QStringLiteral("0,02 €: 1 × 2 Cent"), QStringLiteral("0,20 € zu wenig")}));
    QCOMPARE(row[1], QStringLiteral("1"));

    // The right money beside the learner's own, on request.
    QVERIFY(showMoneyButton->isEnabled());
    QVERIFY(!rightMoney->isVisible());
    mouseClickAt(&aid, globalPointOf(showMoneyButton));
    settle();
    QVERIFY(rightMoney->isVisible());
    QCOMPARE(control<QLabel>(aid, "rightMoneyCaption")->text(), QStringLiteral("Richtig (0,22 €):"));
    QCOMPARE(pieceNames(control<QWidget>(aid, "rightMoneyPieces")),
             (QStringList{QStringLiteral("20 Cent"), QStringLiteral("2 Cent")}));
    QCOMPARE(control<QLabel>(aid, "handMoneyCaption")->text(), QStringLiteral("Deine Hand (0,02 €):"));
    QCOMPARE(pieceNames(control<QWidget>(aid, "handMoneyPieces")), QStringList{QStringLiteral("2 Cent")});
    // With the keyboard on the button, toggled off and on: its focus frame stays around it
    // while the pieces come and go below.
    aid.takeFocus();
    QTRY_VERIFY(aid.isActiveWindow());
    showMoneyButton->setFocus(Qt::TabFocusReason);
    const auto frameOnButton = [&] {
        const QRect button(showMoneyButton->mapToGlobal(QPoint(0, 0)), showMoneyButton->size());
        for (const QFocusFrame* frame : aid.findChildren<QFocusFrame*>()) {
            const QRect drawn(frame->mapToGlobal(QPoint(0, 0)), frame->size());
            if (frame->isVisible() && drawn.contains(button) && button.adjusted(-3, -3, 3, 3).contains(drawn))
                return true;
        }
        return false;
    };
    QTRY_VERIFY(frameOnButton());
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(showMoneyButton, Qt::Key_Space);
        settle();
        QTRY_VERIFY2(frameOnButton(), i == 0 ? "hidden" : "shown again");
    }
    QVERIFY(rightMoney->isVisible());

    // The next exercise has started: an empty hand, the comparison off again.
    QCOMPARE(control<QListWidget>(aid, "handList")->count(), 0);
    QVERIFY(!control<QPushButton>(aid, "compareButton")->isChecked());
    QCOMPARE(control<QLabel>(aid, "comparison")->text(), QString());
}

void LernhilfeTest::rightCheckWithMorePiecesThanNeeded()
{
    Window w;
    w.setExercise(0.30, 1.0);
    double hand = 0;
    for (int i = 0; i < 7; ++i) {
        putInHand(w.f, QStringLiteral("img%1_10C").arg(i + 1));
        hand = static_cast<double>(static_cast<long double>(hand) + 0.1L);
    }
    trainer.BetragInHand = hand;
    LearningAidWindow& aid = w.openWithF2();
    QCOMPARE(itemTexts(control<QListWidget>(aid, "handList")), QStringList{QStringLiteral("7 × 10 Cent")});
    QCOMPARE(control<QLabel>(aid, "handSum")->text(), QStringLiteral("Summe: 0,70 €"));

    const auto box = w.check();
    QCOMPARE(box->title, QStringLiteral("Information"));
    QCOMPARE(control<QLabel>(aid, "diagnosis")->text().split(QLatin1Char('\n')).last(),
             QStringLiteral("Richtig! Mit weniger Stücken: 50 Cent + 20 Cent statt 7 × 10 Cent"));
    QVERIFY(!control<QPushButton>(aid, "showMoneyButton")->isEnabled());  // only after a mistake
    // Also once the day's record read from the store has laid the table out anew.
    QTRY_COMPARE(rowTexts(control<QTableWidget>(aid, "recordTable"), 0).last(), QStringLiteral("Richtig"));
}

void LernhilfeTest::countingUpWithTheKeyboardAlone()
{
    Window w;
    w.setExercise(9.78, 10.0);
    LearningAidWindow& aid = w.openWithF2();
    auto* countingSteps = control<QListWidget>(aid, "countingSteps");
    QCOMPARE(itemTexts(countingSteps), QStringList{QStringLiteral("Start: 9,78 €")});

    // Shift+F2 takes the keyboard to the aid; Tab reaches "Nächster Schritt".
    typeKey(Qt::Key_F2, Qt::ShiftModifier);
    QTRY_VERIFY(aid.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<QPushButton>(aid, "compareButton")));
    typeKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<QPushButton>(aid, "nextStepButton")));
    typeKey(Qt::Key_Space);
    QCOMPARE(itemTexts(countingSteps),
             (QStringList{QStringLiteral("Start: 9,78 €"), QStringLiteral("+ 2 Cent → 9,80 €")}));
    typeKey(Qt::Key_Space);
    QCOMPARE(itemTexts(countingSteps),
             (QStringList{QStringLiteral("Start: 9,78 €"), QStringLiteral("+ 2 Cent → 9,80 €"),
                          QStringLiteral("+ 20 Cent → 10 €"), QStringLiteral("Rückgeld: 0,22 € = 20 Cent + 2 Cent")}));
    QVERIFY(!control<QPushButton>(aid, "nextStepButton")->isEnabled());

    // Shift+F2 again: back to the trainer, whose focus is where it was.
    typeKey(Qt::Key_F2, Qt::ShiftModifier);
    QTRY_VERIFY(w.f.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<BitBtn>(w.f, "PruefenBtn")));

    // Escape in the aid closes it and gives the keyboard back.
    typeKey(Qt::Key_F2, Qt::ShiftModifier);
    QTRY_VERIFY(aid.isActiveWindow());
    typeKey(Qt::Key_Escape);
    QVERIFY(!aid.isVisible());
    QTRY_VERIFY(w.f.isActiveWindow());
}

void LernhilfeTest::tabGoesAcrossThePanelsInReadingOrder()
{
    Window w;
    w.setExercise(9.78, 10.0);
    LearningAidWindow& aid = w.openWithF2();
    typeKey(Qt::Key_F2, Qt::ShiftModifier);
    QTRY_VERIFY(aid.isActiveWindow());
    // The buttons of the hand and of the counting before their lists, "Zeig mir das richtige
    // Geld" (passed over until a mistake) before the record; after the practice row the
    // scrolling column itself, and round to who practises.
    const QStringList order{QStringLiteral("compareButton"),       QStringLiteral("nextStepButton"),
                            QStringLiteral("handList"),            QStringLiteral("countingSteps"),
                            QStringLiteral("recordTable"),         QStringLiteral("saveRecordButton"),
                            QStringLiteral("worksheetCount"),      QStringLiteral("worksheetLevel"),
                            QStringLiteral("largePrint"),          QStringLiteral("worksheetSource"),
                            QStringLiteral("saveWorksheetButton"), QStringLiteral("savePlayMoneyButton"),
                            QStringLiteral("teacherButton"),       QStringLiteral("hardOnesBox"),
                            QStringLiteral("roundsUpBox"),         QStringLiteral("timedRoundButton"),
                            QStringLiteral("scroll"),              QStringLiteral("learnerBox"),
                            QStringLiteral("newLearnerButton")};
    const auto goThrough = [](Qt::KeyboardModifiers modifiers) {
        QStringList reached{QApplication::focusWidget()->objectName()};
        for (int step = 0; step < 40; ++step) {
            typeKey(Qt::Key_Tab, modifiers);
            if (QApplication::focusWidget()->objectName() == reached.first())
                break;
            reached << QApplication::focusWidget()->objectName();
        }
        return reached;
    };
    QCOMPARE(goThrough(Qt::NoModifier), order);
    QStringList back = order;
    std::reverse(back.begin() + 1, back.end());
    QCOMPARE(goThrough(Qt::ShiftModifier), back);
}

void LernhilfeTest::noChangeDueHasNothingToCount()
{
    Window w;
    w.setExercise(10.0, 10.0);
    LearningAidWindow& aid = w.openWithF2();
    QCOMPARE(control<QLabel>(aid, "countingIntro")->text(), QStringLiteral("Der Kunde gibt genau 10 €. Es gibt kein Rückgeld."));
    QVERIFY(!control<QPushButton>(aid, "nextStepButton")->isEnabled());
    mouseClickAt(&aid, globalPointOf(control<QPushButton>(aid, "compareButton")));
    settle();
    QCOMPARE(control<QLabel>(aid, "comparison")->text(), QStringLiteral("Genau das Rückgeld."));
}

void LernhilfeTest::newExerciseStartsTheAidAfresh()
{
    Window w;
    w.setExercise(4.2, 10.0);
    LearningAidWindow& aid = w.openWithF2();
    auto* countingSteps = control<QListWidget>(aid, "countingSteps");
    mouseClickAt(&aid, globalPointOf(control<QPushButton>(aid, "compareButton")));
    mouseClickAt(&aid, globalPointOf(control<QPushButton>(aid, "nextStepButton")));
    settle();
    QCOMPARE(countingSteps->count(), 2);
    QCOMPARE(control<QLabel>(aid, "comparison")->text(), QStringLiteral("Es fehlen noch 5,80 €."));

    mouseClickAt(&w.f, globalPointOf(control<BitBtn>(w.f, "NeuBitBtn")));
    settle();
    QVERIFY(!control<QPushButton>(aid, "compareButton")->isChecked());
    QCOMPARE(control<QLabel>(aid, "comparison")->text(), QString());
    QCOMPARE(countingSteps->count(), 1);
    // Whole euros without cents, as the trainer writes them ("9 €", "9,05 €").
    const long long cents = std::llround(trainer.Rechnungsbetrag * 100);
    const QString due = cents % 100 == 0 ? QString::number(cents / 100)
                                         : QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    QCOMPARE(itemTexts(countingSteps).first(), QStringLiteral("Start: ") + due + QStringLiteral(" €"));
}

void LernhilfeTest::aPieceMovedLeavesTheCountingAsItIs()
{
    Window w;
    w.setExercise(9.78, 10.0);
    LearningAidWindow& aid = w.openWithF2();
    auto* countingSteps = control<QListWidget>(aid, "countingSteps");
    mouseClickAt(&aid, globalPointOf(control<QPushButton>(aid, "nextStepButton")));
    settle();
    const QStringList counted{QStringLiteral("Start: 9,78 €"), QStringLiteral("+ 2 Cent → 9,80 €")};
    QCOMPARE(itemTexts(countingSteps), counted);

    // The aid is brought up to date at every piece; the counting has not changed and is not
    // made anew (which lays the list out and paints it again).
    QSignalSpy removed(countingSteps->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(countingSteps->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(countingSteps->model(), &QAbstractItemModel::modelReset);
    auto* cent2 = control<ImageControl>(w.f, "Cent2");
    QVERIFY(dropPiece(w.f, cent2, centreOffset(cent2), w.f.mapToGlobal(QPoint(150, 560))));
    QCOMPARE(itemTexts(control<QListWidget>(aid, "handList")), QStringList{QStringLiteral("1 × 2 Cent")});
    QCOMPARE(itemTexts(countingSteps), counted);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(reset.count(), 0);

    // The next step still comes, and a changed counting is shown whole.
    mouseClickAt(&aid, globalPointOf(control<QPushButton>(aid, "nextStepButton")));
    settle();
    QCOMPARE(itemTexts(countingSteps),
             (QStringList{QStringLiteral("Start: 9,78 €"), QStringLiteral("+ 2 Cent → 9,80 €"),
                          QStringLiteral("+ 20 Cent → 10 €"), QStringLiteral("Rückgeld: 0,22 € = 20 Cent + 2 Cent")}));
}

void LernhilfeTest::aLineIsAsTallAsItsTextAfterEveryChange()
{
    Window w;
    w.setExercise(9.78, 10.0);
    LearningAidWindow& aid = w.openWithF2();
    settle();
    // At least as high as a label of the same text measures it fresh: a height kept from the
    // text before must not cut off the lines that came with the check.
    const auto freshHeight = [&aid] {
        QLabel fresh;
        fresh.setFont(control<QLabel>(aid, "diagnosis")->font());
        fresh.setWordWrap(true);
        fresh.setTextInteractionFlags(control<QLabel>(aid, "diagnosis")->textInteractionFlags());
        fresh.setText(control<QLabel>(aid, "diagnosis")->text());
        return fresh.heightForWidth(control<QLabel>(aid, "diagnosis")->width());
    };
    const auto isWhole = [&aid](int height) {
        const QLabel* diagnosis = control<QLabel>(aid, "diagnosis");
        return diagnosis->heightForWidth(diagnosis->width()) >= height && diagnosis->height() >= height;
    };
    const int oneLine = freshHeight();
    QVERIFY(isWhole(oneLine));

    auto* cent2 = control<ImageControl>(w.f, "Cent2");
    QVERIFY(dropPiece(w.f, cent2, centreOffset(cent2), w.f.mapToGlobal(QPoint(150, 560))));
    w.check();
    settle();
    QCOMPARE(control<QLabel>(aid, "diagnosis")->text().count(QLatin1Char('\n')), 2);
    const int threeLines = freshHeight();
    QVERIFY(isWhole(threeLines));
    QVERIFY(threeLines > oneLine);
    QCOMPARE(control<QLabel>(aid, "diagnosis")->heightForWidth(control<QLabel>(aid, "diagnosis")->width()), threeLines);
    const QPoint record = control<QTableWidget>(aid, "recordTable")->mapTo(&aid, QPoint());

    // Another learner: the diagnosis is gone; its room stays, so that nothing below it moves
    // (and the window is not laid out and painted anew for it) when the next check brings
    // its lines back.
    w.aid.chooseNewLearner(QStringLiteral("Mia"), &aid);
    settle();
    QTRY_COMPARE(control<QLabel>(aid, "diagnosis")->text(), QStringLiteral("Noch keine Prüfung. Prüfe mit „Geld dem Kunden geben“."));
    QVERIFY(isWhole(freshHeight()));
    QCOMPARE(control<QLabel>(aid, "diagnosis")->height(), threeLines);
    QCOMPARE(control<QTableWidget>(aid, "recordTable")->mapTo(&aid, QPoint()), record);
}

void LernhilfeTest::carriedPieceCountsFromThePress()
{
    Window w;
    w.setExercise(9.5, 10.0);
    LearningAidWindow& aid = w.openWithF2();
    auto* handList = control<QListWidget>(aid, "handList");
    FastPauses fast(w.f);

    auto* cent20 = control<ImageControl>(w.f, "Cent20");
    const QPoint press = globalPointOf(cent20);
    mousePressAt(&w.f, press);
    const QPoint release = w.f.mapToGlobal(QPoint(200, 560));
    movePath(&w.f, press, release);
    settle();
    QVERIFY(trainer.SchiebenAktiv);
    QVERIFY(handPictures(w.f).isEmpty());
    // Counted from the press on, as the trainer's hand total counts it.
    QCOMPARE(control<TextLabel>(w.f, "BetragInHandLabel")->caption(), QStringLiteral("0,2 €"));
    QCOMPARE(itemTexts(handList), QStringList{QStringLiteral("1 × 20 Cent")});

    mouseReleaseAt(&w.f, release);
    settle();
    QCOMPARE(handPictures(w.f).size(), 1);
    QCOMPARE(itemTexts(handList), QStringList{QStringLiteral("1 × 20 Cent")});
    QCOMPARE(control<QLabel>(aid, "handSum")->text(), QStringLiteral("Summe: 0,20 €"));

    // A second piece of the same kind is counted with the first.
    QVERIFY(dropPiece(w.f, cent20, centreOffset(cent20), w.f.mapToGlobal(QPoint(300, 560))));
    QCOMPARE(itemTexts(handList), QStringList{QStringLiteral("2 × 20 Cent")});
}

void LernhilfeTest::everyControlHasAnAccessibleName()
{
    Window w;
    LearningAidWindow& aid = w.openWithF2();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&aid);
    QVERIFY(window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Lernhilfe"));
    int focusable = 0;
    for (QWidget* widget : aid.findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(&aid) || widget->focusProxy())
            continue;
        // The inner viewports and editors take their name from the control they belong to.
        if (qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) || widget->inherits("QLineEdit"))
            continue;
        ++focusable;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY2(iface && !iface->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
    }
    QVERIFY(focusable >= 8);
}

void LernhilfeTest::checksAreKeptUnderTheLearnersName()
{
    Window w;
    w.setExercise(9.78, 10.0);
    LearningAidWindow& aid = w.openWithF2();
    auto* learnerBox = control<QComboBox>(aid, "learnerBox");
    QCOMPARE(learnerBox->currentText(), QStringLiteral("ohne Namen"));

    // A new name, typed into the box the button opens.
    answerNextModal([](QWidget* modal) {
        // The box opens with the keyboard in its line for the name.
        auto* edit = qobject_cast<QLineEdit*>(modal->focusWidget());
        if (!edit) {
            modal->close();
            return;
        }
        // QTest types ASCII only; the umlaut comes as a key with its text, as a keyboard sends it.
        QTest::keyClicks(edit, QStringLiteral("J"));
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Udiaeresis, QStringLiteral("ü"), Qt::NoModifier);
        QTest::keyClicks(edit, QStringLiteral("rgen"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    mouseClickAt(&aid, globalPointOf(control<QPushButton>(aid, "newLearnerButton")));
    settle();
    QTRY_COMPARE(learnerBox->currentText(), QStringLiteral("Jürgen"));
    QCOMPARE(w.aid.learner(), QStringLiteral("Jürgen"));

    auto* cent2 = control<ImageControl>(w.f, "Cent2");
    QVERIFY(dropPiece(w.f, cent2, centreOffset(cent2), w.f.mapToGlobal(QPoint(150, 560))));
    const auto box = w.check();
    QCOMPARE(box->text, QStringLiteral("Rückgeld ist FALSCH! 0,2 € zu wenig!"));
    w.aid.keeper().tried().waitForFinished();

    // In the file, as the next start of the program reads it: under the name, with the
    // verdict and difference the learner was told.
    quobel::PracticeStore store;
    quobel::StoreLocation at;
    at.file = w.forms.data->filePath(QStringLiteral("uebungen.sqlite"));
    QVERIFY(store.open(at).ok());
    QCOMPARE(*store.learners(), (QStringList{QStringLiteral("Jürgen")}));
    const auto kept = store.checks(QStringLiteral("Jürgen"));
    QVERIFY(kept);
    QCOMPARE(kept->size(), 1u);
    const quobel::CheckRecord& r = kept->front().record;
    QVERIFY(r.verdict == quobel::Verdict::TooLittle);
    QCOMPARE(r.difference, 20);
    QCOMPARE(r.due, 978);
    QCOMPARE(r.given, 1000);
    QCOMPARE(QString::fromStdString(quobel::piecesText(r.pieces, quobel::CountStyle::Always)), QStringLiteral("1 × 2 Cent"));

    // Back to "ohne Namen": the record shows that learner's day, which has no check.
    learnerBox->setFocus();
    QTest::keyClick(learnerBox, Qt::Key_Home);
    QTest::keyClick(learnerBox, Qt::Key_Return);
    settle();
    QCOMPARE(w.aid.learner(), QString());
    QCOMPARE(control<QTableWidget>(aid, "recordTable")->rowCount(), 0);
}

void LernhilfeTest::handAndRecordShowWithoutScrolling()
{
    Window w;
    w.setExercise(123.45, 200.0);
    // Ten kinds in the hand.
    const QStringList tags{QStringLiteral("_1C"),  QStringLiteral("_2C"), QStringLiteral("_5C"), QStringLiteral("_10C"),
                           QStringLiteral("_20C"), QStringLiteral("_50C"), QStringLiteral("_1E"), QStringLiteral("_2E"),
                           QStringLiteral("_5E"),  QStringLiteral("_10E")};
    double total = 0;
    for (int i = 0; i < tags.size(); ++i) {
        putInHand(w.f, QStringLiteral("img%1").arg(i + 1) + tags[i]);
        total += quobel::Geldstuecke[static_cast<std::size_t>(i)].Wert;
    }
    trainer.BetragInHand = total;
    LearningAidWindow& aid = w.openWithF2();
    auto* recordTable = control<QTableWidget>(aid, "recordTable");
    auto* handList = control<QListWidget>(aid, "handList");
    settle();
    QCOMPARE(handList->count(), 10);
    const QRect view = handList->viewport()->rect();
    for (int i = 0; i < handList->count(); ++i)
        QVERIFY2(view.contains(handList->visualItemRect(handList->item(i))), qPrintable(handList->item(i)->text()));
    QCOMPARE(handList->verticalScrollBar()->maximum(), 0);
    // Each line whole: its picture and all of its text ("1 × 50 Cent" beside "1 × 5 €").
    for (int i = 0; i < handList->count(); ++i) {
        const QListWidgetItem* item = handList->item(i);
        QVERIFY2(handList->visualItemRect(item).width()
                     >= handList->iconSize().width() + handList->fontMetrics().horizontalAdvance(item->text()),
                 qPrintable(item->text()));
    }

    // The check of that long hand: its row shows every column up to "Ergebnis".
    w.check();
    settle();
    QCOMPARE(recordTable->rowCount(), 1);
    QCOMPARE(recordTable->horizontalHeaderItem(5)->text(), QStringLiteral("Ergebnis"));
    QCOMPARE(recordTable->horizontalScrollBar()->maximum(), 0);
    const int end = recordTable->columnViewportPosition(5) + recordTable->columnWidth(5);
    QVERIFY2(end <= recordTable->viewport()->width(), qPrintable(QString::number(end)));
    const QString result = recordTable->item(0, 5)->text();
    QVERIFY(recordTable->columnWidth(5) >= recordTable->fontMetrics().horizontalAdvance(result));
}

void LernhilfeTest::everyRecordRowIsAsTallAsItsCells()
{
    Window w;
    w.setExercise(9.78, 10.0);
    LearningAidWindow& aid = w.openWithF2();
    // Rows of one line around one whose ten kinds of pieces wrap in the hand's column.
    const QStringList tags{QStringLiteral("_1C"),  QStringLiteral("_2C"), QStringLiteral("_5C"), QStringLiteral("_10C"),
                           QStringLiteral("_20C"), QStringLiteral("_50C"), QStringLiteral("_1E"), QStringLiteral("_2E"),
                           QStringLiteral("_5E"),  QStringLiteral("_10E")};
    constexpr int kChecks = 4;
    constexpr int kLongHand = 2;
    for (int n = 0; n < kChecks; ++n) {
        w.setExercise(123.45, 200.0);
        if (n == kLongHand) {
            double total = 0;
            for (int i = 0; i < tags.size(); ++i) {
                putInHand(w.f, QStringLiteral("img%1").arg(i + 1) + tags[i]);
                total += quobel::Geldstuecke[static_cast<std::size_t>(i)].Wert;
            }
            trainer.BetragInHand = total;
        }
        w.check();
        settle();
    }
    QTableWidget* table = control<QTableWidget>(aid, "recordTable");
    QCOMPARE(table->rowCount(), kChecks);
    QCOMPARE(rowTexts(table, kChecks - 1).mid(2, 2), (QStringList{QStringLiteral("123,45 €"), QStringLiteral("200 €")}));
    QVERIFY2(table->item(kLongHand, 4)->text().count(QLatin1Char('+')) == 9, qPrintable(table->item(kLongHand, 4)->text()));
    QVERIFY(table->rowHeight(kLongHand) > table->rowHeight(0));
    // As high as the table measures each row itself.
    QList<int> heights;
    for (int row = 0; row < kChecks; ++row)
        heights << table->rowHeight(row);
    table->resizeRowsToContents();
    for (int row = 0; row < kChecks; ++row)
        QVERIFY2(heights[row] == table->rowHeight(row), qPrintable(rowTexts(table, row).join(QLatin1Char('|'))));
}

void LernhilfeTest::followsTheTrainerAndLeavesItsPartsInSight()
{
    Window w;
    LearningAidWindow& aid = w.openWithF2();
    QCOMPARE(aid.frameGeometry().left(), w.f.frameGeometry().right() + 1);

    // The trainer moves: the aid goes with it.
    w.f.move(w.f.pos() + QPoint(-150, 40));
    QTRY_COMPARE(aid.frameGeometry().left(), w.f.frameGeometry().right() + 1);
    // At the trainer's top, as far as the screen lets the aid's height.
    const QRect area = w.f.screen()->availableGeometry();
    QCOMPARE(aid.frameGeometry().top(), std::min(w.f.frameGeometry().top(), area.bottom() + 1 - aid.frameGeometry().height()));
    if (qEnvironmentVariableIsSet("QUOBEL_AID_PICTURE"))
        aid.grab().save(qEnvironmentVariable("QUOBEL_AID_PICTURE"));

    // Maximised: over the trainer, but none of what the learner works with is covered.
    w.f.showMaximized();
    QTRY_VERIFY(w.f.isMaximized() && control<QTextEdit>(w.f, "RichEdit1")->isVisible());
    QCOMPARE(w.f.snapshot().keepInSight.size(), 7);  // the help panel, the amounts, the hand, the button, the tray, the logo
    // The window manager maximises in steps; the aid follows once the trainer stands still.
    const auto covered = [&] {
        QStringList parts;
        for (const QRect& part : w.f.snapshot().keepInSight)
            if (aid.frameGeometry().intersects(part))
                parts << QStringLiteral("%1,%2 %3×%4").arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height());
        return parts.join(QStringLiteral(", "));
    };
    QTRY_COMPARE(covered(), QString());
    QVERIFY(aid.frameGeometry().top() > w.f.frameGeometry().top());
    QVERIFY(aid.isVisible());
    QVERIFY(w.f.screen()->availableGeometry().contains(aid.frameGeometry()));

    // Restored: beside it again.
    w.f.showNormal();
    QTRY_COMPARE(aid.frameGeometry().left(), w.f.frameGeometry().right() + 1);
}

void LernhilfeTest::focusFrameStaysOnItsControlWhileTheAidScrolls()
{
    Window w;
    LearningAidWindow& aid = w.openWithF2();
    // As small as a low screen leaves it: everything scrolls.
    aid.resize(330, 260);
    auto* scroll = aid.findChild<QScrollArea*>(QStringLiteral("scroll"));
    QVERIFY(scroll);
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    aid.takeFocus();
    QTRY_VERIFY(aid.isActiveWindow());
    // The frame around the control with the focus, or on its edge: never beside it.
    const auto frameOnFocus = [&]() -> QString {
        QWidget* focus = QApplication::focusWidget();
        const QRect control(focus->mapToGlobal(QPoint(0, 0)), focus->size());
        int shown = 0;
        for (const QFocusFrame* frame : aid.findChildren<QFocusFrame*>()) {
            if (!frame->isVisible())
                continue;
            ++shown;
            const QRect drawn(frame->mapToGlobal(QPoint(0, 0)), frame->size());
            if (!drawn.contains(control) || !control.adjusted(-3, -3, 3, 3).contains(drawn))
                return QStringLiteral("%1: frame at %2,%3, control at %4,%5")
                    .arg(focus->objectName()).arg(drawn.x()).arg(drawn.y()).arg(control.x()).arg(control.y());
        }
        // A control scrolled into sight has its frame.
        const QRect view(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
        if (shown == 0 && view.contains(control))
            return QStringLiteral("%1: no frame").arg(focus->objectName());
        return QString();
    };
    QSet<QWidget*> seen;
    for (int step = 0; step < 40 && !seen.contains(QApplication::focusWidget()); ++step) {
        seen.insert(QApplication::focusWidget());
        QTRY_COMPARE(frameOnFocus(), QString());
        // Scrolled by its bar, up and back down, with the keyboard where it is.
        QScrollBar* bar = scroll->verticalScrollBar();
        const int at = bar->value();
        bar->setValue(at > 40 ? at - 40 : at + 40);
        QTRY_COMPARE(frameOnFocus(), QString());
        bar->setValue(at);
        QTRY_COMPARE(frameOnFocus(), QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
    }
    QVERIFY(seen.size() > 10);
}

QTEST_MAIN(LernhilfeTest)
#include "tst_lernhilfe.moc"
