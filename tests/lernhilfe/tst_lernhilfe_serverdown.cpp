// Guards that the trainer and the aid never wait for a class server: with the PostgreSQL server stopped and the keeper's thread held, checks and name changes through the windows all complete before the store answers, the event loop keeps running, and every check reaches the server once it is back.

#include "app/trainerstate.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/storethread.h"
#include "storefixture.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <atomic>

using namespace quobel::test;
using quobel::LearningAid;
using quobel::trainer;

namespace {

// The program's windows with the aid keeping the practice on this server, as app/main.cpp
// attaches it for a class server.
struct ServerWindows {
    explicit ServerWindows(const quobel::StoreLocation& at)
    {
        quobel::resetTrainerState();
        main = std::make_unique<TMainForm>();
        new TEinstellForm(main.get());
        quobel::attachLernhilfe(*main, at, queue.filePath(QStringLiteral("wartende-uebungen.journal")));
        aid = quobel::test::additionOf<LearningAid>(*main);
    }
    ~ServerWindows() { main.reset(); }

    // The trainer shown and active, its first exercise made, the aid opened with F2.
    bool showWithTheAidOpen()
    {
        main->show();
        if (!QTest::qWaitForWindowExposed(main.get()) || !QTest::qWaitFor([] { return !trainer.ErsterStart; }))
            return false;
        main->activateWindow();
        if (!QTest::qWaitFor([this] { return main->isActiveWindow(); }))
            return false;
        QTest::keyClick(main->focusWidget(), Qt::Key_F2);
        settle();
        return aid->isOpen();
    }

    QTemporaryDir queue;
    FakePlatform platform;
    std::unique_ptr<TMainForm> main;
    LearningAid* aid = nullptr;
};

} // namespace

class LernhilfeServerDownTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void windowsAnswerWhileTheServerIsStopped();
    void nameTypedWhileTheServerIsStoppedKeepsItsRecordsClosed();
    void namesComeOnceTheServerIsBack();

private:
    std::unique_ptr<QTemporaryDir> settings_;
    TestPostgres server_;
};

void LernhilfeServerDownTest::initTestCase()
{
    QVERIFY2(server_.start(), qPrintable(server_.error()));
}

void LernhilfeServerDownTest::init()
{
    // Settings of each test's own: no learner chosen last by the test before.
    settings_ = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->filePath(QStringLiteral("user")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settings_->filePath(QStringLiteral("system")));
}

void LernhilfeServerDownTest::windowsAnswerWhileTheServerIsStopped()
{
    const quobel::StoreLocation at = server_.newDatabase(QStringLiteral("klasse"));
    ServerWindows windows(at);
    TMainForm& f = *windows.main;
    LearningAid& aid = *windows.aid;
    QVERIFY(windows.showWithTheAidOpen());
    quobel::LearningAidWindow& window = *aid.window();
    auto* learnerBox = control<QComboBox>(window, "learnerBox");
    aid.keeper().setRetryInterval(100);

    // The server goes, and the keeper's thread is held in a read as a server that does not
    // answer holds it. A call from the GUI's thread that waited for the store would return
    // only after this read has ended.
    QVERIFY(server_.stop());
    QSemaphore release;
    std::atomic<bool> held{false};
    std::atomic<bool> ended{false};
    aid.keeper().request(
        &aid,
        [&](quobel::PracticeStore&) {
            held = true;
            release.tryAcquire(1, 120000);
            ended = true;
            return 0;
        },
        [](int) {});
    QTRY_VERIFY(held);

    // The event loop's heartbeat while the learner works.
    int ticks = 0;
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(2);
    connect(&heartbeat, &QTimer::timeout, [&] {
        ++ticks;
        longestGapMs = std::max(longestGapMs, sinceTick.restart());
    });
    heartbeat.start();

    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        // A new name typed; then a check with an empty hand (too little), its box answered.
        const QString name = QStringLiteral("Kind %1").arg(round);
        answerNextModal([name](QWidget* modal) {
            QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClicks(target, name);
            QTest::keyClick(target, Qt::Key_Return);
        });
        mouseClickAt(&window, globalPointOf(control<QPushButton>(window, "newLearnerButton")));
        settle();
        QCOMPARE(aid.learner(), name);
        QCOMPARE(learnerBox->currentText(), name);

        trainer.Rechnungsbetrag = 9.78;
        trainer.KundeGibtBetrag = 10.0;
        answerNextModal(pressKey(Qt::Key_Return));
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
        settle();
        QCOMPARE(aid.records().size(), 1u);
        QTRY_COMPARE(control<QTableWidget>(window, "recordTable")->rowCount(), 1);

        // Back to "ohne Namen" with the keyboard.
        learnerBox->setFocus();
        QTest::keyClick(learnerBox, Qt::Key_Home);
        QTest::keyClick(learnerBox, Qt::Key_Return);
        settle();
        QCOMPARE(aid.learner(), QString());
    }
    // The worksheet from mistakes comes from the record in memory.
    QVERIFY(aid.mistakeExercises(5).empty());
    settle(20);
    heartbeat.stop();
    qInfo("longest gap between heartbeats: %lld ms over %d ticks", longestGapMs, ticks);

    // Everything above was done while the store could not have answered.
    QVERIFY(!ended);
    QVERIFY(ticks > kRounds);
    release.release();
    QTRY_VERIFY(ended);

    // Back: every check reaches the server, once.
    QVERIFY(server_.restart());
    QTRY_VERIFY_WITH_TIMEOUT(aid.keeper().waiting() == 0, 60000);
    const auto kept = aid.keeper().ask([](quobel::PracticeStore& s) { return s.checks(); }).result();
    QVERIFY(kept);
    QCOMPARE(kept->size(), static_cast<std::size_t>(kRounds));
    QSet<QString> learners;
    for (const quobel::StoredCheck& c : *kept)
        learners.insert(c.learner);
    QCOMPARE(learners.size(), kRounds);
}

