#pragma once
// Says a line to a screen reader at the moment something changes, wherever the keyboard is.
// Screen readers speak what has the focus, name changes of what has the focus, and
// notifications; a label that changes elsewhere in a window is not spoken. So each line is
// shown as a new notification inside a status bar: Orca speaks the notification's label as
// it appears (inside a status bar without the word "Benachrichtigung" before it) and shows it
// on a braille display.
// The status bar takes one pixel in the corner of the program's main window, behind every
// other control; it is not in the tab order and takes no mouse input. The program's other
// windows say their lines through it too.
// Lines said in one go (by one key press, one check) are said together, in order, once the
// handler has finished: each notification would cut the one before it short. While no window
// of the program has the keyboard (a message box has just gone and the desktop has not yet
// given the window back) the lines wait: a screen reader then says the window it returns to
// and the focused control, which would cut them short too. They are said once a window has
// the keyboard again, or after a second at the latest.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QTimer;

namespace quobel {

class Announcer : public QWidget {
    Q_OBJECT

public:
    // The announcer of the program's main window `window`, made with it; there is never more
    // than one.
    explicit Announcer(QWidget* window);

    // Says `text` soon, after whatever else this handler says. An empty text says nothing.
    void announce(const QString& text);
    // Says the line that `line` makes after everything else this handler says, whenever in it
    // that is said: what a window beside follows up with (the aid's comparison after the piece
    // and the hand total), whichever of the two hears of the change first. The line is made as
    // it is said, when the handler and what it set off have finished (an empty one says
    // nothing); not at all once `owner` is gone.
    void announceAfter(QObject* owner, std::function<QString()> line);
    // A line a screen reader reads by itself where the keyboard is (the line a caret moves
    // to): not shown as a notification, which the screen reader would say a second time, only
    // handed at once to those who listen (reading aloud, which keeps quiet beside a screen
    // reader) as said().
    void echo(const QString& text);
    // Says the waiting lines now, together. For the moment a box has let go of the keyboard
    // and the window it returns to has not yet taken it: the screen reader then hears them
    // before it presents that window.
    void sayNow();
    // The line said last, as the screen reader got it (amounts as a cashier says them), empty
    // before the first; lines that wait are not said yet.
    QString lastAnnouncement() const;


signals:
    // Lines were said, as they were said together and as the program wrote them; and lines
    // echoed.
    void said(const QString& text);

private:
    void sayPending();

    QWidget* notice_;
    QLabel* line_;
    QString pending_;
    std::vector<std::pair<QPointer<QObject>, std::function<QString()>>> pendingAfter_;
    QTimer* soon_;
    QTimer* latest_;
};

} // namespace quobel
