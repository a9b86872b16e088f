#include "components/workerthread.h"

#include <QThread>

namespace quobel {

WorkerThread::WorkerThread(const QString& name, QObject* worker) : thread_(new QThread), worker_(worker)
{
    thread_->setObjectName(name);
    worker_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
}

WorkerThread::~WorkerThread()
{
    end(QDeadlineTimer(kEndWaitMs));
}

void WorkerThread::start()
{
    if (started_ || ended_)
        return;
    started_ = true;
    thread_->start();
}

bool WorkerThread::end(QDeadlineTimer deadline)
{
    if (ended_)
        return !thread_ || thread_->isFinished();
    ended_ = true;
    if (!started_) {
        // Never ran: what was queued to the worker goes with it.
        delete worker_;
        delete thread_;
        thread_ = nullptr;
        return true;
    }
    // Queued behind what waits, so that it runs first.
    QThread* thread = thread_;
    post([thread] { thread->quit(); });
    if (!thread_->wait(deadline))
        return false;
    delete thread_;
    thread_ = nullptr;
    return true;
}

} // namespace quobel
