#include "app/checkkeys.h"
#include "app/quobelp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

#include <map>
#include <set>

namespace quobel {

namespace {

bool isCheckKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

class CheckKeys : public QObject {
public:
    explicit CheckKeys(TMainForm& form) : QObject(&form), form_(&form) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched) && concerns(watched)) {
            // What is down as the box comes up was pressed before the box could be read.
            heldAtShow_ = down_;
            return false;
        }
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isCheckKey(key->key()))
            return false;
        const bool press = event->type() == QEvent::KeyPress;
        // A key event goes up from the focus widget to its parents, through here each time:
        // everything below gives the same answer on every pass.
        bool repeat = key->isAutoRepeat();
        if (press && !repeat) {
            // Where the window system does not mark its repeats (the repeat's release is taken
            // before its press has come), the pair still carries one time: no hand lets go and
            // presses again within the same millisecond. Only keys of a keyboard, which have
            // a scan code: keys a program sends itself may follow each other that fast.
            const auto released = lastRelease_.find(key->key());
            repeat = key->nativeScanCode() != 0 && key->timestamp() != 0 && released != lastRelease_.end()
                     && released->second == key->timestamp();
        }
        // The key that was down when the box came up: neither its repeats nor its release
        // answer the box. A new press of it is the learner's answer: its release was missed.
        const bool heldAtShow = heldAtShow_.count(key->key()) > 0 && !press;
        if (!repeat) {
            heldAtShow_.erase(key->key());
            if (press) {
                down_.insert(key->key());
            } else {
                down_.erase(key->key());
                lastRelease_[key->key()] = key->timestamp();
            }
        }
        if (!concerns(watched))
            return false;
        return repeat || heldAtShow;
    }

private:
    // The check button and the message boxes shown over the trainer's window.
    bool concerns(QObject* watched) const
    {
        if (!form_)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == form_->checkButton())
            return true;
        QWidget* window = widget->window();
        return qobject_cast<QMessageBox*>(window) && window->parentWidget()
               && window->parentWidget()->window() == form_.data();
    }

    QPointer<TMainForm> form_;
    std::set<int> down_;
    std::set<int> heldAtShow_;
    std::map<int, quint64> lastRelease_;
};

} // namespace

void keepCheckKeysToOnePress(TMainForm& form)
{
    new CheckKeys(form);
}

} // namespace quobel
