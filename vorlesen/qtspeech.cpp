#include "vorlesen/qtspeech.h"

#include <QLocale>
#include <QMutex>
#include <QTextToSpeech>
#include <QThread>

#include <utility>

namespace quobel {

namespace {

constexpr char kEngine[] = "speechd";
// How long the window waits for the speech thread when the program ends; a thread still held
// by the server then is left to the end of the process.
constexpr int kEndWaitMs = 2000;

} // namespace

// The latest text not yet handed to the engine: texts that come while the engine is busy
// replace each other, so that only the newest is said. Shared by the window's side and the
// speech thread, which may outlive it.
struct SpeechQueue {
    QMutex mutex;
    QString latest;
    bool waiting = false;
};

// Lives in the speech thread and owns the engine there.
class SpeechWorker : public QObject {
    Q_OBJECT

public:
    explicit SpeechWorker(std::shared_ptr<SpeechQueue> queue) : queue_(std::move(queue)) {}

signals:
    void failed(const QString& reason);
    void speakingStarted();

public:

    void start()
    {
        if (!QTextToSpeech::availableEngines().contains(QLatin1String(kEngine))) {
            fail(QStringLiteral("Die Sprachausgabe für speech-dispatcher fehlt (Paket qt6-speech-speechd-plugin)."));
            return;
        }
        tts_ = new QTextToSpeech(QLatin1String(kEngine), this);
        if (tts_->state() == QTextToSpeech::Error) {
            fail(QStringLiteral("speech-dispatcher antwortet nicht (%1).").arg(tts_->errorString()));
            return;
        }
        // The locale of the process may be plain C; the trainer speaks German.
        tts_->setLocale(QLocale(QLocale::German, QLocale::Germany));
        connect(tts_, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Speaking)
                emit speakingStarted();
            else if (state == QTextToSpeech::Error)
                fail(QStringLiteral("Die Sprachausgabe ist ausgefallen (%1).").arg(tts_->errorString()));
        });
    }

    void sayLatest()
    {
        QString text;
        {
            QMutexLocker lock(&queue_->mutex);
            text = std::exchange(queue_->latest, QString());
            queue_->waiting = false;
        }
        if (!tts_ || failed_)
            return;
        if (tts_->state() == QTextToSpeech::Speaking)
            tts_->stop(QTextToSpeech::BoundaryHint::Immediate);
        if (!text.isEmpty())
            tts_->say(text);
    }

private:
    void fail(const QString& reason)
    {
        if (failed_)
            return;
        failed_ = true;
        emit failed(reason);
    }

    std::shared_ptr<SpeechQueue> queue_;
    QTextToSpeech* tts_ = nullptr;
    bool failed_ = false;
};

QtSpeechOutput::QtSpeechOutput(QObject* parent) : SpeechOutput(parent), queue_(std::make_shared<SpeechQueue>())
{
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("Vorlesen"));
    worker_ = new SpeechWorker(queue_);
    worker_->moveToThread(thread_);
    connect(worker_, &SpeechWorker::failed, this, &SpeechOutput::failed);
    connect(worker_, &SpeechWorker::speakingStarted, this, &SpeechOutput::speakingStarted);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
    QMetaObject::invokeMethod(worker_, &SpeechWorker::start, Qt::QueuedConnection);
}

QtSpeechOutput::~QtSpeechOutput()
{
    stop();
    thread_->quit();
    // A thread still held by the server is left to the end of the process; its signals no
    // longer reach this object, and the queue it shares stays alive with it.
    if (thread_->wait(kEndWaitMs))
        delete thread_;
}

void QtSpeechOutput::say(const QString& text)
{
    QMutexLocker lock(&queue_->mutex);
    queue_->latest = text;
    if (queue_->waiting)
        return;
    queue_->waiting = true;
    QMetaObject::invokeMethod(worker_, &SpeechWorker::sayLatest, Qt::QueuedConnection);
}

void QtSpeechOutput::stop()
{
    say(QString());
}

} // namespace quobel

#include "qtspeech.moc"
