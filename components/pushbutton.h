#pragma once
// Buttons that Enter and Return press while they have the focus, as Space does, in any
// window: Qt leaves those keys to a dialog's default button, and a window that is no dialog
// has none. A push button, and a tool button that shows an action.

#include "components/accessibility.h"

#include <QPushButton>
#include <QToolButton>

class PushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PushButton(QWidget* parent);
    PushButton(const QString& caption, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class ToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit ToolButton(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

namespace quobel {

// A button of the additions' windows: named, so that tests find it, and described for a screen
// reader. `Button` is PushButton where Enter presses the focused button, QPushButton in a
// dialog, where Enter presses the default one.
template <typename Button = PushButton>
Button* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& description)
{
    auto* button = new Button(caption, parent);
    button->setObjectName(QLatin1String(name));
    describe(button, caption, description);
    return button;
}

} // namespace quobel
