// Carry latency on a real X server: the time from a pointer move injected through the X test
// extension to the carried copy standing at its new place, against a plain label that follows
// the pointer the same way. Run it on a desktop with a window manager (tests/desktop/run.sh).
//
//   bench_carrylatency [moves]      (default 300)

#include "desktop/xinput.h"
#include "trainerwindows.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A label that follows the pointer while it holds the mouse, as the carried copy does.
class FollowingLabel : public QLabel {
public:
    explicit FollowingLabel(QWidget* parent) : QLabel(QStringLiteral("Etikett"), parent)
    {
        setAutoFillBackground(true);
        setGeometry(400, 150, 60, 60);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        grip_ = e->globalPosition().toPoint() - pos();
        grabMouse();
    }
    void mouseMoveEvent(QMouseEvent* e) override { move(e->globalPosition().toPoint() - grip_); }
    void mouseReleaseEvent(QMouseEvent*) override { releaseMouse(); }

private:
    QPoint grip_;
};

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Figures {
    double median;
    double p99;
    int lost;
};

// Presses at `start`, then moves the pointer back and forth by 40 pixels; after each move,
// measures until `placed` says the follower stands where that move puts it.
Figures measure(quobel::test::XInput& x, QPoint start, int moves, const std::function<QPoint()>& followerPos)
{
    x.moveTo(start);
    spin(50);
    x.press();
    spin(50);
    const QPoint origin = followerPos();
    std::vector<double> ms;
    int lost = 0;
    for (int i = 1; i <= moves; ++i) {
        const QPoint offset((i % 2) ? 40 : 0, (i % 4 < 2) ? 0 : 40);
        QElapsedTimer t;
        t.start();
        x.moveTo(start + offset);
        while (followerPos() != origin + offset && t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (followerPos() != origin + offset)
            ++lost;
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    x.release();
    spin(300);
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], lost};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    quobel::bench::setUpApplication();
    const int moves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    quobel::test::XInput x;
    if (!x.ok()) {
        std::fprintf(stderr, "needs an X server with the test extension\n");
        return 2;
    }

    quobel::bench::TrainerWindows windows;
    TMainForm& f = windows.main;
    quobel::bench::showUntilFirstExercise(f);
    spin(300);
    const ImageControl* carried = quobel::bench::controlOf<ImageControl>(f, "Geldschieber");
    const Figures carry = measure(x, quobel::bench::controlOf<ImageControl>(f, "Cent20")->mapToGlobal(QPoint(29, 30)),
                                  moves, [&] { return carried->pos(); });

    QWidget plain;
    plain.resize(726, 728);
    auto* label = new FollowingLabel(&plain);
    plain.show();
    spin(500);
    const Figures bare = measure(x, label->mapToGlobal(QPoint(30, 30)), moves, [&] { return label->pos(); });

    std::printf("carried copy: median %.3f ms, 99th percentile %.3f ms, %d of %d moves not followed\n",
                carry.median, carry.p99, carry.lost, moves);
    std::printf("plain label:  median %.3f ms, 99th percentile %.3f ms, %d of %d moves not followed\n",
                bare.median, bare.p99, bare.lost, moves);
    std::printf("RESULT carry latency (Xvfb, %d moves): carried copy median %.2f ms / p99 %.2f ms, "
                "plain label median %.2f ms / p99 %.2f ms\n",
                moves, carry.median, carry.p99, bare.median, bare.p99);
    return carry.lost == 0 ? 0 : 1;
}
