#pragma once
// Buttons that Enter and Return press while they have the focus, as Space does, in any
// window: Qt leaves those keys to a dialog's default button, and a window that is no dialog
// has none. A push button, and a tool button that shows an action.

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
