#pragma once
// Every window the program opens beside the trainer (the help, the aid, the overview, a box or
// a dialog) comes up whole on its screen, title bar included, whatever the window manager or a
// parent that is still being maximised or restored makes of its first position.

class QWidget;

namespace quobel {

// Installs it for the whole application; calling it again does nothing more.
void installWindowsOnScreen();

// A window that keeps itself on the screen where it goes (the aid, which follows the trainer)
// is left to its own placement, also when the user moves it at once.
void placesItself(QWidget* window);

} // namespace quobel
