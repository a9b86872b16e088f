// Guards reading aloud beside the trainer, through a recording stand-in for the speech engine:
// off until switched on, then remembered (in the user's file as earlier versions kept it), the
// key always answered; what is said in a played
// exercise, with amounts and counts in words and the box's answers; quiet while a screen
// reader follows, and told so once through it; a key that does nothing says why; a failing
// engine told once; the button's state seen and the key.

#include "app/trainerstate.h"
#include "components/announcer.h"
#include "exercise/amountwords.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "money/denominations.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"
#include "exercise/amountwords.h"
#include "vorlesen/screenreader.h"
#include "vorlesen/speech.h"
#include "vorlesen/vorlesen.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>

using namespace quobel::test;
using quobel::trainer;

namespace {

// What the stand-in engine was asked to say, and whether it is to fail at its first utterance.
struct Engine {
    QStringList said;
    int made = 0;
    bool failAtFirstSay = false;
    bool screenReader = false;
};

class RecordingSpeech : public quobel::SpeechOutput {
public:
    explicit RecordingSpeech(Engine& engine) : engine_(engine) { ++engine_.made; }

    void say(const QString& text) override
    {
        if (engine_.failAtFirstSay) {
            emit failed(QStringLiteral("Der Sprachdienst fehlt."));
            return;
        }
        engine_.said << text;
    }
    void stop() override {}

private:
    Engine& engine_;
};

class StandInProbe : public quobel::ScreenReaderProbe {
public:
    explicit StandInProbe(Engine& engine) : engine_(engine) {}
    bool screenReaderRunning() override { return engine_.screenReader; }

private:
    Engine& engine_;
};

// A trainer with reading aloud attached to the stand-ins, shown and active.
struct Trainer : ActiveTrainer {
    explicit Trainer(Engine& engine)
        : ActiveTrainer([&engine](ActiveTrainer& t) {
              new quobel::Vorlesen(
                  t.f, [&engine] { return std::make_unique<RecordingSpeech>(engine); },
                  std::make_unique<StandInProbe>(engine));
          }),
          vorlesen(quobel::test::additionOf<quobel::Vorlesen>(f))
    {
    }

    quobel::Vorlesen* vorlesen;
};

long long cents(double euros)
{
    return std::llround(euros * 100);
}

QString words(long long c, quobel::GrammaticalCase grammaticalCase = quobel::GrammaticalCase::Nominative)
{
    return QString::fromStdString(quobel::amountInWords(c, grammaticalCase));
}

QString intro()
{
    return QStringLiteral("Vorlesen ist an. Der Kunde muss %1 zahlen und gibt dir %2.")
        .arg(words(cents(trainer.Rechnungsbetrag), quobel::GrammaticalCase::Accusative),
             words(cents(trainer.KundeGibtBetrag), quobel::GrammaticalCase::Accusative));
}

QString lastAnnouncement(TMainForm& f)
{
    return f.announcer().lastAnnouncement();
}

const QString kQuiet = QStringLiteral("Vorlesen bleibt still, solange ein Bildschirmleser vorliest.");

// A written amount ("3,45", "0,5 €") anywhere in what was said.
const QRegularExpression kDigitsAfterComma(QStringLiteral("\\d,\\d"));

} // namespace

class VorlesenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void offUntilSwitchedOnThenRemembered();
    void switchedOnInAnEarlierVersion();
    void anExercisePlayedByKeysIsReadAloud();
    void quietWhileAScreenReaderFollows();
    void theKeyIsAnsweredBesideAScreenReader();
    void aKeyThatDoesNothingSaysWhy();
    void theBoxsAnswersAreSaid();
    void aFailingEngineIsToldOnceAndTheTrainerGoesOn();
    void theToolbarButton();
    void theKeyWorksInTheLearningAid();
    void theLearningAidsStepsAndDiagnosis();
};

void VorlesenTest::initTestCase()
{
    // The remembered setting goes to a folder of the test's own.
    QStandardPaths::setTestModeEnabled(true);
}

void VorlesenTest::init()
{
    QSettings(QStringLiteral("Quobel"), QStringLiteral("Quobel")).clear();
}

