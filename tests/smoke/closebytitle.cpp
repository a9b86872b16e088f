// Finds a top-level X window whose title begins with the given text and asks it to close,
// as a window manager's close button does. Exit status 0 once the request was sent,
// 1 when no such window appeared within the time allowed.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Reads the UTF-8 _NET_WM_NAME first and falls back to WM_NAME through XFetchName when that gives
// nothing; a window with neither yields an empty string. Xlib counts the length limit in 32-bit
// units, so 1024 allows 4096 bytes.
std::string titleOf(Display* display, Window window)
{
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Searches depth first, testing a child's own title before going below it. The descent is needed
// because many window managers put an application's window inside a frame of their own, so it is
// often no direct child of the root. Returns 0 when nothing matches or the tree cannot be read.
Window findWindow(Display* display, Window parent, const std::string& prefix)
{
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        // With start position 0, rfind can match only at the very beginning, which makes this a
        // "begins with" test.
        if (titleOf(display, children[i]).rfind(prefix, 0) == 0)
            found = children[i];
        else
            found = findWindow(display, children[i], prefix);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

// Besides 0 and 1, status 2 reports a missing argument or no X display. The search is repeated
// about every 100 ms, because the window may not exist yet when the tool starts.
int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: closebytitle <title prefix> [seconds]\n");
        return 2;
    }
    const std::string prefix = argv[1];
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "closebytitle: no X display\n");
        return 2;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Window window = 0;
    while (!window && std::chrono::steady_clock::now() < deadline) {
        window = findWindow(display, DefaultRootWindow(display), prefix);
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!window) {
        std::fprintf(stderr, "closebytitle: no window titled \"%s...\"\n", prefix.c_str());
        XCloseDisplay(display);
        return 1;
    }
    std::printf("closebytitle: found \"%s\"\n", titleOf(display, window).c_str());
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // WM_DELETE_WINDOW inside a WM_PROTOCOLS message asks the application to close the window
    // itself, so it can still react, unlike XDestroyWindow or XKillClient.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
