#include "lernhilfe/storethread.h"

#include "lernhilfe/journal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <vector>

namespace quobel {

namespace {

constexpr int kRetryMs = 5000;
// A check refused on its own is tried again after 2, 4, … up to 32 retry intervals.
constexpr int kLongestBackOff = 5;
// The journal is rewritten at the start and at the end; while the program runs only once it
// has grown to this (some 45,000 checks) and nothing of this program waits: a rewrite holds up
// the next check until the disk has taken it, up to a tenth of a second.
constexpr qint64 kCompactBytes = 16 * 1024 * 1024;

// The queue of older programs, beside the journal, taken over once.
const QString kOldQueueName = QStringLiteral("warteschlange.sqlite");

// Trouble that every check meets alike: trying them one by one would only repeat it.
bool isStoreWide(StoreProblem problem)
{
    switch (problem) {
    case StoreProblem::Unreachable:
    case StoreProblem::Busy:
    case StoreProblem::ReadOnly:
    case StoreProblem::Full:
    case StoreProblem::Damaged:
    case StoreProblem::Newer:
    case StoreProblem::NetworkShare:
    case StoreProblem::NotSetUp:
    case StoreProblem::NotOurs:
        return true;
    case StoreProblem::None:
    case StoreProblem::Denied:
    case StoreProblem::Other:
        return false;
    }
    return true;
}

QString damagedJournalText(const QString& keptAside)
{
    return QStringLiteral("Die Liste der wartenden Übungen war beschädigt. Eine Kopie liegt unter „%1“; alle "
                          "lesbaren Übungen werden gespeichert.")
        .arg(QDir::toNativeSeparators(keptAside));
}

} // namespace

// Lives on the keeper's thread and owns the store there.
class KeeperWorker : public QObject {
    Q_OBJECT

public:
    KeeperWorker(StoreThread& keeper, const StoreLocation& location, std::shared_ptr<Journal> journal,
                 std::vector<StoredCheck> found, QString journalProblem)
        : keeper_(keeper), location_(location), journal_(std::move(journal)), journalProblem_(std::move(journalProblem))
    {
        for (StoredCheck& c : found)
            pending_.push_back({std::move(c)});
    }

    void start()
    {
        clock_.start();
        retry_ = new QTimer(this);
        retry_->setInterval(kRetryMs);
        connect(retry_, &QTimer::timeout, this, &KeeperWorker::flush);
        if (!journalProblem_.isEmpty())
            emit problem(journalProblem_);
        takeOverOldQueue();
        const StoreResult opened = store_.open(location_);
        if (!opened.ok())
            report(opened.message);
        flush();
    }

    void save(const StoredCheck& check)
    {
        pending_.push_back({check});
        unsynced_ = true;
        // While the store is in trouble the next try comes with the timer, for all that waits
        // at once: a try per check would wait out a busy store's timeout for each.
        if (storeInTrouble_)
            syncJournal();
        else
            flush();
    }

    void flush()
    {
        syncJournal();
        if (!pending_.empty())
            sendDue();
        if (pending_.empty()) {
            lastReported_.clear();
            retry_->stop();
            if (journal_) {
                QString keptAside;
                journal_->compactAbove(kCompactBytes, &keptAside);
                if (!keptAside.isEmpty())
                    report(damagedJournalText(keptAside));
            }
            emit allSaved();
        } else if (!retry_->isActive()) {
            retry_->start();
        }
    }

    void setRetryInterval(int ms) { retry_->setInterval(ms); }

    // Safe from a power loss before the store is asked: a store's commit may take long.
    void syncJournal()
    {
        if (unsynced_ && journal_) {
            journal_->sync();
            unsynced_ = false;
        }
    }

    PracticeStore& store() { return store_; }

signals:
    void problem(const QString& message);
    void allSaved();

private:
    struct Waiting {
        StoredCheck check;
        int refusals = 0;       // times the store refused this check on its own
        qint64 notBefore = 0;   // ms of clock_
    };