void VorlesenTest::offUntilSwitchedOnThenRemembered()
{
    Engine engine;
    {
        Trainer t(engine);
        QVERIFY(!t.vorlesen->isOn());
        QVERIFY(!t.vorlesen->button()->isChecked());
        t.key(Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(engine.made, 0);

        t.key(Qt::Key_F3);
        QVERIFY(t.vorlesen->isOn());
        QVERIFY(t.vorlesen->button()->isChecked());
        QCOMPARE(engine.said, QStringList{intro()});
    }
    {
        // The next run starts with reading aloud on, its engine made at the start, and says
        // nothing before the first exercise.
        engine.said.clear();
        Trainer t(engine);
        QVERIFY(t.vorlesen->isOn());
        QCOMPARE(engine.made, 2);
        QVERIFY(t.vorlesen->button()->isChecked());
        // Switched off, it says so, with the engine it had made at the start.
        t.key(Qt::Key_F3);
        QVERIFY(!t.vorlesen->isOn());
        QCOMPARE(engine.said.last(), QStringLiteral("Vorlesen ist aus."));
        QCOMPARE(engine.made, 2);
    }
    {
        Trainer t(engine);
        QVERIFY(!t.vorlesen->isOn());
    }
}

void VorlesenTest::switchedOnInAnEarlierVersion()
{
    // The user's settings file as an earlier version left it, with reading aloud switched on.
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                             .filePath(QStringLiteral("Quobel/Quobel.conf"));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write("[Vorlesen]\nan=true\n") > 0);
    file.close();
    Engine engine;
    Trainer t(engine);
    QVERIFY(t.vorlesen->isOn());
    QVERIFY(t.vorlesen->button()->isChecked());
}

void VorlesenTest::anExercisePlayedByKeysIsReadAloud()
{
    Engine engine;
    Trainer t(engine);
    t.key(Qt::Key_F3);
    engine.said.clear();

    // Each piece and the new hand total, in words.
    const long long change = cents(trainer.KundeGibtBetrag) - cents(trainer.Rechnungsbetrag);
    long long total = 0;
    payByKeys(change, [&](std::size_t row) {
        settle();
        total += std::llround(quobel::Geldstuecke[row].Wert * 100);
        QVERIFY(!engine.said.isEmpty());
        QVERIFY2(engine.said.last().endsWith(QStringLiteral(" dazu. In deiner Kassierer-Hand liegen: ") + words(total)),
                 qPrintable(engine.said.last()));
    });
    QCOMPARE(total, change);

    // The verdict as the box appears, then the statistics line and the next exercise.
    engine.said.clear();
    auto box = answerNextModal(pressKey(Qt::Key_Return));
    t.key(Qt::Key_Return);
    QTRY_VERIFY(box->answered);
    settle();
    t.f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&t.f));
    QTRY_COMPARE(engine.said.size(), 2);
    QCOMPARE(engine.said[0], QStringLiteral("Sehr gut! das Rückgeld stimmt!  Eine neue Übung machen? "
                                            "Ja mit der Eingabetaste, Nein mit Escape."));
    QCOMPARE(engine.said[1], QStringLiteral("Du hast eine Übung gemacht. Neue Übung. Kunde muss zahlen: %1. Der Kunde gibt dir: %2.")
                                 .arg(words(cents(trainer.Rechnungsbetrag)), words(cents(trainer.KundeGibtBetrag))));

    // One cent short: the verdict with its difference in words.
    engine.said.clear();
    const long long change2 = cents(trainer.KundeGibtBetrag) - cents(trainer.Rechnungsbetrag);
    payByKeys(change2 - 1);
    settle();
    box = answerNextModal(pressKey(Qt::Key_Return));
    t.key(Qt::Key_Return);
    QTRY_VERIFY(box->answered);
    QVERIFY(engine.said.contains(QStringLiteral("Rückgeld ist falsch! ein Cent zu wenig! Weiter mit der Eingabetaste.")));
    for (const QString& said : std::as_const(engine.said)) {
        QVERIFY2(!said.contains(kDigitsAfterComma), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Komma")), qPrintable(said));
    }
}

void VorlesenTest::quietWhileAScreenReaderFollows()
{
    Engine engine;
    Trainer t(engine);
    t.key(Qt::Key_F3);
    QCOMPARE(engine.said.size(), 1);
    engine.screenReader = true;
    t.key(Qt::Key_1, Qt::ControlModifier);
    // Through the screen reader, once: reading aloud is on and keeps quiet beside it.
    QTRY_VERIFY2(lastAnnouncement(t.f).endsWith(kQuiet), qPrintable(lastAnnouncement(t.f)));
    t.key(Qt::Key_Minus, Qt::ControlModifier);
    QTRY_VERIFY2(lastAnnouncement(t.f).startsWith(QStringLiteral("1-Cent-Münze heraus.")),
                 qPrintable(lastAnnouncement(t.f)));
    t.key(Qt::Key_2, Qt::ControlModifier);
    QTRY_VERIFY2(lastAnnouncement(t.f).startsWith(QStringLiteral("2-Cent-Münze dazu.")),
                 qPrintable(lastAnnouncement(t.f)));
    settle();
    QVERIFY2(!lastAnnouncement(t.f).contains(kQuiet), qPrintable(lastAnnouncement(t.f)));
    QCOMPARE(engine.said.size(), 1);
    // It speaks again as soon as the screen reader is gone.
    engine.screenReader = false;
    t.key(Qt::Key_7, Qt::ControlModifier);
    QTRY_COMPARE(engine.said.size(), 2);
    QVERIFY2(engine.said.last().startsWith(QStringLiteral("Ein-Euro-Münze dazu.")), qPrintable(engine.said.last()));
}

