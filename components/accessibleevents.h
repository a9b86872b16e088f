#pragma once
// What Qt's accessibility events tell a screen reader, mended on the way: Qt hands every
// client the characters typed into a password field (its text events carry them, whatever
// the field shows), and it reports a text field's caret before the field's focus, so that a
// screen reader, which then takes the caret for the focus, never says the field. A password
// field's text events are withheld here, and a field's caret waits for its focus.

#include <QAccessible>

namespace quobel {

// Puts the mending between Qt and the screen reader (Qt's bridge, or an update handler that
// was installed before). Calling it again does nothing more. Called by installAccessibility().
void installAccessibleEventMending();

// True for an event that would give a client typed characters of a password field.
bool carriesSecretText(const QAccessibleEvent& event);

} // namespace quobel
