// Guards what the learning aid says to a screen reader and to reading aloud as it is worked by the keys alone: each control's name with its value, each change said once and whole, keys that do nothing here saying why.

// The recording bridge below is linked in as a static plugin.
#define QT_STATICPLUGIN

#include "app/trainerstate.h"
#include "components/announcer.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "money/denominations.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QAccessibleBridge>
#include <QAccessibleBridgePlugin>
#include <QApplication>
#include <QComboBox>
#include <QFocusFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtPlugin>

using namespace quobel::test;
using quobel::Announcer;
using quobel::LearningAid;
using quobel::LearningAidWindow;
using quobel::trainer;

namespace {

// What has happened before the keys are pressed.
enum class Before {
    Nothing,
    // 2 cents given where 22 were due, and the box answered.
    WrongCheck,
    // "Anna" typed as a new name: she practises, "ohne Namen" stands above her.
    Anna,
};

using Keys = QList<QKeyCombination>;

// The name of every object a screen reader is told has the focus, in order: the last one is
// what it reads.
QStringList focused;

class RecordingBridge : public QAccessibleBridge {
public:
    void setRootObject(QAccessibleInterface*) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override
    {
        if (event->type() != QAccessible::Focus)
            return;
        QAccessibleInterface* accessible = event->accessibleInterface();
        focused << (accessible ? accessible->text(QAccessible::Name) : QString());
    }
};

// Qt keeps its bridges for the life of the process and never frees them.
RecordingBridge* recordingBridge = nullptr;

// A key as the user types it: to whatever has the keyboard in the active window.
void typeKey(QKeyCombination key)
{
    QWidget* active = QApplication::activeWindow();
    QVERIFY(active);
    QWidget* target = active->focusWidget() ? active->focusWidget() : active;
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
    settle();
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
        // 9,78 € due, 10 € given: 22 cents of change.
        trainer.Rechnungsbetrag = 9.78;
        trainer.KundeGibtBetrag = 10.0;
    }

    LearningAidWindow& openWithF2()
    {
        typeKey(Qt::Key_F2);
        if (!aid.window())
            qFatal("F2 made no learning aid");
        return *aid.window();
    }

    void wrongCheck()
    {
        typeKey(Qt::CTRL | Qt::Key_2);
        const auto box = answerNextModal(pressKey(Qt::Key_Return));
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
        settle();
        QTRY_VERIFY(aid.lastCheck().has_value());
        QTRY_VERIFY(box->answered);
        // The trainer has the keyboard back once the box is gone (a desktop gives it back by
        // itself; the offscreen platform is asked to).
        QTRY_VERIFY(!QApplication::activeModalWidget());
        f.activateWindow();
        QTRY_VERIFY(f.isActiveWindow());
    }
};

} // namespace

// Qt hands every accessibility event to the bridges it finds among the plugins, also where the
// platform has no screen reader attached, as offscreen.
class RecordingBridgePlugin : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "tst_lernhilfe_speech.json")

public:
    QAccessibleBridge* create(const QString&) override
    {
        if (!recordingBridge)
            recordingBridge = new RecordingBridge;
        return recordingBridge;
    }
};

Q_IMPORT_PLUGIN(RecordingBridgePlugin)

Q_DECLARE_METATYPE(Before)

class LernhilfeSpeechTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void eachKeyIsHeardOnceAndWhole_data();
    void eachKeyIsHeardOnceAndWhole();
    void theNextExerciseIsNotComparedWithTheLastChange();
    void comboBoxesAreReadWithTheirChoice_data();
    void comboBoxesAreReadWithTheirChoice();
    void aListIsReadByItsItemAsItGetsTheKeyboard();
    void focusFrameStaysOnItsControlAfterTheRightMoneyIsShown();

private:
    QTemporaryDir settings_;
};

void LernhilfeSpeechTest::initTestCase()
{
    useSettingsIn(settings_);
}

