// Guards the money handling under thousands of random steps: the hand total, and no crash, hang or leak.

// When every step has finished, the hand total matches the pictures in the hand; steps run
// inside one another (clicks inside the drop's pauses included) must never break anything.
// QUOBEL_STRESS_ACTIONS sets the number of steps of each run (default 600), for a longer soak
// by hand; QUOBEL_STRESS_SEED fixes the random choices.

#include "app/trainerstate.h"
#include "components/qtext.h"
#include "money/denominations.h"
#include "moneytest.h"
#include "platform/mouserouting.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QHash>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <optional>
#include <random>

using namespace quobel::test;
using quobel::trainer;

class MoneyStressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void settledStepsKeepTheHandTotal();
    void interleavedStepsNeverBreak();

private:
    int actions_ = 600;
    std::uint32_t seed_ = 20240611;
};

namespace {

long long cents(long double euros)
{
    return std::llround(euros * 100);
}

long long centsOfName(const QString& name)
{
    const std::optional<long double> value = quobel::valueOfName(name.toStdString());
    return value ? cents(*value) : -1;
}

// What the hand total must hold beyond the pictures lying in the hand, in cents, kept as
// things happen: a piece taken from the tray counts at once, a drop moves its value into the
// hand, a new exercise starts again from nothing (a piece dropped after it is not counted).
struct Ledger {
    long long pending = 0;
    int newExercises = 0;
    QString lastTag;

    void newExercise()
    {
        pending = 0;
        ++newExercises;
    }
};

// Answers every message box of the check as soon as it shows, with a random button.
class BoxAnswerer {
public:
    BoxAnswerer(std::mt19937& random, Ledger* ledger = nullptr) : random_(random), ledger_(ledger)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(0);
    }

    int answered = 0;

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            // Any other dialog a stray synthesised click might open is closed unchanged.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        const QList<QAbstractButton*> buttons = box->buttons();
        if (buttons.isEmpty())
            return;
        QAbstractButton* chosen = buttons[random_() % buttons.size()];
        // Every wrong change goes on to a new exercise, a right one when answered with Yes.
        const bool right = box->text().startsWith(QStringLiteral("Sehr gut"));
        if (ledger_ && (!right || box->buttonRole(chosen) == QMessageBox::YesRole))
            ledger_->newExercise();
        ++answered;
        chosen->click();
    }

    std::mt19937& random_;
    Ledger* ledger_;
    QTimer timer_;
};

// Watches every left press that a tray picture takes, and counts those the program
// synthesised itself: a correction must never take money from the tray.
class TrayWatcher : public QObject {
public:
    TrayWatcher(TMainForm& form, Ledger& ledger) : ledger_(ledger)
    {
        const auto pictures = form.trayPictures();
        for (std::size_t row = 0; row < pictures.size(); ++row) {
            pictures[row]->installEventFilter(this);
            rows_.insert(pictures[row], row);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        if (press && static_cast<QMouseEvent*>(event)->pointingDevice() == quobel::synthesizedMouse())
            ++synthesizedPresses;
        if (press && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const quobel::Geldstueck& g = quobel::Geldstuecke[rows_.value(watched)];
            ledger_.pending += cents(g.Wert);
            ledger_.lastTag = quobel::toQString(g.Kennung);
        }
        return false;
    }

public:
    int synthesizedPresses = 0;

private:
    Ledger& ledger_;
    QHash<QObject*, std::size_t> rows_;
};

// Random user actions on the window.
class User {
public:
    User(TMainForm& form, std::mt19937& random) : f_(form), random_(random) {}

    int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    QPoint randomClientPoint()
    {
        return QPoint(4 + below(f_.width() - 8), 40 + below(f_.height() - 80));
    }

    // A point of `widget`, in client pixels, where it is the front-most control.
    std::optional<QPoint> visiblePointOf(QWidget* widget)
    {
        for (int attempt = 0; attempt < 25; ++attempt) {
            const QPoint p = widget->pos() + QPoint(below(widget->width()), below(widget->height()));
            if (f_.childAt(p) == widget)
                return p;
        }
        return std::nullopt;
    }

    // A walk of a few legs; the steps are mostly small enough for a carried piece to follow.
    void walk(QPoint from, QPoint to)
    {
        const int step = below(4) == 0 ? 60 : 8;
        QPoint at = from;
        const int legs = 1 + below(3);
        for (int leg = 1; leg <= legs; ++leg) {
            const QPoint next = leg == legs ? to : randomClientPoint();
            movePath(&f_, f_.mapToGlobal(at), f_.mapToGlobal(next), step);
            at = next;
        }
    }

