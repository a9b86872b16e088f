// Guards the rule that tells a screen reader on the accessibility bus from other listeners:
// Orca in the registry's spelling of events is found, an on-screen keyboard or a magnifier
// that follows the focus is not.

#include "vorlesen/screenreaderrule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A registered event name, and whether listening to it takes in focus changes.
struct EventCase {
    const char* event;
    bool focus;
};

// The three tables each have a fixture of their own: the parameter type hangs on it, and the
// prefix "Table" can repeat because the fixture's name is part of the suite's.
class FollowsFocusTest : public testing::TestWithParam<EventCase> {};

TEST_P(FollowsFocusTest, InEitherSpelling)
{
    // The event is printed on failure because gtest would show the struct itself only as raw
    // bytes.
    EXPECT_EQ(quobel::followsFocus(GetParam().event), GetParam().focus) << GetParam().event;
}

// A shorter name covers all below it: "Object:StateChanged:" and even "" take in focus changes and
// count. A sibling such as "Object:StateChanged:Showing" does not, nor does a name with a part
// beyond "Focused".
INSTANTIATE_TEST_SUITE_P(
    Table, FollowsFocusTest,
    testing::Values(EventCase{"Object:StateChanged:Focused", true}, EventCase{"object:state-changed:focused", true},
                    EventCase{"Focus::", true}, EventCase{"focus:", true}, EventCase{"Focus:", true},
                    EventCase{"Object:StateChanged:", true}, EventCase{"object:state-changed", true},
                    EventCase{"Object:", true}, EventCase{"", true},
                    EventCase{"Object:StateChanged:Showing", false}, EventCase{"Object:StateChanged:Active", false},
                    EventCase{"Window:Activate:", false}, EventCase{"Mouse:Button:", false},
                    EventCase{"Object:TextCaretMoved:", false},
                    EventCase{"Object:StateChanged:Focused:Extra", false}));

struct ProcessCase {
    // Decides only when the command line is empty: "Orca" with no arguments gives "orca", in lower
    // case.
    const char* kernelName;
    std::vector<std::string> commandLine;
    const char* program;
};

class ProgramOfProcessTest : public testing::TestWithParam<ProcessCase> {};

TEST_P(ProgramOfProcessTest, ScriptsByTheirScript)
{
    EXPECT_EQ(quobel::programOfProcess(GetParam().kernelName, GetParam().commandLine), GetParam().program);
}

// An interpreter gives way to its script: from "python3 -u /usr/bin/orca" the option is passed
// over and the folder dropped, leaving "orca". An ending stays, as in "keyboard.py".
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramOfProcessTest,
    testing::Values(ProcessCase{"orca", {"/usr/bin/python3", "/usr/bin/orca", "--replace"}, "orca"},
                    ProcessCase{"python3", {"python3", "-u", "/usr/bin/orca"}, "orca"},
                    ProcessCase{"onboard", {"/usr/bin/python3", "/usr/bin/onboard"}, "onboard"},
                    ProcessCase{"python3", {"/usr/bin/python3", "/tmp/keyboard.py"}, "keyboard.py"},
                    ProcessCase{"kmag", {"/usr/bin/kmag"}, "kmag"},
                    ProcessCase{"Orca", {}, "orca"}));

struct BusCase {
    const char* name;
    // The bus's status tips the scale only for a focus listener whose program is unknown; it
    // neither turns "onboard" into a screen reader nor stands in for a missing focus listener.
    bool screenReaderEnabled;
    // Pairs of event and program; an empty program means the listener could not be identified.
    std::vector<quobel::EventListener> listeners;
    // Further programs to accept as screen readers, matched regardless of case: "MyReader" accepts
    // "myreader".
    std::vector<std::string> named;
    bool screenReader;
};

class ScreenReaderListensTest : public testing::TestWithParam<BusCase> {};

TEST_P(ScreenReaderListensTest, FromTheBusState)
{
    const BusCase& c = GetParam();
    // The inner braces fill the bus state by position, so status and listeners must keep this
    // order.
    EXPECT_EQ(quobel::screenReaderListens({c.screenReaderEnabled, c.listeners}, c.named), c.screenReader) << c.name;
}

// One matching listener is enough, as the last row shows: "onboard" beside "orca" still gives
// true.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenReaderListensTest,
    testing::Values(
        BusCase{"nothing listens", false, {}, {}, false},
        BusCase{"Orca as Debian's registry reports it",
                false,
                {{"Object:StateChanged:Showing", "orca"}, {"Object:StateChanged:Focused", "orca"}},
                {},
                true},
        BusCase{"Orca by its focus events only", false, {{"Focus::", "orca"}}, {}, true},
        BusCase{"Orca without focus events", false, {{"Window:Activate:", "orca"}}, {}, false},
        BusCase{"an on-screen keyboard follows the focus", false, {{"Object:StateChanged:Focused", "onboard"}}, {},
                false},
        BusCase{"a magnifier follows the focus", false, {{"Focus::", "kmag"}}, {}, false},
        BusCase{"a stand-in keyboard of its own", false, {{"object:state-changed:focused", "keyboard.py"}}, {},
                false},
        BusCase{"the keyboard, even with the bus's status set", true, {{"Focus::", "onboard"}}, {}, false},
        BusCase{"an unknown listener with the bus's status set", true, {{"Object:StateChanged:Focused", ""}}, {},
                true},
        BusCase{"an unknown listener without the status", false, {{"Object:StateChanged:Focused", ""}}, {}, false},
        BusCase{"the status set, but no one follows the focus", true, {{"Window:Activate:", "orca"}}, {}, false},
        BusCase{"a screen reader the user named", false, {{"Focus::", "myreader"}}, {"MyReader"}, true},
        BusCase{"the keyboard beside Orca", false,
                {{"Object:StateChanged:Focused", "onboard"}, {"Object:StateChanged:Focused", "orca"}}, {}, true}));

} // namespace
