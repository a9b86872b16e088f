// The trainer's start-up, timed from outside by bench_startup: everything the program does up
// to its first exercise on the screen, then an orderly end.

#include "bench/trainerwindows.h"

int main(int argc, char* argv[])
{
    quobel::bench::preferOffscreen();
    QApplication app(argc, argv);
    quobel::bench::setUpApplication();
    quobel::bench::TrainerWindows windows;
    quobel::bench::showUntilFirstExercise(windows.main);
    return 0;
}
