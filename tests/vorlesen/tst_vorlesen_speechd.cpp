// Guards real reading aloud through a speech-dispatcher of the test's own (speechd/run.sh): the
// German text of the key's answer and of each piece reaches it, as its log shows, none of the
// lines that come while the connection is made is lost, and only the program's own speech is
// ever cancelled; a machine whose speech service cannot be reached gets one box and goes on
// without a hang.

#include "app/trainerstate.h"
#include "exercise/amountwords.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"
#include "exercise/amountwords.h"
#include "vorlesen/vorlesen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <cmath>

using namespace quobel::test;
using quobel::trainer;

namespace {

// Generous: espeak-ng and the server share two cores with the rest of the tests.
constexpr int kSpeechTimeoutMs = 60000;

// What the test's speech-dispatcher has queued, as its log writes it: "Queueing message |…|".
QString queued()
{
    const QString folder = qEnvironmentVariable("QUOBEL_SPEECHD_LOG");
    QString text;
    QFile log(QDir(folder).filePath(QStringLiteral("speech-dispatcher.log")));
    if (log.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(log.readAll());
    return text;
}

QString paid(double euros)
{
    return QString::fromStdString(quobel::amountInWords(std::llround(euros * 100), quobel::GrammaticalCase::Accusative));
}

// Where in the log the text was queued, or -1.
qsizetype queuedAt(const QString& log, const QString& text)
{
    return log.indexOf(QStringLiteral("Queueing message |") + text + QStringLiteral("|"));
}

// A trainer with reading aloud through the real speech service, shown and active.
struct Trainer : ActiveTrainer {
    Trainer() : ActiveTrainer([](ActiveTrainer& t) { quobel::attachVorlesen(t.f); }) {}
};

} // namespace

class VorlesenSpeechdTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void noLineLostWhileTheConnectionIsMade();
    void noSpeechServiceGivesOneBoxAndNoHang();
};

void VorlesenSpeechdTest::initTestCase()
{
    QVERIFY2(!qEnvironmentVariable("SPEECHD_ADDRESS").isEmpty(), "run me with tests/vorlesen/speechd/run.sh");
    QStandardPaths::setTestModeEnabled(true);
}

void VorlesenSpeechdTest::init()
{
    QSettings(QStringLiteral("Quobel"), QStringLiteral("Quobel")).clear();
}

void VorlesenSpeechdTest::noLineLostWhileTheConnectionIsMade()
{
    Trainer t;
    // The key, and two pieces before the connection to the server can have been made: all
    // three lines reach it, in order, in German.
    t.key(Qt::Key_F3);
    t.key(Qt::Key_7, Qt::ControlModifier);
    t.key(Qt::Key_8, Qt::ControlModifier);
    const QStringList lines{
        QStringLiteral("Vorlesen ist an. Der Kunde muss %1 zahlen und gibt dir %2.")
            .arg(paid(trainer.Rechnungsbetrag), paid(trainer.KundeGibtBetrag)),
        QStringLiteral("Ein-Euro-Münze dazu. In deiner Kassierer-Hand liegen: ein Euro"),
        QStringLiteral("Zwei-Euro-Münze dazu. In deiner Kassierer-Hand liegen: drei Euro"),
    };
    QTRY_VERIFY2_WITH_TIMEOUT(queuedAt(queued(), lines.last()) >= 0, qPrintable(QStringLiteral("not queued: ") + lines.last()),
                              kSpeechTimeoutMs);
    const QString log = queued();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(queuedAt(log, lines[i]) >= 0, qPrintable(QStringLiteral("lost: ") + lines[i]));
        if (i > 0)
            QVERIFY2(queuedAt(log, lines[i - 1]) < queuedAt(log, lines[i]), qPrintable(lines[i]));
    }

    // Switched off and on again: the connection stays, and the key is answered each time.
    t.key(Qt::Key_F3);
    QTRY_VERIFY_WITH_TIMEOUT(queuedAt(queued(), QStringLiteral("Vorlesen ist aus.")) >= 0, kSpeechTimeoutMs);
    t.key(Qt::Key_F3);
    QTRY_VERIFY_WITH_TIMEOUT(queued().count(QStringLiteral("Queueing message |Vorlesen ist an.")) == 2, kSpeechTimeoutMs);

    // A new line cuts short only the program's own speech, never a screen reader's.
    QVERIFY(queued().contains(QStringLiteral("CANCEL SELF")));
    QVERIFY2(!queued().contains(QStringLiteral("CANCEL ALL")), "cancelled every client's speech");
    QVERIFY2(!queued().contains(QStringLiteral("STOP ALL")), "stopped every client's speech");
    // Spoken in German, never as digits with a comma.
    QVERIFY2(!queued().contains(QStringLiteral("Komma")), "an amount was read with a comma");
}

void VorlesenSpeechdTest::noSpeechServiceGivesOneBoxAndNoHang()
{
    // As on a machine with no speech-dispatcher: nothing answers at the address, and the
    // server the client would start in its place is not there either.
    const QByteArray address = qgetenv("SPEECHD_ADDRESS");
    const QByteArray path = qgetenv("PATH");
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + QFile::encodeName(QDir::temp().filePath("quobel-no-speechd.sock")));
    qputenv("PATH", "/nonexistent");
    Trainer t;
    auto box = answerNextModal(pressKey(Qt::Key_Return), kSpeechTimeoutMs);
    t.key(Qt::Key_F3);
    // The window goes on while the speech service is looked for.
    const double before = trainer.BetragInHand;
    t.key(Qt::Key_8, Qt::ControlModifier);
    QCOMPARE(std::llround((trainer.BetragInHand - before) * 100), 200LL);
    QTRY_VERIFY_WITH_TIMEOUT(box->answered, kSpeechTimeoutMs);
    qputenv("SPEECHD_ADDRESS", address);
    qputenv("PATH", path);
    QCOMPARE(box->title, QStringLiteral("Vorlesen"));
    QVERIFY2(box->text.contains(QStringLiteral("ohne Vorlesen weiter")), qPrintable(box->text));
    auto* vorlesen = quobel::test::additionOf<quobel::Vorlesen>(t.f);
    QVERIFY(!vorlesen->isOn());

    // No second box while the trainer is played on.
    t.f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&t.f));
    t.key(Qt::Key_1, Qt::AltModifier);
    t.key(Qt::Key_Minus, Qt::ControlModifier);
    settle();
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(std::llround((trainer.BetragInHand - before) * 100), 200LL);
}

QTEST_MAIN(VorlesenSpeechdTest)
#include "tst_vorlesen_speechd.moc"
