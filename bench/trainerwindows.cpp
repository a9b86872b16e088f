#include "bench/trainerwindows.h"

#include "app/programnames.h"
#include "app/trainerstate.h"
#include "app/translations.h"
#include "assets/pictures.h"

#include <QEvent>
#include <QEventLoop>
#include <QIcon>
#include <QPixmap>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace quobel::bench {

namespace {

// Ends `loop` once both amount labels have been painted after the first exercise was made.
// The first paint makes the exercise inside the window's own paint handler, so the labels'
// later paints are the first that can show it.
class FirstExerciseWatch : public QObject {
public:
    FirstExerciseWatch(TMainForm& form, QEventLoop& loop) : loop_(loop)
    {
        controlOf<TextLabel>(form, "RechnungsbetragLabel")->installEventFilter(this);
        controlOf<TextLabel>(form, "KundeGibtBetragLabel")->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !quobel::trainer.ErsterStart) {
            painted_.insert(watched);
            // Quit from the queue, after this paint has been flushed to the screen.
            if (painted_.size() == 2)
                QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QEventLoop& loop_;
    QSet<QObject*> painted_;
};

} // namespace

void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void setUpApplication()
{
    quobel::setProgramNames();
    quobel::installQtTranslations();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(quobel::loadPicture(QStringLiteral("icon.ico")).image)));
}

void showUntilFirstExercise(TMainForm& form)
{
    QEventLoop loop;
    FirstExerciseWatch watch(form, loop);
    QTimer::singleShot(30000, &loop, [] {
        std::fputs("the first exercise never came on the screen\n", stderr);
        std::exit(2);
    });
    form.show();
    loop.exec();
}

} // namespace quobel::bench