void VorlesenTest::theKeyIsAnsweredBesideAScreenReader()
{
    Engine engine;
    engine.screenReader = true;
    Trainer t(engine);
    t.key(Qt::Key_F3);
    QVERIFY(t.vorlesen->isOn());
    QTRY_COMPARE(lastAnnouncement(t.f), QStringLiteral("Vorlesen ist an. ") + kQuiet);
    t.key(Qt::Key_F3);
    QVERIFY(!t.vorlesen->isOn());
    QTRY_COMPARE(lastAnnouncement(t.f), QStringLiteral("Vorlesen ist aus."));
    QVERIFY(engine.said.isEmpty());
}

void VorlesenTest::aKeyThatDoesNothingSaysWhy()
{
    Engine engine;
    Trainer t(engine);
    t.key(Qt::Key_F3);
    engine.said.clear();
    t.key(Qt::Key_Minus, Qt::ControlModifier);
    QTRY_COMPARE(engine.said.size(), 1);
    QCOMPARE(engine.said[0], QStringLiteral("Die Kassierer-Hand ist leer, es gibt nichts herauszunehmen."));
    QCOMPARE(lastAnnouncement(t.f), engine.said[0]);
}

void VorlesenTest::theBoxsAnswersAreSaid()
{
    Engine engine;
    Trainer t(engine);
    t.key(Qt::Key_F3);
    payByKeys(cents(trainer.KundeGibtBetrag) - cents(trainer.Rechnungsbetrag));
    settle();
    engine.said.clear();
    // Tab goes from "Ja" to "Nein" and is heard; Escape then answers no.
    QStringList saidInTheBox;
    auto box = answerNextModal([&](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Tab);
        saidInTheBox = engine.said;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    t.key(Qt::Key_Return);
    QTRY_VERIFY(box->answered);
    QCOMPARE(saidInTheBox.size(), 2);
    QVERIFY2(saidInTheBox[0].endsWith(QStringLiteral("Ja mit der Eingabetaste, Nein mit Escape.")),
             qPrintable(saidInTheBox[0]));
    QCOMPARE(saidInTheBox[1], QStringLiteral("Nein"));
}

void VorlesenTest::aFailingEngineIsToldOnceAndTheTrainerGoesOn()
{
    Engine engine;
    engine.failAtFirstSay = true;
    Trainer t(engine);
    auto box = answerNextModal(pressKey(Qt::Key_Return));
    t.key(Qt::Key_F3);
    QTRY_VERIFY(box->answered);
    QCOMPARE(box->title, QStringLiteral("Vorlesen"));
    QVERIFY2(box->text.contains(QStringLiteral("Der Sprachdienst fehlt.")), qPrintable(box->text));
    QVERIFY2(box->text.contains(QStringLiteral("ohne Vorlesen weiter")), qPrintable(box->text));
    settle();
    QVERIFY(!t.vorlesen->isOn());
    QVERIFY(!t.vorlesen->button()->isChecked());

    // The trainer goes on, silently, with no second box.
    t.f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&t.f));
    const double before = trainer.BetragInHand;
    t.key(Qt::Key_8, Qt::ControlModifier);
    t.key(Qt::Key_1, Qt::AltModifier);
    settle();
    QCOMPARE(cents(trainer.BetragInHand - before), 700LL);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(engine.made, 1);
    // Asked for again, reading aloud tries again.
    box = answerNextModal(pressKey(Qt::Key_Return));
    t.key(Qt::Key_F3);
    QTRY_VERIFY(box->answered);
    QCOMPARE(engine.made, 2);
}

