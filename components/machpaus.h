#pragma once
// A pause that keeps the window working: it waits on its own timer while the
// application's pending events go on being handled.

#include <QObject>

class QTimer;

class TMachPause : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Interval READ Interval WRITE setInterval)

public:
    explicit TMachPause(QObject* owner);
    ~TMachPause() override;

    int Interval() const;
    void setInterval(int ms);

    // Waits ms milliseconds; the interval stays at ms afterwards. 0 or a negative value
    // handles the events already pending and returns at once.
    void Pause(int ms);
    // Waits one Interval.
    void Warte();

    // True while a wait is in progress (also for nested waits).
    bool isWaiting() const { return depth_ > 0; }

    QTimer* FTimer = nullptr;
    bool FFertig = false;

private:
    void TimerFertig();

    int depth_ = 0;
};
