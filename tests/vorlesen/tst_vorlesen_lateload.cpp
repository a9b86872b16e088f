// Guards that reading aloud costs nothing until it is used: speech-dispatcher's client library
// is not in the process while reading aloud is off, and once switched on it is loaded and the
// trainer speaks through a speech-dispatcher of the test's own (speechd/run.sh). A program of
// its own, since a library once loaded stays for the rest of the process.

#include "app/trainerstate.h"
#include "exercise/amountwords.h"
#include "support/uitest.h"
#include "vorlesen/vorlesen.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

using namespace quobel::test;
using quobel::trainer;

namespace {

// Generous: espeak-ng and the server share two cores with the rest of the tests.
constexpr int kSpeechTimeoutMs = 60000;

// What the test's speech-dispatcher has queued, as its log writes it.
QString queued()
{
    QFile log(QDir(qEnvironmentVariable("QUOBEL_SPEECHD_LOG")).filePath(QStringLiteral("speech-dispatcher.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString paid(double euros)
{
    return QString::fromStdString(quobel::amountInWords(std::llround(euros * 100), quobel::GrammaticalCase::Accusative));
}

// Whether speech-dispatcher's client library is mapped into this process.
bool speechdMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("/libspeechd.so");
}

struct Trainer : ActiveTrainer {
    Trainer() : ActiveTrainer([](ActiveTrainer& t) { quobel::attachVorlesen(t.f); }) {}
};

} // namespace

class VorlesenLateLoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariable("SPEECHD_ADDRESS").isEmpty(), "run me with tests/vorlesen/speechd/run.sh");
        QStandardPaths::setTestModeEnabled(true);
        QSettings(QStringLiteral("Quobel"), QStringLiteral("Quobel")).clear();
    }

    void clientLibraryLoadedOnlyWhenSwitchedOn()
    {
        Trainer t;
        // Played with reading aloud off: pieces in, one out.
        t.key(Qt::Key_7, Qt::ControlModifier);
        t.key(Qt::Key_8, Qt::ControlModifier);
        t.key(Qt::Key_Minus, Qt::ControlModifier);
        settle();
        QCOMPARE(std::llround(trainer.BetragInHand * 100), 100LL);
        QVERIFY2(!speechdMapped(), "speech-dispatcher's client library loaded with reading aloud off");

        // Switched on: loaded now, and the trainer speaks, then goes on speaking each piece.
        t.key(Qt::Key_F3);
        const QString on = QStringLiteral("Vorlesen ist an. Der Kunde muss %1 zahlen und gibt dir %2.")
                               .arg(paid(trainer.Rechnungsbetrag), paid(trainer.KundeGibtBetrag));
        QTRY_VERIFY2_WITH_TIMEOUT(queued().contains(QStringLiteral("Queueing message |") + on),
                                  qPrintable(QStringLiteral("not queued: ") + on), kSpeechTimeoutMs);
        QVERIFY(speechdMapped());
        t.key(Qt::Key_8, Qt::ControlModifier);
        const QString piece = QStringLiteral("Zwei-Euro-Münze dazu. In deiner Kassierer-Hand liegen: drei Euro");
        QTRY_VERIFY2_WITH_TIMEOUT(queued().contains(QStringLiteral("Queueing message |") + piece),
                                  qPrintable(QStringLiteral("not queued: ") + piece), kSpeechTimeoutMs);
    }
};

QTEST_MAIN(VorlesenLateLoadTest)
#include "tst_vorlesen_lateload.moc"