    void takePiece()
    {
        ImageControl* tray = f_.trayPictures()[static_cast<std::size_t>(below(15))];
        const std::optional<QPoint> press = visiblePointOf(tray);
        if (!press)
            return;
        mousePressAt(&f_, f_.mapToGlobal(*press));
        const QPoint release = below(3) == 0 ? randomClientPoint() : QPoint(40 + below(500), 470 + below(220));
        walk(*press, release);
        mouseReleaseAt(&f_, f_.mapToGlobal(release));
    }

    ImageControl* randomHandPicture()
    {
        const QList<ImageControl*> hand = handPictures(f_);
        return hand.isEmpty() ? nullptr : hand[below(static_cast<int>(hand.size()))];
    }

    void dragPicture()
    {
        ImageControl* picture = randomHandPicture();
        if (!picture)
            return;
        const std::optional<QPoint> press = visiblePointOf(picture);
        if (!press)
            return;
        mousePressAt(&f_, f_.mapToGlobal(*press));
        const QPoint release = randomClientPoint();
        walk(*press, release);
        mouseReleaseAt(&f_, f_.mapToGlobal(release));
    }

    void removePicture()
    {
        ImageControl* picture = randomHandPicture();
        if (!picture)
            return;
        if (const std::optional<QPoint> press = visiblePointOf(picture))
            mouseClickAt(&f_, f_.mapToGlobal(*press), Qt::RightButton);
    }

    void clickCarriedPiece()
    {
        if (!control<ImageControl>(f_, "Geldschieber")->isVisible())
            return;
        if (const std::optional<QPoint> press = visiblePointOf(control<ImageControl>(f_, "Geldschieber")))
            mouseClickAt(&f_, f_.mapToGlobal(*press));
    }

    void wander()
    {
        const QPoint from = f_.mapFromGlobal(QCursor::pos());
        walk(from, randomClientPoint());
    }

    void newExercise() { mouseClickAt(&f_, globalPointOf(control<BitBtn>(f_, "NeuBitBtn"))); }
    void check() { mouseClickAt(&f_, globalPointOf(control<BitBtn>(f_, "PruefenBtn"))); }

private:
    TMainForm& f_;
    std::mt19937& random_;
};

// Lets every queued step run: the corrections' synthesised input, the pointer's moves and
// the deferred deletions.
void drain()
{
    // Single passes: the always-running timers of this test would keep a timed pass busy.
    for (int round = 0; round < 6; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QStringList handNames(const TMainForm& f)
{
    QStringList names;
    for (ImageControl* p : handPictures(f))
        names << p->objectName();
    return names;
}

} // namespace

void MoneyStressTest::initTestCase()
{
    bool ok = false;
    const int actions = qEnvironmentVariableIntValue("QUOBEL_STRESS_ACTIONS", &ok);
    if (ok && actions > 0)
        actions_ = actions;
    const int seed = qEnvironmentVariableIntValue("QUOBEL_STRESS_SEED", &ok);
    if (ok)
        seed_ = static_cast<std::uint32_t>(seed);
    qInfo("%d actions per run, seed %u", actions_, seed_);
}

void MoneyStressTest::settledStepsKeepTheHandTotal()
{
    FakePlatform platform;  // a stray click on the web-site button opens nothing
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    std::mt19937 random(seed_);
    User user(f, random);
    FastPauses fast(f);
    Ledger ledger;
    BoxAnswerer boxes(random, &ledger);
    TrayWatcher tray(f, ledger);

    QStringList seen = handNames(f);
    int drops = 0;

    for (int i = 0; i < actions_; ++i) {
        const int exercisesBefore = ledger.newExercises;
        const int boxesBefore = boxes.answered;
        const int step = user.below(30);
        switch (step) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
            user.takePiece();
            break;
        case 10: case 11: case 12: case 13: case 14: case 15:
            user.dragPicture();
            break;
        case 16: case 17: case 18: case 19:
            user.removePicture();
            break;
        case 20: case 21:
            user.clickCarriedPiece();
            break;
        case 22: case 23: case 24: case 25: case 26:
            user.wander();
            break;
        case 27:
            user.newExercise();
            ledger.newExercise();
            drain();
            QVERIFY(handNames(f).isEmpty());
            QCOMPARE(extraPictureControls(f), 0);
            QCOMPARE(exact(trainer.BetragInHand), exact(0.0));
            QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("0 €"));
            break;
        default:
            user.check();
            break;
        }
        drain();
        // Only the check button checks: a correction's synthesised click never does.
        QCOMPARE(boxes.answered, boxesBefore + (step >= 28 ? 1 : 0));
        QCOMPARE(tray.synthesizedPresses, 0);
        if (ledger.newExercises != exercisesBefore)
            seen.clear();  // swept

        // A drop is of the piece last taken from the tray.
        const QStringList names = handNames(f);
        for (const QString& name : names) {
            if (seen.contains(name))
                continue;
            QVERIFY2(name.endsWith(ledger.lastTag), qPrintable(name + " after " + ledger.lastTag));
            ledger.pending -= centsOfName(name);
            ++drops;
        }
        seen = names;

        long long inHand = 0;
        for (const QString& name : names) {
            QVERIFY2(trainer.HandBilder->contains(name), qPrintable(name));
            inHand += centsOfName(name);
        }
        QVERIFY2(names.size() == QSet<QString>(names.begin(), names.end()).size(), "two pictures of one name");
        QCOMPARE(extraPictureControls(f), static_cast<int>(names.size()));
        QVERIFY2(cents(trainer.BetragInHand) == inHand + ledger.pending,
                 qPrintable(QStringLiteral("step %1: total %2, pictures %3, pending %4")
                                .arg(i)
                                .arg(trainer.BetragInHand, 0, 'g', 17)
                                .arg(inHand)
                                .arg(ledger.pending)));
    }
    QVERIFY(platform.opened.isEmpty());
    qInfo("%d drops, %d new exercises, %d boxes answered", drops, ledger.newExercises, boxes.answered);
}

