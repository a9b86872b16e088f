#pragma once
// The window's fonts. "MS Sans Serif" is asked for first; where it is missing a common
// sans serif of similar width stands in, always at the given pixel height.

#include <QFont>

namespace quobel {

QFont msSansSerif(int pixelHeight, bool bold = false);

// Starts reading the machine's font configuration on a worker thread, for the start: it takes
// longer than making the application object, and the window's first font waits for it.
void readFontConfigurationAhead();

} // namespace quobel
