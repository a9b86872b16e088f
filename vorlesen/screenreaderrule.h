#pragma once
// Whether what listens on the accessibility bus is a screen reader, decided from what the bus
// reports. A screen reader says everything the program shows, so reading aloud keeps quiet
// beside it; an on-screen keyboard or a magnifier follows the focus too, but says nothing,
// and must not silence it. Standard C++ only.

#include <string>
#include <string_view>
#include <vector>

namespace quobel {

// One registration of an event listener, as the registry reports it, with the program that
// made it ("orca"; empty where the bus could not tell).
struct EventListener {
    std::string event;
    std::string program;
};

struct AccessibilityBusState {
    // The bus's own status, org.a11y.Status.ScreenReaderEnabled: set by desktops that start
    // the screen reader themselves; Orca started on its own leaves it unset.
    bool screenReaderEnabled = false;
    std::vector<EventListener> listeners;
};

// Whether a listener for this event hears focus changes. The registry reports the names in
// its own spelling ("Object:StateChanged:Focused", "Focus::") or as they were registered
// ("object:state-changed:focused", "focus:"); both count, and so do the wider classes that
// hold the focus change ("Object:StateChanged:", "Object:").
bool followsFocus(std::string_view event);

// The program's name from its process: the name the kernel gives it, or, for a script run by
// an interpreter ("python3 /usr/bin/orca"), the script's name.
std::string programOfProcess(std::string_view kernelName, const std::vector<std::string>& commandLine);

// A screen reader listens: a program that follows the focus and is Orca or one the user
// named as a screen reader; with the bus's status set, any that follows the focus but is not
// known as a keyboard or a magnifier.
bool screenReaderListens(const AccessibilityBusState& bus, const std::vector<std::string>& namedScreenReaders);

} // namespace quobel
