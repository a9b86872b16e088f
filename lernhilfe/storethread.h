#pragma once
// Keeps every check as soon as it is made: first in the journal on this computer, before
// save() returns, then in the store, on a thread of its own, so that neither a slow disk nor
// a server far away makes the learner wait. A check leaves the journal only once the store
// has it, whatever the trouble (refused, busy, read-only, full, damaged, server gone, schema
// too new); what waits at the end is sent at the next start. A check that the store keeps
// refusing is tried again on its own, less and less often, and the checks behind it go on.
// Failures come back as one German message each.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include "components/workerthread.h"
#include "lernhilfe/practicestore.h"

namespace quobel {

class Journal;
class KeeperWorker;

class StoreThread : public QObject {
    Q_OBJECT

public:
    // `journalFile` holds the checks until the store has them; an older program's queue beside
    // it (warteschlange.sqlite) is taken over at the start. Empty: no journal, the checks wait
    // in memory only (a keeper that only reads).
    //
    // With `Start::WhenOpened` the store is opened (and its driver loaded) only at open() or at
    // the first call that waits for it; what is asked for before waits in order until then.
    enum class Start { AtOnce, WhenOpened };
    StoreThread(const StoreLocation& location, const QString& journalFile, QObject* parent = nullptr,
                   Start start = Start::AtOnce);
    // Tries once more to write what waits, then ends the thread.
    ~StoreThread() override;

    // Returns once the check is in the journal (a plain write, which a killed program keeps);
    // the journal's sync to the disk and the store follow in the background.
    void save(const StoredCheck& check);
    // Runs `work` with the store on its thread and returns at once; the future has its result
    // once it has run (work queued before it has run then too). For a caller that may wait, such
    // as a test or a tool without a window; the window takes its answers through request().
    template <typename Work>
    auto ask(Work work) -> QFuture<std::invoke_result_t<Work, PracticeStore&>>;
    // Runs `work` with the store on its thread and hands its result to `done` on the thread of
    // `context`, once the GUI's event loop gets there; returns at once. `done` is not called when
    // `context` is gone by then. The window never waits for the database.
    template <typename Work, typename Done>
    void request(QObject* context, Work work, Done done);
    // Opens the store on the keeper's thread, unless it is open already; returns at once.
    void open();
    // Finished once every check handed over until now has been tried once; returns at once.
    QFuture<void> tried();
    // Checks handed over or found in the journal that the store does not have yet; answers at once.
    int waiting() const;
    // Waits at most `ms` until the store has every check; true when it has.
    bool waitUntilSaved(int ms);
    // Where the checks that wait are kept; empty without a journal, or when one could not be
    // written to it (it waits in memory only).
    QString journalFile() const;
    // How often a check that waits is tried again, from the next try on; returns at once.
    void setRetryInterval(int ms);

signals:
    // Something could not be done; the message says what and what happens now.
    void problem(const QString& message);
    // Every check handed over so far is where it belongs.
    void allSaved();

private:
    // Queues `work` on the keeper's thread; returns at once.
    void post(std::function<void(PracticeStore&)> work);

    friend class KeeperWorker;
    // Called by the worker whenever the store took checks or new ones were found.
    void changeWaiting(int by);

    KeeperWorker* worker_ = nullptr;
    // Ended without a deadline: the worker reports to this keeper.
    std::unique_ptr<WorkerThread> thread_;
    std::shared_ptr<Journal> journal_;
    std::atomic<int> waiting_{0};
    std::atomic<bool> journalFailed_{false};
    std::mutex waitingMutex_;
    std::condition_variable waitingChanged_;
};

template <typename Work>
auto StoreThread::ask(Work work) -> QFuture<std::invoke_result_t<Work, PracticeStore&>>
{
    using Result = std::invoke_result_t<Work, PracticeStore&>;
    // Shared, as the queued work must be copyable; a promise dropped unrun (the thread ended)
    // finishes its future cancelled.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    open();
    post([promise, work = std::move(work)](PracticeStore& store) mutable {
        if constexpr (std::is_void_v<Result>)
            work(store);
        else
            promise->addResult(work(store));
        promise->finish();
    });
    return future;
}

template <typename Work, typename Done>
void StoreThread::request(QObject* context, Work work, Done done)
{
    // The answer is posted to the keeper, which lives on the GUI's thread as long as its worker,
    // and handed on there only if `context` still exists.
    QPointer<QObject> receiver(context);
    post([this, receiver, work = std::move(work), done = std::move(done)](PracticeStore& store) mutable {
        using Result = std::invoke_result_t<Work, PracticeStore&>;
        if constexpr (std::is_void_v<Result>) {
            work(store);
            QMetaObject::invokeMethod(this, [receiver, done = std::move(done)]() mutable {
                if (receiver)
                    done();
            }, Qt::QueuedConnection);
        } else {
            auto result = std::make_shared<Result>(work(store));
            QMetaObject::invokeMethod(this, [receiver, result, done = std::move(done)]() mutable {
                if (receiver)
                    done(std::move(*result));
            }, Qt::QueuedConnection);
        }
    });
}

} // namespace quobel