void LernhilfeServerDownTest::nameTypedWhileTheServerIsStoppedKeepsItsRecordsClosed()
{
    const quobel::StoreLocation at = server_.newDatabase(QStringLiteral("klasse2"));
    ServerWindows windows(at);
    TMainForm& f = *windows.main;
    LearningAid& aid = *windows.aid;
    QVERIFY(windows.showWithTheAidOpen());
    quobel::LearningAidWindow& window = *aid.window();
    aid.keeper().setRetryInterval(100);
    aid.keeper().tried().waitForFinished();
    settle();

    // Another computer keeps Anna's check after this one read the names; then the server goes.
    {
        quobel::PracticeStore other;
        QVERIFY(other.open(at).ok());
        quobel::StoredCheck anna;
        anna.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        anna.learner = QStringLiteral("Anna");
        anna.at = QDateTime::currentDateTime().addSecs(-60);
        anna.record.level = 1;
        anna.record.due = 450;
        anna.record.given = 500;
        QVERIFY(other.save({anna}).ok());
    }
    QVERIFY(server_.stop());

    // "Anna" typed as new: the names this computer knows do not have it, and the store cannot say.
    answerNextModal([](QWidget* modal) {
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClicks(target, QStringLiteral("Anna"));
        QTest::keyClick(target, Qt::Key_Return);
    });
    mouseClickAt(&window, globalPointOf(control<QPushButton>(window, "newLearnerButton")));
    settle();
    QCOMPARE(aid.learner(), QStringLiteral("Anna"));
    aid.keeper().tried().waitForFinished();

    // The server back and a check kept: the earlier check under the name stays closed.
    QVERIFY(server_.restart());
    trainer.Rechnungsbetrag = 9.78;
    trainer.KundeGibtBetrag = 10.0;
    answerNextModal(pressKey(Qt::Key_Return));
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
    settle();
    QTRY_VERIFY_WITH_TIMEOUT(aid.keeper().waiting() == 0, 60000);
    // The store's "all saved" handled, the reads it asks for done, their answers handled.
    settle();
    aid.keeper().tried().waitForFinished();
    settle();
    QCOMPARE(aid.records().size(), 1u);
    QCOMPARE(control<QTableWidget>(window, "recordTable")->rowCount(), 1);
    QCOMPARE(aid.mistakeExercises(10).size(), 1u);  // this run's too little only
}

void LernhilfeServerDownTest::namesComeOnceTheServerIsBack()
{
    const quobel::StoreLocation at = server_.newDatabase(QStringLiteral("klasse3"));
    {
        quobel::PracticeStore other;
        QVERIFY(other.open(at).ok());
        QVERIFY(other.addLearner(QStringLiteral("Anna")).ok());
    }
    // The program starts while the server is gone.
    QVERIFY(server_.stop());
    ServerWindows windows(at);
    LearningAid& aid = *windows.aid;
    QVERIFY(windows.showWithTheAidOpen());
    quobel::LearningAidWindow& window = *aid.window();
    auto* learnerBox = control<QComboBox>(window, "learnerBox");
    aid.keeper().tried().waitForFinished();
    settle();
    QCOMPARE(learnerBox->count(), 1);

    // Back: the names come by themselves, without a check that would have to be saved first.
    QVERIFY(server_.restart());
    QTRY_COMPARE_WITH_TIMEOUT(learnerBox->count(), 2, 30000);
    QCOMPARE(learnerBox->itemText(1), QStringLiteral("Anna"));
}

QTEST_MAIN(LernhilfeServerDownTest)
#include "tst_lernhilfe_serverdown.moc"