    // Older programs kept a server's checks in an SQLite file beside; they go into the journal
    // once, and the file goes only when the journal holds them on the disk.
    void takeOverOldQueue()
    {
        if (!journal_)
            return;
        const QString old = QFileInfo(journal_->file()).dir().filePath(kOldQueueName);
        if (!QFileInfo::exists(old) || QFileInfo(old) == QFileInfo(journal_->file()))
            return;
        std::optional<std::vector<StoredCheck>> checks;
        {
            PracticeStore queue;
            StoreLocation at;
            at.file = old;
            const StoreResult opened = queue.open(at);
            if (opened.ok() || opened.problem == StoreProblem::Damaged)
                checks = queue.checks();
        }
        if (!checks || !journal_->append(*checks) || !journal_->sync()) {
            report(QStringLiteral("Die Warteschlange „%1“ einer älteren Version kann nicht übernommen werden. Sie "
                                  "bleibt, wie sie ist.")
                       .arg(QDir::toNativeSeparators(old)));
            return;
        }
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(old + suffix);
        for (StoredCheck& c : *checks)
            pending_.push_back({std::move(c)});
        keeper_.changeWaiting(static_cast<int>(checks->size()));
    }

    void sendDue()
    {
        const qint64 now = clock_.elapsed();
        std::vector<StoredCheck> due;
        for (const Waiting& w : pending_)
            if (w.notBefore <= now)
                due.push_back(w.check);
        if (due.empty())
            return;
        storeInTrouble_ = true;  // until the store has taken something
        if (reopen_) {
            // A new connection after trouble: rights, settings or the file may have changed.
            reopen_ = false;
            const StoreResult reopened = store_.open(location_);
            if (!reopened.ok()) {
                report(reopened.message);
                if (reopened.problem != StoreProblem::Damaged) {
                    reopen_ = true;
                    return;
                }
            }
        }
        // All in one transaction while all goes well; one by one as soon as something is refused.
        const StoreResult together = store_.save(due);
        if (together.ok()) {
            stored(due);
            storeInTrouble_ = false;
            return;
        }
        // A server that does not answer is reconnected by the store itself.
        reopen_ = together.problem != StoreProblem::Unreachable;
        if (!storeWideTrouble(together)) {
            QString refusal;
            for (const StoredCheck& c : due) {
                const StoreResult alone = store_.save({c});
                if (alone.ok()) {
                    stored({c});
                    storeInTrouble_ = false;
                    continue;
                }
                if (storeWideTrouble(alone)) {
                    storeInTrouble_ = true;
                    report(alone.message);
                    return;
                }
                // Refused on its own, while the store is well: only this check waits.
                refused(c.uid, now);
                refusal = alone.message;
                storeInTrouble_ = false;
            }
            if (!refusal.isEmpty())
                report(refusal + QStringLiteral(" Die Übung wird später noch einmal versucht; die übrigen Übungen "
                                                "hält das nicht auf."));
            return;
        }
        report(together.message);
    }

    // A store damaged while the program ran is opened afresh at the next try, which keeps the
    // damaged file aside.
    bool storeWideTrouble(const StoreResult& result) { return !store_.isOpen() || isStoreWide(result.problem); }

    void refused(const QString& uid, qint64 now)
    {
        for (Waiting& w : pending_)
            if (w.check.uid == uid) {
                w.refusals = std::min(w.refusals + 1, kLongestBackOff);
                w.notBefore = now + static_cast<qint64>(retry_->interval()) * (qint64{1} << w.refusals);
            }
    }

    void stored(const std::vector<StoredCheck>& checks)
    {
        QStringList uids;
        for (const StoredCheck& c : checks)
            uids << c.uid;
        // Sent twice at worst, when the program ends before this (the store skips a uid it
        // has), never lost.
        if (journal_)
            journal_->markStored(uids);
        const auto before = pending_.size();
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                      [&uids](const Waiting& w) { return uids.contains(w.check.uid); }),
                       pending_.end());
        keeper_.changeWaiting(-static_cast<int>(before - pending_.size()));
    }

    // The same trouble is told once, not at every try.
    void report(const QString& message)
    {
        if (message.isEmpty() || message == lastReported_)
            return;
        lastReported_ = message;
        emit problem(message);
    }

    StoreThread& keeper_;
    StoreLocation location_;
    std::shared_ptr<Journal> journal_;
    QString journalProblem_;
    PracticeStore store_;
    std::deque<Waiting> pending_;
    bool unsynced_ = false;
    bool reopen_ = false;
    bool storeInTrouble_ = false;  // the last try met trouble of the whole store
    QElapsedTimer clock_;
    QTimer* retry_ = nullptr;
    QString lastReported_;
};

