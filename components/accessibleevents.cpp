#include "components/accessibleevents.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace quobel {

namespace {

QAccessible::UpdateHandler previousHandler = nullptr;
bool installed = false;

void mend(QAccessibleEvent* event);

// Qt gives an event to its platform bridge only while no update handler is installed; so the
// mending steps aside for the one event it passes on.
void passOn(QAccessibleEvent* event)
{
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // A table's model change has been applied to the table's interface already, and applying
    // it twice would give its cells the wrong rows; Qt's bridge ignores the event anyway.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&mend);
}

bool isCaretNews(QAccessible::Event type)
{
    return type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged;
}

// A caret or selection of the widget that is taking the keyboard, held until its focus has
// been told.
struct HeldCaret {
    QPointer<QObject> object;
    QAccessible::Event type;
    int cursor;
    int selectionStart;
    int selectionEnd;
};
std::vector<HeldCaret> held;
// The widgets whose selection the program is setting, once per UnheardSelection.
std::vector<QWidget*> unheard;

bool selectionUnheard(const QAccessibleEvent& event)
{
    QObject* object = event.object();
    return object && object != QApplication::focusWidget()
           && std::find(unheard.begin(), unheard.end(), object) != unheard.end();
}

// The object whose focus was told last.
QPointer<QObject> toldFocus;

void releaseHeld()
{
    const std::vector<HeldCaret> waiting = std::exchange(held, {});
    for (const HeldCaret& caret : waiting) {
        if (!caret.object)
            continue;
        if (caret.type == QAccessible::TextSelectionChanged) {
            QAccessibleTextSelectionEvent event(caret.object, caret.selectionStart, caret.selectionEnd);
            event.setCursorPosition(caret.cursor);
            passOn(&event);
        } else {
            QAccessibleTextCursorEvent event(caret.object, caret.cursor);
            passOn(&event);
        }
    }
}

// Qt's focus event of a widget follows the widget's own focus-in, in which a text field places
// its caret and selects its text (Tab selects it all).
bool focusNotYetTold(const QAccessibleEvent& event)
{
    QObject* object = event.object();
    return object && object == QApplication::focusWidget() && object != toldFocus;
}

void mend(QAccessibleEvent* event)
{
    if (carriesSecretText(*event))
        return;
    const QAccessible::Event type = event->type();
    if (isCaretNews(type) && selectionUnheard(*event))
        return;
    if (isCaretNews(type) && focusNotYetTold(*event)) {
        const auto* caret = static_cast<const QAccessibleTextCursorEvent*>(event);
        HeldCaret kept{event->object(), type, caret->cursorPosition(), 0, 0};
        if (type == QAccessible::TextSelectionChanged) {
            const auto* selection = static_cast<const QAccessibleTextSelectionEvent*>(event);
            kept.selectionStart = selection->selectionStart();
            kept.selectionEnd = selection->selectionEnd();
        }
        held.push_back(kept);
        // Should the focus not be told in the same turn (a menu's is told by the menu), the
        // caret is told all the same.
        if (held.size() == 1)
            QTimer::singleShot(0, qApp, &releaseHeld);
        return;
    }
    passOn(event);
    if (type == QAccessible::Focus) {
        toldFocus = event->object();
        releaseHeld();
    }
}

} // namespace

UnheardSelection::UnheardSelection(QWidget* widget) : widget_(widget)
{
    unheard.push_back(widget_);
}

UnheardSelection::~UnheardSelection()
{
    unheard.erase(std::find(unheard.begin(), unheard.end(), widget_));
}

bool carriesSecretText(const QAccessibleEvent& event)
{
    switch (event.type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::ValueChanged:
        break;
    default:
        return false;
    }
    const auto* field = qobject_cast<const QLineEdit*>(event.object());
    return field && field->echoMode() != QLineEdit::Normal;
}

void installAccessibleEventMending()
{
    if (installed)
        return;
    installed = true;
    previousHandler = QAccessible::installUpdateHandler(&mend);
    // Back from another window, the field that had the keyboard is told anew, again after its
    // caret.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        QObject::connect(application, &QApplication::focusChanged, application, [](QWidget*, QWidget* now) {
            if (!now)
                toldFocus = nullptr;
        });
}

} // namespace quobel
