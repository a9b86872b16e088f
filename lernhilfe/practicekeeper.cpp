/*
 * Keeps one worker object on a thread of its own and reaches it only through queued or blocking
 * calls, which run there one after another, so the stores and the list in memory need no lock. A
 * saved check joins that list, and a flush then empties first the file queue and then the list
 * into the store. A failed flush starts a timer that repeats it; a complete one stops the timer
 * and reports success. The starting call is queued before any other, so the rest can count on the
 * timer and the stores being set up.
 */
#include "lernhilfe/practicekeeper.h"

#include <QTimer>

#include <vector>

namespace quobel {

namespace {

constexpr int kRetryMs = 5000;

} // namespace

// Lives on the keeper's thread and owns both stores there.
class KeeperWorker : public QObject {
    Q_OBJECT

public:
    KeeperWorker(const StoreLocation& location, const QString& queueFile) : location_(location)
    {
        queueLocation_.file = queueFile;
    }

    // Runs on the keeper's thread, because a timer and an SQL connection belong to the thread that
    // creates them. A failed open is only reported: the store tries to open again at its next use.
    void start()
    {
        retry_ = new QTimer(this);
        retry_->setInterval(kRetryMs);
        connect(retry_, &QTimer::timeout, this, &KeeperWorker::flush);
        const StoreResult opened = store_.open(location_);
        if (!opened.ok())
            report(opened.message);
        if (isServer()) {
            if (const StoreResult q = queue_.open(queueLocation_); !q.ok())
                report(q.message);
            // Sends what an earlier run of the program left in the queue file.
            flush();
        }
    }

    void save(const StoredCheck& check)
    {
        pending_.push_back(check);
        flush();
    }

    // Order matters here: the queue holds older checks than pending_. With three checks queued and
    // one pending, a failed send skips the server for the pending one and adds it to the queue as
    // the fourth.
    void flush()
    {
        bool ok = true;
        if (isServer() && queue_.isOpen()) {
            // What waited on this computer goes first, so that the server keeps the order.
            if (const auto waiting = queue_.checks(); waiting && !waiting->empty()) {
                const StoreResult sent = store_.save(*waiting);
                if (sent.ok()) {
                    QStringList uids;
                    for (const StoredCheck& c : *waiting)
                        uids << c.uid;
                    // Sent twice at worst (the server skips a check it has), never lost.
                    queue_.forget(uids);
                } else {
                    ok = false;
                    report(sent.message);
                }
            }
        }
        if (!pending_.empty()) {
            // The made-up result has no message, so the failure above is not reported twice, and
            // its Unreachable leads the pending checks into the queue.
            const StoreResult written = ok ? store_.save(pending_) : StoreResult{StoreProblem::Unreachable, {}};
            if (written.ok()) {
                pending_.clear();
            } else {
                ok = false;
                if (!written.message.isEmpty())
                    report(written.message);
                // Only an unreachable server moves checks to the queue; after another refusal they
                // stay in memory. ok stays false either way, so the timer runs on.
                if (isServer() && written.problem == StoreProblem::Unreachable && queue_.isOpen()
                    && queue_.save(pending_).ok())
                    pending_.clear();
            }
        }
        if (ok) {
            // Forgetting the last message lets the same trouble be told again if it comes back
            // later.
            lastReported_.clear();
            retry_->stop();
            // start() on a running timer would begin the interval anew, and frequent saves could
            // then put off the next try again and again.
            emit allSaved();
        } else if (!retry_->isActive()) {
            retry_->start();
        }
    }

    int waiting()
    {
        int n = static_cast<int>(pending_.size());
        // checkCount() answers -1 when it fails; two pending checks then still count as 2, not 1.
        if (isServer() && queue_.isOpen())
            n += static_cast<int>(std::max<qint64>(0, queue_.checkCount()));
        return n;
    }

    void setRetryInterval(int ms) { retry_->setInterval(ms); }

    PracticeStore& store() { return store_; }

signals:
    void problem(const QString& message);
    void allSaved();

private:
    bool isServer() const { return location_.engine == StoreLocation::Engine::PostgreSQL; }

    // The same trouble is told once, not at every try.
    void report(const QString& message)
    {
        if (message == lastReported_)
            return;
        lastReported_ = message;
        emit problem(message);
    }

    StoreLocation location_;
    StoreLocation queueLocation_;
    PracticeStore store_;
    PracticeStore queue_;
    std::vector<StoredCheck> pending_;
    QTimer* retry_ = nullptr;
    QString lastReported_;
};

// The worker gets no parent, since Qt does not move an object that has one to another thread;
// deleteLater on the thread's end frees it instead.
PracticeKeeper::PracticeKeeper(const StoreLocation& location, const QString& queueFile, QObject* parent)
    : QObject(parent)
{
    thread_.setObjectName(QStringLiteral("Übungen speichern"));
    worker_ = new KeeperWorker(location, queueFile);
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &KeeperWorker::problem, this, &PracticeKeeper::problem);
    connect(worker_, &KeeperWorker::allSaved, this, &PracticeKeeper::allSaved);
    thread_.start();
    QMetaObject::invokeMethod(worker_, &KeeperWorker::start, Qt::QueuedConnection);
}

// The blocking flush runs after all calls queued before it, so late saves are still tried. The
// thread must have ended before thread_ is destroyed.
PracticeKeeper::~PracticeKeeper()
{
    QMetaObject::invokeMethod(worker_, &KeeperWorker::flush, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void PracticeKeeper::save(const StoredCheck& check)
{
    QMetaObject::invokeMethod(worker_, [worker = worker_, check] { worker->save(check); }, Qt::QueuedConnection);
}

// The caller stands still until `work` has returned, so a reference is enough. Called on the
// keeper's own thread, this would wait for itself forever.
void PracticeKeeper::runBlocking(const std::function<void(PracticeStore&)>& work)
{
    QMetaObject::invokeMethod(worker_, [this, &work] { work(worker_->store()); }, Qt::BlockingQueuedConnection);
}

void PracticeKeeper::post(std::function<void(PracticeStore&)> work)
{
    QMetaObject::invokeMethod(worker_, [worker = worker_, work = std::move(work)] { work(worker->store()); },
                              Qt::QueuedConnection);
}

void PracticeKeeper::waitUntilTried()
{
    // Queued calls run in order: once this one has run, every save before it has been tried.
    QMetaObject::invokeMethod(worker_, [] {}, Qt::BlockingQueuedConnection);
}

int PracticeKeeper::waiting()
{
    int n = 0;
    QMetaObject::invokeMethod(worker_, [this, &n] { n = worker_->waiting(); }, Qt::BlockingQueuedConnection);
    return n;
}

void PracticeKeeper::setRetryInterval(int ms)
{
    QMetaObject::invokeMethod(worker_, [this, ms] { worker_->setRetryInterval(ms); }, Qt::BlockingQueuedConnection);
}

} // namespace quobel

#include "practicekeeper.moc"
