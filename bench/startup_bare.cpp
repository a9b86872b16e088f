// The yardstick of the start-up benchmark: a bare Qt window of the trainer's size, ended as soon
// as it has been painted once.

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

class FirstPaintQuits : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Quit from the queue, after this paint has been flushed to the screen.
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    window.resize(726, 728);
    FirstPaintQuits quit;
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}