void LernhilfeSpeechTest::eachKeyIsHeardOnceAndWhole_data()
{
    QTest::addColumn<Before>("before");
    // The control of the aid that has the keyboard; none: the keyboard stays in the trainer.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("compare");
    QTest::addColumn<Keys>("keys");
    // The one line the screen reader is given, amounts as a cashier says them.
    QTest::addColumn<QString>("heard");

    const QString onlyInTrainer = QStringLiteral("%1, „%2“, geht nur im Trainer. Umschalt+F2 bringt die Tastatur dorthin.");
    QTest::newRow("F2 opens the aid, the keyboard stays")
        << Before::Nothing << QString() << false << Keys{}
        << QStringLiteral("Die Lernhilfe ist offen. Die Tastatur bleibt im Trainer bei „Geld dem Kunden geben“; "
                          "Umschalt+F2 bringt sie in die Lernhilfe.");
    QTest::newRow("F2 closes it") << Before::Nothing << QString() << false << Keys{Qt::Key_F2}
                                  << QStringLiteral("Die Lernhilfe ist geschlossen.");
    QTest::newRow("Escape in the aid closes it") << Before::Nothing << QStringLiteral("compareButton") << false
                                                 << Keys{Qt::Key_Escape} << QStringLiteral("Die Lernhilfe ist geschlossen.");
    QTest::newRow("Vergleichen ticked") << Before::Nothing << QStringLiteral("compareButton") << false << Keys{Qt::Key_Space}
                                        << QStringLiteral("Es fehlen noch 22 Cent.");
    QTest::newRow("a piece key in the aid with Vergleichen: the piece, the total, then the comparison")
        << Before::Nothing << QStringLiteral("compareButton") << true << Keys{Qt::CTRL | Qt::Key_2}
        << QStringLiteral("2-Cent-Münze dazu. In deiner Kassierer-Hand liegen: 2 Cent. Es fehlen noch 20 Cent.");
    QTest::newRow("a piece key in the trainer with Vergleichen")
        << Before::Nothing << QString() << true << Keys{Qt::CTRL | Qt::Key_1}
        << QStringLiteral("1-Cent-Münze dazu. In deiner Kassierer-Hand liegen: ein Cent. Es fehlen noch 21 Cent.");
    QTest::newRow("a note too many with Vergleichen")
        << Before::Nothing << QStringLiteral("compareButton") << true << Keys{Qt::ALT | Qt::Key_1}
        << QStringLiteral("5-Euro-Schein dazu. In deiner Kassierer-Hand liegen: 5 Euro. 4 Euro 78 zu viel.");
    QTest::newRow("Ctrl+Minus with Vergleichen")
        << Before::Nothing << QStringLiteral("compareButton") << true << Keys{Qt::CTRL | Qt::Key_2, Qt::CTRL | Qt::Key_Minus}
        << QStringLiteral("2-Cent-Münze heraus. In deiner Kassierer-Hand liegen: 0 Euro. Es fehlen noch 22 Cent.");
    QTest::newRow("Wer übt? Up to ohne Namen, not the diagnosis again")
        << Before::Anna << QStringLiteral("learnerBox") << false << Keys{Qt::Key_Up} << QStringLiteral("Wer übt? ohne Namen");
    QTest::newRow("Wer übt? Up at the top after a check")
        << Before::WrongCheck << QStringLiteral("learnerBox") << false << Keys{Qt::Key_Up}
        << QStringLiteral("Wer übt? ohne Namen, der einzige Eintrag.");
    QTest::newRow("Level Down") << Before::Nothing << QStringLiteral("worksheetLevel") << false << Keys{Qt::Key_Down}
                                << QStringLiteral("Level des Arbeitsblatts: Beträge bis 50 Euro");
    QTest::newRow("Level Up at the first")
        << Before::Nothing << QStringLiteral("worksheetLevel") << false << Keys{Qt::Key_Up}
        << QStringLiteral("Level des Arbeitsblatts: Beträge bis 10 Euro, der erste Eintrag.");
    QTest::newRow("Aufgaben Down") << Before::Nothing << QStringLiteral("worksheetSource") << false << Keys{Qt::Key_Down}
                                   << QStringLiteral("Woher die Aufgaben kommen: Aufgaben aus meinen Fehlern");
    QTest::newRow("Zeig mir das richtige Geld: the pieces and the hand")
        << Before::WrongCheck << QStringLiteral("showMoneyButton") << false << Keys{Qt::Key_Space}
        << QStringLiteral("Richtig: 22 Cent, das sind 1 mal 20 Cent, 1 mal 2 Cent. Deine Hand: 2 Cent, das sind 1 mal 2 Cent.");
    QTest::newRow("the last Nächster Schritt: the step and the change")
        << Before::Nothing << QStringLiteral("nextStepButton") << false << Keys{Qt::Key_Space, Qt::Key_Space}
        << QStringLiteral("Plus 20 Cent, macht 10 Euro. Rückgeld: 22 Cent, das sind 20 Cent + 2 Cent");
    QTest::newRow("a worksheet from mistakes where there are none")
        << Before::Nothing << QStringLiteral("worksheetSource") << false << Keys{Qt::Key_Down, Qt::Key_Tab, Qt::Key_Space}
        << QStringLiteral("ohne Namen hat noch keine Fehler gemacht. Es gibt kein Arbeitsblatt aus Fehlern.");
    QTest::newRow("Ctrl+E in the aid") << Before::Nothing << QStringLiteral("compareButton") << false
                                       << Keys{Qt::CTRL | Qt::Key_E} << onlyInTrainer.arg(QStringLiteral("Strg+E"), QStringLiteral("Einstellung"));
    QTest::newRow("Ctrl+N in the aid") << Before::Nothing << QStringLiteral("learnerBox") << false
                                       << Keys{Qt::CTRL | Qt::Key_N} << onlyInTrainer.arg(QStringLiteral("Strg+N"), QStringLiteral("Neue Übung"));
    QTest::newRow("F1 in the aid") << Before::Nothing << QStringLiteral("handList") << false << Keys{Qt::Key_F1}
                                   << onlyInTrainer.arg(QStringLiteral("F1"), QStringLiteral("Hilfe"));
}

