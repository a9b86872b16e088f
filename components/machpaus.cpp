#include "components/machpaus.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

TMachPause::TMachPause(QObject* owner) : QObject(owner)
{
    FTimer = new QTimer(this);
    FTimer->setTimerType(Qt::PreciseTimer);
    FTimer->setInterval(1000);
    FTimer->stop();
    connect(FTimer, &QTimer::timeout, this, &TMachPause::TimerFertig);
}

TMachPause::~TMachPause()
{
    delete FTimer;
    FTimer = nullptr;
}

int TMachPause::Interval() const
{
    return FTimer ? FTimer->interval() : 0;
}

void TMachPause::setInterval(int ms)
{
    if (FTimer)
        FTimer->setInterval(ms);
}

void TMachPause::Pause(int ms)
{
    if (!FTimer)
        return;
    if (ms <= 0) {
        // A timer of no length would never give the window a chance to settle, and a
        // negative one would wait for weeks: hand over the pending events and go on.
        QCoreApplication::processEvents();
        return;
    }
    if (ms != FTimer->interval())
        FTimer->setInterval(ms);
    Warte();
}

void TMachPause::Warte()
{
    if (!FTimer)
        return;
    if (FTimer->interval() < 0) {
        // A timer refuses a negative interval and would never fire.
        QCoreApplication::processEvents();
        return;
    }
    FFertig = false;
    FTimer->start();
    ++depth_;
    // Blocks until the next event instead of polling, so a pause costs no processor time.
    // A nested pause on this component sets FFertig when its own timer fires, which also
    // ends this wait at its next test.
    while (!FFertig)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    --depth_;
    FTimer->stop();
}

void TMachPause::TimerFertig()
{
    FFertig = true;
}
