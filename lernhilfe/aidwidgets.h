#pragma once
// The parts the aid's panels are made of: lines that a screen reader reads by what they show,
// lists whose current item follows the keyboard, combo boxes named with their choice, and the
// pictures of the pieces.

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "lernhilfe/changearithmetic.h"

class QAbstractItemView;
class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace quobel {

class Announcer;

inline constexpr int kIconHeight = 36;

// What a label is called while it shows nothing.
inline constexpr char kCaptionProperty[] = "quobelCaption";

// A word-wrapped label whose text can be selected lays its text out as a whole document for
// every height it is asked for, and the window's layouts ask every label for it again after any
// change anywhere in the window: a check cost a frame in these layouts alone. So the heights
// are kept for the few widths asked for until the text, the font or the style changes.
class Line : public QLabel {
public:
    using QLabel::QLabel;

    // A line whose text comes and goes in several lengths keeps the height of its longest text
    // so far at each width, its text at the top: a shorter text then moves nothing below it,
    // and the window is neither laid out nor painted anew as a whole for it.
    void keepTallest()
    {
        keepsTallest_ = true;
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    int heightForWidth(int width) const override
    {
        if (text() != measuredText_) {
            measuredText_ = text();
            measured_ = 0;
        }
        int height = -1;
        for (int i = 0; i < measured_ && height < 0; ++i)
            if (heights_[static_cast<std::size_t>(i)].first == width)
                height = heights_[static_cast<std::size_t>(i)].second;
        if (height < 0) {
            height = QLabel::heightForWidth(width);
            remember(heights_, measured_, width, height);
        }
        if (!keepsTallest_)
            return height;
        for (int i = 0; i < tallestKept_; ++i) {
            auto& [at, tallest] = tallest_[static_cast<std::size_t>(i)];
            if (at == width)
                return tallest = std::max(tallest, height);
        }
        remember(tallest_, tallestKept_, width, height);
        return height;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange:
            measured_ = 0;
            tallestKept_ = 0;
            break;
        default:
            break;
        }
        QLabel::changeEvent(event);
    }

private:
    using Heights = std::array<std::pair<int, int>, 4>;

    // The oldest width gives way.
    static void remember(Heights& heights, int& count, int width, int height)
    {
        if (count == static_cast<int>(heights.size())) {
            std::rotate(heights.begin(), heights.begin() + 1, heights.end());
            --count;
        }
        heights[static_cast<std::size_t>(count++)] = {width, height};
    }

    mutable QString measuredText_;
    mutable Heights heights_{};
    mutable int measured_ = 0;
    bool keepsTallest_ = false;
    mutable Heights tallest_{};
    mutable int tallestKept_ = 0;
};

Line* makeLabel(QWidget* parent, const char* name, const QString& caption);
// A screen reader reads a line by its name: the text shown, in one line, or the label's
// caption while it shows nothing.
void setLine(QLabel* label, const QString& text);

// An item view has a current item only while it has the focus (see aidwidgets.cpp): the first
// row, or the latest where `latestFirst`.
void keepCurrentOnlyWithFocus(QAbstractItemView* view, bool latestFirst);
// After the view's rows were made anew.
void keepCurrentWithFocus(QAbstractItemView* view, bool latestFirst);

QListWidget* makeList(QWidget* parent, const char* name, const QString& accessibleName, const QString& description);

// The signs of a written sum, in words.
QString spokenSum(const QString& line);
// A line of the aid as a screen reader is given it: the signs of a sum in words, amounts as a
// cashier says them ("1 mal 50 Cent", "Plus 20 Cent, macht 2 Euro 50").
QString heard(const QString& line);

// A closed combo box named by its caption and its choice ("Wer übt? Anna"), its label too; the
// ends of its list said through `announcer`. `saidHere`: a choice changed in the closed box is
// said by the box.
void nameWithChoice(QComboBox* box, Announcer& announcer, const QString& caption, bool saidHere = true);
// The name again, after the box's entries were made anew.
void nameWithChoice(QComboBox* box);
// Up on the first entry of a closed box, Down on its last: the box's name said, and that it is
// the first or the last entry through `announcer`, where the box itself does nothing.
void sayEndsOfList(QComboBox* box, Announcer& announcer);

// The text a row of the hand or a step says to a screen reader as well as on the screen.
QListWidgetItem* addItem(QListWidget* list, const QIcon& icon, const QString& text);

// The tray's pictures of the pieces, lying down, as high as a row of the aid's lists; each
// loaded when it is first needed.
class PieceIcons {
public:
    QIcon operator()(std::size_t row);

private:
    std::array<QIcon, kDenominations> icons_;
};

} // namespace quobel
