#pragma once
// A push button that Enter and Return press while it has the focus, as Space does, in any
// window: Qt leaves those keys to a dialog's default button, and a window that is no dialog
// has none.

#include <QPushButton>

class PushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PushButton(QWidget* parent);
    PushButton(const QString& caption, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