void LernhilfeSpeechTest::eachKeyIsHeardOnceAndWhole()
{
    QFETCH(Before, before);
    QFETCH(QString, focus);
    QFETCH(bool, compare);
    QFETCH(Keys, keys);
    QFETCH(QString, heard);

    Window w;
    if (before == Before::WrongCheck)
        w.wrongCheck();
    Announcer& announcer = w.f.announcer();
    QSignalSpy said(&announcer, &Announcer::said);
    LearningAidWindow& aid = w.openWithF2();
    if (before == Before::Anna) {
        w.aid.chooseNewLearner(QStringLiteral("Anna"), &aid);
        QTRY_COMPARE(control<QComboBox>(aid, "learnerBox")->currentText(), QStringLiteral("Anna"));
    }
    if (compare) {
        control<QPushButton>(aid, "compareButton")->setChecked(true);
        settle();
    }
    if (!focus.isEmpty()) {
        aid.takeFocus();
        QTRY_VERIFY(aid.isActiveWindow());
        auto* control = aid.findChild<QWidget*>(focus);
        QVERIFY(control);
        control->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), control);
    }
    // What was said before the last key is past.
    for (qsizetype i = 0; i + 1 < keys.size(); ++i)
        typeKey(keys[i]);
    if (!keys.isEmpty()) {
        QTRY_VERIFY(!said.isEmpty());
        settle(50);
        said.clear();
        typeKey(keys.last());
    }

    // Said once, as one line: a second line would cut the first short.
    QTRY_VERIFY(!said.isEmpty());
    settle(50);
    QStringList lines;
    for (const QList<QVariant>& line : said)
        lines << line.first().toString();
    QVERIFY2(lines.size() == 1, qPrintable(lines.join(QStringLiteral(" | "))));
    QCOMPARE(announcer.lastAnnouncement(), heard);
    QVERIFY2(!heard.contains(QStringLiteral("Letzte Prüfung")) && !lines.first().contains(QStringLiteral("Letzte Prüfung")),
             qPrintable(lines.first()));
}

void LernhilfeSpeechTest::theNextExerciseIsNotComparedWithTheLastChange()
{
    Window w;
    LearningAidWindow& aid = w.openWithF2();
    control<QPushButton>(aid, "compareButton")->setChecked(true);
    settle();
    Announcer& announcer = w.f.announcer();
    QSignalSpy said(&announcer, &Announcer::said);
    // The check empties the hand for the next exercise, whose amounts come with it: the
    // comparison with the change of the exercise before would be a wrong one.
    w.wrongCheck();
    QTRY_VERIFY(announcer.lastAnnouncement().contains(QStringLiteral("Neue Übung")));
    settle(50);
    const QString last = announcer.lastAnnouncement();
    QVERIFY2(!last.contains(QStringLiteral("Es fehlen")) && !last.contains(QStringLiteral("zu viel")), qPrintable(last));
    QVERIFY(!control<QPushButton>(aid, "compareButton")->isChecked());
}

void LernhilfeSpeechTest::comboBoxesAreReadWithTheirChoice_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::newRow("Wer übt?") << QStringLiteral("learnerBox") << QStringLiteral("Wer übt? ohne Namen");
    QTest::newRow("Level") << QStringLiteral("worksheetLevel") << QStringLiteral("Level des Arbeitsblatts: Beträge bis 10 €");
    QTest::newRow("Aufgaben, in its group") << QStringLiteral("worksheetSource") << QStringLiteral("Zufällige Aufgaben");
}

