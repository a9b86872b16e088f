#pragma once
// What Qt's accessibility events tell a screen reader, mended on the way: Qt hands every
// client the characters typed into a password field (its text events carry them, whatever
// the field shows), and it reports a text field's caret before the field's focus, so that a
// screen reader, which then takes the caret for the focus, never says the field. A password
// field's text events are withheld here, a field's caret waits for its focus, and a selection
// that the program sets where the keyboard is not can be kept unheard.

#include <QAccessible>

class QWidget;

namespace quobel {

// Puts the mending between Qt and the screen reader (Qt's bridge, or an update handler that
// was installed before). Calling it again does nothing more. Called by installAccessibility().
void installAccessibleEventMending();

// While it lives, the caret and the selection that the program sets in `widget` are not told,
// as long as the keyboard is elsewhere: a screen reader reads a selection that moves aloud,
// even in a control without the focus, and the learner did not move it.
class UnheardSelection {
public:
    explicit UnheardSelection(QWidget* widget);
    ~UnheardSelection();
    UnheardSelection(const UnheardSelection&) = delete;
    UnheardSelection& operator=(const UnheardSelection&) = delete;

private:
    QWidget* widget_;
};

// True for an event that would give a client typed characters of a password field.
bool carriesSecretText(const QAccessibleEvent& event);

} // namespace quobel
