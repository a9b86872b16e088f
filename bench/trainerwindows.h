#pragma once
// The trainer's windows made the way the program makes them, for the benchmarks that run it:
// the main window, then the hidden settings dialog; showUntilFirstExercise shows the window.

#include "app/einstellp.h"
#include "app/quobelp.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace quobel::bench {

// A control of the trainer's window by its object name, as a user's tool finds it; a benchmark
// that cannot find it ends with status 2.
template <typename Control>
Control* controlOf(const TMainForm& form, const char* name)
{
    auto* found = form.findChild<Control*>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "no control %s in the trainer's window\n", name);
        std::exit(2);
    }
    return found;
}

// Chooses the offscreen platform unless QT_QPA_PLATFORM says otherwise, so that a benchmark
// run from a terminal opens nothing on the desktop. Call before the application is made.
void preferOffscreen();

// The application's own set-up, as the program does it before making its window.
void setUpApplication();

struct TrainerWindows {
    TrainerWindows() : dialog(&main) {}

    TMainForm main;
    TEinstellForm dialog;
};

// Shows the window and runs the event loop until the first exercise is on the screen: the
// first paint has made it and both amount labels have been painted with it. Ends the process
// with status 2 if that takes more than half a minute.
void showUntilFirstExercise(TMainForm& form);

} // namespace quobel::bench