void LernhilfeSpeechTest::comboBoxesAreReadWithTheirChoice()
{
    QFETCH(QString, box);
    QFETCH(QString, name);
    Window w;
    LearningAidWindow& aid = w.openWithF2();
    auto* combo = aid.findChild<QComboBox*>(box);
    QVERIFY(combo);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    QVERIFY(accessible);
    // A screen reader names a combo box by its label where it has one (a group's title aside,
    // which it said as the keyboard entered the group), else by the box's own name, which on
    // Linux is the choice shown.
    QStringList heard;
    for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
        if (auto* widget = qobject_cast<QWidget*>(label->object()); !widget || !widget->isAncestorOf(combo))
            heard << label->text(QAccessible::Name);
    if (heard.isEmpty())
        heard << accessible->text(QAccessible::Name);
    QCOMPARE(heard.join(QLatin1Char(' ')), name);
}

void LernhilfeSpeechTest::aListIsReadByItsItemAsItGetsTheKeyboard()
{
    Window w;
    typeKey(Qt::CTRL | Qt::Key_2);
    typeKey(Qt::CTRL | Qt::Key_5);
    LearningAidWindow& aid = w.openWithF2();
    auto* handList = control<QListWidget>(aid, "handList");
    aid.takeFocus();
    QTRY_VERIFY(aid.isActiveWindow());

    focused.clear();
    // A list tells a screen reader of its item's focus as its current item changes while it has
    // the keyboard (Qt does so only while a screen reader listens, which it does not offscreen).
    for (QListWidget* list : {handList, control<QListWidget>(aid, "countingSteps")})
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, list, [list](const QModelIndex& current) {
            if (list->hasFocus() && current.isValid())
                focused << current.data(Qt::AccessibleTextRole).toString();
        });
    // Through the last "Nächster Schritt": the button goes, the keyboard with it to the hand.
    control<QPushButton>(aid, "nextStepButton")->setFocus(Qt::TabFocusReason);
    settle();
    for (int step = 0; step < 3 && control<QPushButton>(aid, "nextStepButton")->isEnabled(); ++step)
        typeKey(Qt::Key_Space);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(handList));
    settle(100);
    qWarning() << "DEBUG" << focused << handList->currentRow() << handList->count() << QAccessible::isActive();
    QTRY_VERIFY2(!focused.isEmpty() && focused.last() == QStringLiteral("1 mal 20 Cent"), qPrintable(focused.join(" | ")));
    // Tab on to the steps: their first line, in words.
    focused.clear();
    typeKey(Qt::Key_Tab);
    QTRY_VERIFY(!focused.isEmpty() && focused.last() == QStringLiteral("Start: 9 Euro 78"));
}

void LernhilfeSpeechTest::focusFrameStaysOnItsControlAfterTheRightMoneyIsShown()
{
    Window w;
    w.wrongCheck();
    LearningAidWindow& aid = w.openWithF2();
    aid.takeFocus();
    QTRY_VERIFY(aid.isActiveWindow());
    // The frame around the control with the focus, or on its edge: never beside it.
    const auto frameOnFocus = [&]() -> QString {
        QWidget* focus = QApplication::focusWidget();
        const QRect control(focus->mapToGlobal(QPoint(0, 0)), focus->size());
        for (const QFocusFrame* frame : aid.findChildren<QFocusFrame*>()) {
            if (!frame->isVisible())
                continue;
            const QRect drawn(frame->mapToGlobal(QPoint(0, 0)), frame->size());
            if (drawn.contains(control) && control.adjusted(-3, -3, 3, 3).contains(drawn))
                return QString();
            return QStringLiteral("%1: frame at %2,%3 %4x%5, control at %6,%7 %8x%9")
                .arg(focus->objectName())
                .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                .arg(control.x()).arg(control.y()).arg(control.width()).arg(control.height());
        }
        return QStringLiteral("%1: no frame").arg(focus->objectName());
    };
    control<QPushButton>(aid, "showMoneyButton")->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(frameOnFocus(), QString());
    // Toggled on and off by the keyboard, then on along the tab order in both directions.
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Space), QKeyCombination(Qt::Key_Space),
                                      QKeyCombination(Qt::Key_Space), QKeyCombination(Qt::Key_Tab),
                                      QKeyCombination(Qt::SHIFT | Qt::Key_Backtab), QKeyCombination(Qt::SHIFT | Qt::Key_Backtab),
                                      QKeyCombination(Qt::Key_Tab)}) {
        typeKey(key);
        QTRY_COMPARE(frameOnFocus(), QString());
    }
}

QTEST_MAIN(LernhilfeSpeechTest)
#include "tst_lernhilfe_speech.moc"
