#include "vorlesen/screenreaderrule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quobel {

namespace {

// Screen readers of Linux desktops that register for focus changes on the accessibility bus.
constexpr std::array<std::string_view, 1> kScreenReaders{"orca"};
// Tools of the same learners that follow the focus and say nothing: on-screen keyboards and
// magnifiers.
constexpr std::array<std::string_view, 9> kSilentTools{
    "onboard", "caribou", "florence", "squeekboard", "kmag", "magnus", "gnome-magnifier", "kmousetool",
    "at-spi2-registryd",
};

std::string lowered(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "Object:StateChanged:Focused" and "object:state-changed:focused" alike: small letters,
// no hyphens or underscores, the parts between colons without empty ones.
std::vector<std::string> eventParts(std::string_view event)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : event) {
        if (c == ':') {
            if (!part.empty())
                parts.push_back(std::exchange(part, std::string()));
        } else if (c != '-' && c != '_') {
            part += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

std::string_view baseName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isInterpreter(std::string_view name)
{
    for (std::string_view interpreter : {"python", "perl", "ruby", "sh", "bash", "node", "gjs"})
        if (name.starts_with(interpreter))
            return true;
    return false;
}

template <typename List>
bool contains(const List& list, std::string_view name)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return lowered(entry) == name; });
}

} // namespace

bool followsFocus(std::string_view event)
{
    const std::vector<std::string> parts = eventParts(event);
    // Every event, or every event of a class that holds the focus change.
    if (parts.empty())
        return true;
    if (parts[0] == "focus")
        return true;
    static const std::array<std::string, 3> kFocused{"object", "statechanged", "focused"};
    if (parts.size() > kFocused.size())
        return false;
    return std::equal(parts.begin(), parts.end(), kFocused.begin());
}

std::string programOfProcess(std::string_view kernelName, const std::vector<std::string>& commandLine)
{
    std::string_view name = kernelName;
    if (!commandLine.empty()) {
        const std::string_view first = baseName(commandLine[0]);
        if (isInterpreter(first)) {
            // The first argument that is no option is the script.
            for (std::size_t i = 1; i < commandLine.size(); ++i) {
                if (!commandLine[i].starts_with('-')) {
                    name = baseName(commandLine[i]);
                    break;
                }
            }
        } else if (!first.empty()) {
            name = first;
        }
    }
    return lowered(name);
}

bool screenReaderListens(const AccessibilityBusState& bus, const std::vector<std::string>& namedScreenReaders)
{
    for (const EventListener& listener : bus.listeners) {
        if (!followsFocus(listener.event))
            continue;
        const std::string program = lowered(listener.program);
        if (contains(kScreenReaders, program) || contains(namedScreenReaders, program))
            return true;
        if (bus.screenReaderEnabled && !contains(kSilentTools, program))
            return true;
    }
    return false;
}

} // namespace quobel
