// Every test program carries the program's names from the moment its application is made, as
// the program does from its first line: the settings and data folders a test reads are the
// program's own, in the private folders the test runs with.

#include "app/programnames.h"

#include <QCoreApplication>

namespace {

void setNames()
{
    quobel::setProgramNames();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(setNames)
