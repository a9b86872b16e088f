#pragma once
// Keeps every check as soon as it is made, on a thread of its own, so that neither a slow
// disk nor a server far away makes the learner wait. A check that cannot be written waits:
// in memory while the program runs, and with a PostgreSQL server that does not answer in a
// queue on this computer (an SQLite file in the user's data folder), which goes to the server
// once it answers again. Failures come back as one German message each.

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <QObject>
#include <QPointer>
#include <QThread>

#include "lernhilfe/practicestore.h"

namespace quobel {

class KeeperWorker;

class PracticeKeeper : public QObject {
    Q_OBJECT

public:
    // `queueFile` holds the checks that wait for the server (PostgreSQL only).
    PracticeKeeper(const StoreLocation& location, const QString& queueFile, QObject* parent = nullptr);
    // Tries once more to write what waits, then ends the thread.
    ~PracticeKeeper() override;

    // Returns at once; the check is written in the background.
    void save(const StoredCheck& check);
    // Runs `work` with the store on its thread and waits for it: the teacher's reads and changes.
    template <typename Work>
    auto call(Work work) -> std::invoke_result_t<Work, PracticeStore&>;
    // Runs `work` with the store on its thread and hands its result to `done` on the thread of
    // `context`, once the GUI's event loop gets there; returns at once. `done` is not called when
    // `context` is gone by then. The window never waits for the database.
    template <typename Work, typename Done>
    void request(QObject* context, Work work, Done done);
    // Waits until every check handed over has been tried once.
    void waitUntilTried();
    // Checks not yet written where they belong: in memory and in the queue for the server.
    int waiting();
    // How often a check that waits is tried again.
    void setRetryInterval(int ms);

signals:
    // Something could not be done; the message says what and what happens now.
    void problem(const QString& message);
    // Every check handed over so far is where it belongs.
    void allSaved();

private:
    void runBlocking(const std::function<void(PracticeStore&)>& work);
    // Queues `work` on the keeper's thread; returns at once.
    void post(std::function<void(PracticeStore&)> work);

    QThread thread_;
    KeeperWorker* worker_ = nullptr;
};

template <typename Work>
auto PracticeKeeper::call(Work work) -> std::invoke_result_t<Work, PracticeStore&>
{
    using Result = std::invoke_result_t<Work, PracticeStore&>;
    if constexpr (std::is_void_v<Result>) {
        runBlocking([&](PracticeStore& store) { work(store); });
    } else {
        std::optional<Result> result;
        runBlocking([&](PracticeStore& store) { result.emplace(work(store)); });
        return std::move(*result);
    }
}

template <typename Work, typename Done>
void PracticeKeeper::request(QObject* context, Work work, Done done)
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
