#pragma once
// A QObject worker on a thread of its own: the one way the program does work beside the window
// (the store's keeper, reading aloud). The worker lives on the thread and is deleted there when
// the thread ends.
//
// The one rule for the end: whatever was queued to the worker before runs first, then the
// thread's loop quits, and the owner waits for it until `deadline`. A thread still held then by
// a call that does not return (a service that never answers) is left to the end of the process
// with its worker; so a worker shares with its owner only what both hold by shared ownership,
// or its owner waits without a deadline.

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <utility>

class QThread;

namespace quobel {

class WorkerThread {
public:
    // Takes `worker`, which has no parent; the thread starts at start().
    WorkerThread(const QString& name, QObject* worker);
    // Ends with kEndWaitMs as the deadline, unless ended before.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // How long the destructor waits.
    static constexpr int kEndWaitMs = 2000;

    // Starts the thread unless it runs already; what was queued before runs then, in order.
    void start();
    bool isStarted() const { return started_; }

    // Queues `call` on the worker's thread; returns at once.
    template <typename Call>
    void post(Call call)
    {
        QMetaObject::invokeMethod(worker_, std::move(call), Qt::QueuedConnection);
    }

    // Ends as the rule above says; true when the thread has finished (or never started).
    bool end(QDeadlineTimer deadline);

private:
    QThread* thread_;  // left to the process when still held at the end
    QObject* worker_;
    bool started_ = false;
    bool ended_ = false;
};

} // namespace quobel
