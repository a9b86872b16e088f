#pragma once
// Records the waits of a pause component while it lives: the length each wait was asked for,
// and how long it took from its start to its timer, so that tests can hold each pause to its
// length within a band.

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QTimer>

#include "components/machpaus.h"

namespace quobel::test {

class PauseLog : public QObject {
public:
    struct Wait {
        int askedMs = 0;
        qint64 tookMs = -1;  // -1 while it has not ended
    };

    explicit PauseLog(TMachPause* pause) : pause_(pause)
    {
        clock_.start();
        pause_->FTimer->installEventFilter(this);
        // A turn of the event loop comes at once after a wait begins, since a pause keeps
        // handling events: that is where its start is seen.
        QObject::connect(&watch_, &QTimer::timeout, this, [this] { look(); });
        watch_.start(0);
    }

    const QList<Wait>& waits() const { return waits_; }
    QList<int> asked() const
    {
        QList<int> lengths;
        for (const Wait& w : waits_)
            lengths << w.askedMs;
        return lengths;
    }

    // True when `took` lies within the band around `asked`: never noticeably short, and late
    // by no more than a loaded or sanitised build may be.
    static bool withinBand(int asked, qint64 took) { return took >= asked - 2 && took <= asked + 400; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && open_ >= 0) {
            waits_[open_].tookMs = clock_.elapsed() - started_;
            open_ = -1;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void look()
    {
        // A wait whose timer has fired still counts as waiting until its loop notices; its
        // flag tells it from the next wait, which clears the flag as it begins.
        if (open_ >= 0 || !pause_->isWaiting() || !pause_->FTimer->isActive() || pause_->FFertig)
            return;
        const int asked = pause_->FTimer->interval();
        // The wait began before this turn: as much before as its timer has already run.
        started_ = clock_.elapsed() - (asked - pause_->FTimer->remainingTime());
        waits_.append({asked, -1});
        open_ = static_cast<int>(waits_.size()) - 1;
    }

    TMachPause* pause_;
    QTimer watch_;
    QElapsedTimer clock_;
    QList<Wait> waits_;
    qint64 started_ = 0;
    int open_ = -1;
};

} // namespace quobel::test
