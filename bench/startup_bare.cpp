// The yardstick of the start-up benchmark: a bare Qt window of the trainer's size. The
// benchmark's preloaded hook reports its first paint and ends it.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    window.resize(726, 728);
    window.show();
    return QApplication::exec();
}