void VorlesenTest::theToolbarButton()
{
    Engine engine;
    Trainer t(engine);
    QToolButton* button = t.vorlesen->button();
    QVERIFY(button->isVisible());
    auto* toolBar = control<QFrame>(t.f, "ToolBar1");
    QCOMPARE(button->parentWidget(), static_cast<QWidget*>(toolBar));
    // In the toolbar's free space right of "Hilfe", inside the trainer's width.
    QVERIFY(button->geometry().left() > control<BitBtn>(t.f, "HilfeBtn")->geometry().right());
    QVERIFY(button->geometry().right() < 726);
    QCOMPARE(button->toolTip(), QStringLiteral("Vorlesen ein oder aus (Taste F3)"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Vorlesen"));
    QVERIFY(button->accessibleDescription().contains(QStringLiteral("F3")));
    QVERIFY(!button->icon().isNull());
    // Large enough to hit: the toolbar's whole height.
    QVERIFY2(button->height() >= 32, qPrintable(QString::number(button->height())));
    const QImage off = button->icon().pixmap(QSize(18, 18)).toImage();

    mouseClickAt(&t.f, globalPointOf(button));
    settle();
    QVERIFY(t.vorlesen->isOn());
    QVERIFY(button->isChecked());
    // A clearly different picture: many of its pixels change, not a shade.
    const QImage on = button->icon().pixmap(QSize(18, 18)).toImage();
    QCOMPARE(on.size(), off.size());
    int changed = 0;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            if (qAbs(qGray(on.pixel(x, y)) - qGray(off.pixel(x, y))) + qAbs(qAlpha(on.pixel(x, y)) - qAlpha(off.pixel(x, y))) > 96)
                ++changed;
    QVERIFY2(changed > on.width() * on.height() / 10, qPrintable(QString::number(changed)));
    mouseClickAt(&t.f, globalPointOf(button));
    settle();
    QVERIFY(!t.vorlesen->isOn());
    QVERIFY(!button->isChecked());

    // Where the toolbar has room (the maximised view), the state is written too.
    toolBar->resize(1200, toolBar->height());
    QCOMPARE(button->text(), QStringLiteral("Vorlesen: aus"));
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QVERIFY(button->width() >= 100);
    toolBar->resize(726, toolBar->height());
    QVERIFY(button->geometry().right() < 726);
    // The picture alone, where only the narrow end of the toolbar is free.
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // The keyboard reaches it after the check button, and Enter presses it.
    control<BitBtn>(t.f, "PruefenBtn")->setFocus(Qt::TabFocusReason);
    t.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(button));
    t.key(Qt::Key_Return);
    QVERIFY(t.vorlesen->isOn());
}

void VorlesenTest::theKeyWorksInTheLearningAid()
{
    Engine engine;
    Trainer t(engine);
    t.key(Qt::Key_F2, Qt::ShiftModifier);
    auto* aid = quobel::test::additionOf<quobel::LearningAid>(t.f);
    QVERIFY(aid && aid->window());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(aid->window()));
    t.key(Qt::Key_F3);
    QVERIFY(t.vorlesen->isOn());
    QCOMPARE(engine.said.size(), 1);
}

void VorlesenTest::theLearningAidsStepsAndDiagnosis()
{
    Engine engine;
    Trainer t(engine);
    t.key(Qt::Key_F3);
    t.key(Qt::Key_F2, Qt::ShiftModifier);
    auto* window = quobel::test::additionOf<quobel::LearningAid>(t.f)->window();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window));

    // A step of counting up, with the sum it reaches in words.
    engine.said.clear();
    control<QPushButton>(*window, "nextStepButton")->setFocus(Qt::TabFocusReason);
    t.key(Qt::Key_Return);
    QTRY_COMPARE(engine.said.size(), 1);
    QVERIFY2(engine.said[0].startsWith(QStringLiteral("Plus ")), qPrintable(engine.said[0]));
    QVERIFY2(engine.said[0].contains(QStringLiteral(", macht ")), qPrintable(engine.said[0]));
    QVERIFY2(!engine.said[0].contains(kDigitsAfterComma), qPrintable(engine.said[0]));

    // After a wrong check, the diagnosis.
    t.f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&t.f));
    const long long change = cents(trainer.KundeGibtBetrag) - cents(trainer.Rechnungsbetrag);
    payByKeys(change + 1);
    settle();
    engine.said.clear();
    auto box = answerNextModal(pressKey(Qt::Key_Return));
    t.key(Qt::Key_Return);
    QTRY_VERIFY(box->answered);
    t.f.activateWindow();
    QTRY_VERIFY(engine.said.join(QLatin1Char(' ')).contains(QStringLiteral("Falsch: ein Cent zu viel.")));
    QVERIFY(engine.said.join(QLatin1Char(' ')).contains(QStringLiteral("So wird es richtig: ")));
}

QTEST_MAIN(VorlesenTest)
#include "tst_vorlesen.moc"