StoreThread::StoreThread(const StoreLocation& location, const QString& journalFile, QObject* parent,
                               Start start)
    : QObject(parent)
{
    std::vector<StoredCheck> found;
    QString journalProblem;
    if (!journalFile.isEmpty()) {
        // Opened here, so that the first check made can go into it at once.
        journal_ = std::make_shared<Journal>(journalFile);
        Journal::Opened opened = journal_->open();
        found = std::move(opened.waiting);
        journalProblem = opened.error;
        if (!opened.keptAside.isEmpty())
            journalProblem = damagedJournalText(opened.keptAside);
    }
    waiting_ = static_cast<int>(found.size());
    worker_ = new KeeperWorker(*this, location, journal_, std::move(found), journalProblem);
    thread_ = std::make_unique<WorkerThread>(QStringLiteral("Übungen speichern"), worker_);
    connect(worker_, &KeeperWorker::problem, this, &StoreThread::problem);
    connect(worker_, &KeeperWorker::allSaved, this, &StoreThread::allSaved);
    // Queued before the thread runs: the store's opening comes first, whatever is asked for
    // meanwhile follows it in order.
    QMetaObject::invokeMethod(worker_, &KeeperWorker::start, Qt::QueuedConnection);
    if (start == Start::AtOnce)
        open();
}

StoreThread::~StoreThread()
{
    open();
    // One more try of what waits, then the end; the journal is compacted once the thread is
    // done with it.
    thread_->post([worker = worker_] { worker->flush(); });
    if (thread_->end(QDeadlineTimer(QDeadlineTimer::Forever)) && journal_)
        journal_->compactAbove(0);
}

void StoreThread::save(const StoredCheck& check)
{
    changeWaiting(1);
    QString error;
    if (journal_ && !journal_->append({check}, &error)) {
        journalFailed_ = true;
        emit problem(error);
    }
    QMetaObject::invokeMethod(worker_, [worker = worker_, check] { worker->save(check); }, Qt::QueuedConnection);
}

void StoreThread::changeWaiting(int by)
{
    {
        std::lock_guard<std::mutex> locked(waitingMutex_);
        waiting_ += by;
    }
    waitingChanged_.notify_all();
}

void StoreThread::open()
{
    thread_->start();
}

void StoreThread::post(std::function<void(PracticeStore&)> work)
{
    QMetaObject::invokeMethod(worker_, [worker = worker_, work = std::move(work)] { work(worker->store()); },
                              Qt::QueuedConnection);
}

QFuture<void> StoreThread::tried()
{
    // Queued work runs in order: once this has run, every save before it has been tried.
    return ask([](PracticeStore&) {});
}

int StoreThread::waiting() const
{
    return waiting_;
}

bool StoreThread::waitUntilSaved(int ms)
{
    open();
    std::unique_lock<std::mutex> locked(waitingMutex_);
    return waitingChanged_.wait_for(locked, std::chrono::milliseconds(ms), [this] { return waiting_ <= 0; });
}

QString StoreThread::journalFile() const
{
    return journal_ && journal_->isOpen() && !journalFailed_ ? journal_->file() : QString();
}

void StoreThread::setRetryInterval(int ms)
{
    // Queued like the saves: every try after it comes at the new interval.
    open();
    QMetaObject::invokeMethod(worker_, [worker = worker_, ms] { worker->setRetryInterval(ms); }, Qt::QueuedConnection);
}

} // namespace quobel

#include "storethread.moc"
