#pragma once
// "Wer übt?" as a desktop's list box: the keys go through the names, a name is chosen only on
// purpose, so that passing a name neither opens that child's records nor asks for a password.

#include <QComboBox>
#include <QString>

namespace quobel {

// Up, Down, Page Up, Page Down, Home, End, typing and the mouse wheel show one name after the
// other (the box's `browsed`); Enter or Return, leaving the box by Tab or the mouse and a pick in
// the open list ask for the name shown (`picked`). Escape shows the learner chosen again. Leaving
// the window (another window, the aid closed) chooses nothing and shows the learner chosen.
class LearnerBox : public QComboBox {
    Q_OBJECT

public:
    explicit LearnerBox(QWidget* parent);

    // The entry of the learner who practises, shown unless the user is going through the names.
    void setChosen(const QString& text);
    const QString& chosen() const { return chosen_; }
    // True while the box shows another name than the learner chosen.
    bool browsing() const { return currentText() != chosen_; }
    // Shows the learner chosen, as Escape does.
    void showChosen();

signals:
    // A name shown by a key or the wheel, not chosen.
    void browsed(int index);
    // The name shown is to be chosen (it differs from the learner chosen).
    void picked(int index);
    // Escape showed the learner chosen again.
    void returned();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void pick();

    QString chosen_;
    // While a key or the wheel goes through the names: the box's `activated` then only shows.
    bool browsingKey_ = false;
    // While a choice is being asked for: the password's question takes the focus from the box.
    bool picking_ = false;
};

} // namespace quobel
