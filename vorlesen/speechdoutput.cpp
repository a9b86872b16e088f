#include "vorlesen/speechdoutput.h"

#include "vorlesen/speechdlibrary.h"

#include <QMutex>
#include <QStringList>

#include <map>
#include <mutex>
#include <utility>

namespace quobel {

// What the window's side has handed over and the speech thread has not yet sent: lines in
// order, and whether what is still being said is to be cut short first. Shared by both sides;
// the speech thread may outlive the window's.
struct SpeechdQueue {
    QMutex mutex;
    QStringList lines;
    bool cutShort = false;
    bool waiting = false;
};

// Lives in the speech thread and owns the connection there.
class SpeechdWorker : public QObject {
    Q_OBJECT

public:
    explicit SpeechdWorker(std::shared_ptr<SpeechdQueue> queue) : queue_(std::move(queue)) {}

    ~SpeechdWorker() override
    {
        if (!connection_)
            return;
        {
            std::lock_guard lock(registryMutex());
            registry().erase(clientId_);
        }
        spd_->cancel(connection_);
        spd_->close(connection_);
    }

signals:
    void failed(const QString& reason);
    void speakingStarted();

public:
    void start()
    {
        // The client library is loaded here, the first time reading aloud is switched on.
        const char* missing = nullptr;
        spd_ = speechdLibrary(&missing);
        if (!spd_) {
            fail(QStringLiteral("Die Sprachausgabe kann nicht starten: %1.").arg(QString::fromUtf8(missing)));
            return;
        }
        char* error = nullptr;
        // The address from SPEECHD_ADDRESS or the user's default; a server not yet running is
        // started, as every client of it does.
        connection_ = spd_->open2("quobel", "vorlesen", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
        if (!connection_) {
            const QString why = error ? QString::fromUtf8(error).trimmed() : QString();
            free(error);
            fail(QStringLiteral("speech-dispatcher antwortet nicht (%1).")
                     .arg(why.isEmpty() ? QStringLiteral("keine Verbindung") : why));
            return;
        }
        free(error);
        // The locale of the process may be plain C; the trainer speaks German.
        spd_->setLanguage(connection_, "de");
        clientId_ = spd_->clientId(connection_);
        {
            std::lock_guard lock(registryMutex());
            registry()[clientId_] = this;
        }
        connection_->callback_begin = &SpeechdWorker::begun;
        spd_->notificationOn(connection_, SPD_BEGIN);
        ready_ = true;
        sendWaiting();
    }

    // Sends what waits, once connected.
    void sendWaiting()
    {
        if (!ready_ || failed_)
            return;
        QStringList lines;
        bool cutShort = false;
        {
            QMutexLocker lock(&queue_->mutex);
            lines = std::exchange(queue_->lines, QStringList());
            cutShort = std::exchange(queue_->cutShort, false);
            queue_->waiting = false;
        }
        // Only this connection's own messages; a screen reader's speech goes on.
        if (cutShort && saidAny_ && spd_->cancel(connection_) != 0) {
            fail(QStringLiteral("Die Sprachausgabe ist ausgefallen."));
            return;
        }
        for (const QString& line : std::as_const(lines)) {
            // Queued behind each other: what came together is said in full, in order.
            if (spd_->say(connection_, SPD_MESSAGE, line.toUtf8().constData()) < 0) {
                fail(QStringLiteral("Die Sprachausgabe ist ausgefallen."));
                return;
            }
            saidAny_ = true;
        }
    }

private:
    // Called on the client library's own thread.
    static void begun(size_t, size_t clientId, SPDNotificationType)
    {
        std::lock_guard lock(registryMutex());
        const auto found = registry().find(static_cast<int>(clientId));
        if (found != registry().end())
            emit found->second->speakingStarted();
    }

    static std::mutex& registryMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // The live connections by the server's number for them, for the library's callbacks,
    // which get no more than that number.
    static std::map<int, SpeechdWorker*>& registry()
    {
        static std::map<int, SpeechdWorker*> workers;
        return workers;
    }

    void fail(const QString& reason)
    {
        if (failed_)
            return;
        failed_ = true;
        emit failed(reason);
    }

    std::shared_ptr<SpeechdQueue> queue_;
    const SpeechdLibrary* spd_ = nullptr;
    SPDConnection* connection_ = nullptr;
    int clientId_ = -1;
    bool ready_ = false;
    bool saidAny_ = false;
    bool failed_ = false;
};

SpeechdOutput::SpeechdOutput(QObject* parent) : SpeechOutput(parent), queue_(std::make_shared<SpeechdQueue>())
{
    worker_ = new SpeechdWorker(queue_);
    thread_ = std::make_unique<WorkerThread>(QStringLiteral("Vorlesen"), worker_);
    connect(worker_, &SpeechdWorker::failed, this, &SpeechOutput::failed);
    connect(worker_, &SpeechdWorker::speakingStarted, this, &SpeechOutput::speakingStarted);
    thread_->post([worker = worker_] { worker->start(); });
    thread_->start();
}

SpeechdOutput::~SpeechdOutput() = default;

void SpeechdOutput::say(const QString& text)
{
    QMutexLocker lock(&queue_->mutex);
    // A line that comes once the earlier ones were sent cuts them short; lines that come
    // together (or while the connection is made) are all said.
    if (queue_->lines.isEmpty())
        queue_->cutShort = true;
    queue_->lines << text;
    hand();
}

void SpeechdOutput::stop()
{
    QMutexLocker lock(&queue_->mutex);
    queue_->lines.clear();
    queue_->cutShort = true;
    hand();
}

// With the queue's lock held.
void SpeechdOutput::hand()
{
    if (queue_->waiting)
        return;
    queue_->waiting = true;
    QMetaObject::invokeMethod(worker_, &SpeechdWorker::sendWaiting, Qt::QueuedConnection);
}

} // namespace quobel

#include "speechdoutput.moc"