void MoneyStressTest::interleavedStepsNeverBreak()
{
    FakePlatform platform;
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    std::mt19937 random(seed_ + 1);
    User user(f, random);
    BoxAnswerer boxes(random);

    // One action at every turn of the event loop, also inside the drop's pauses, in nested
    // ones and in message boxes: each action first schedules the next one, which the event
    // handling inside the action (or inside a pause it starts) then runs. Deep nests are let
    // unwind by ending the pause at once.
    constexpr int kMaxDepth = 6;
    int done = 0;
    int depth = 0;
    int deepest = 0;
    QObject context;
    std::function<void()> tick = [&] {
        if (done >= actions_)
            return;
        QTimer::singleShot(0, &context, tick);
        if (depth >= kMaxDepth || user.below(10) == 0) {
            if (control<TMachPause>(f, "MachPause1")->isWaiting())
                control<TMachPause>(f, "MachPause1")->FFertig = true;
            return;
        }
        ++depth;
        deepest = std::max(deepest, depth);
        ++done;
        switch (user.below(16)) {
        case 0: case 1: case 2: case 3: case 4:
            user.takePiece();
            break;
        case 5: case 6: case 7:
            user.dragPicture();
            break;
        case 8: case 9:
            user.removePicture();
            break;
        case 10:
            user.clickCarriedPiece();
            break;
        case 11: case 12:
            user.wander();
            break;
        case 13: case 14:
            user.newExercise();
            break;
        default:
            user.check();
            break;
        }
        --depth;
    };
    QTimer::singleShot(0, &context, tick);

    QElapsedTimer elapsed;
    elapsed.start();
    while ((done < actions_ || depth > 0) && elapsed.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCOMPARE(done, actions_);
    qInfo("%d actions, nested up to %d deep, %d boxes answered, %lld ms", done, deepest, boxes.answered,
          static_cast<long long>(elapsed.elapsed()));

    // Everything let finish, then one more new exercise: no picture is left behind.
    {
        FastPauses fast(f);
        settle(20);
        QTRY_VERIFY(!control<TMachPause>(f, "MachPause1")->isWaiting());
        if (QApplication::activeModalWidget())
            settle(20);
        mouseReleaseAt(&f, QCursor::pos());
        user.newExercise();
        settle(20);
    }
    QVERIFY(handPictures(f).isEmpty());
    QCOMPARE(extraPictureControls(f), 0);
    QVERIFY(trainer.HandBilder->isEmpty());
    QCOMPARE(exact(trainer.BetragInHand), exact(0.0));
}

QTEST_MAIN(MoneyStressTest)
#include "tst_moneystress.moc"
