#include "lernhilfe/aidwidgets.h"

#include "assets/pictures.h"
#include "components/accessibility.h"
#include "components/announcer.h"
#include "components/imagecontrol.h"
#include "exercise/amountwords.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

namespace quobel {

namespace {

// An item view marks its current item as focused to a screen reader whether or not the view
// has the focus; with the focus elsewhere (or the window hidden) that item would be a second
// focused object. So a view has a current item only while it has the focus: the first (or, in
// the record, the latest) row, selected, so that a screen reader reads the item and not just
// "a list with one entry".
class CurrentOnlyWithFocus : public QObject {
public:
    CurrentOnlyWithFocus(QAbstractItemView* view, bool latestFirst) : QObject(view), view_(view), latestFirst_(latestFirst)
    {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            markCurrent(view_, latestFirst_);
            // The view tells of its focus only after this event, and a screen reader presents
            // what has the focus last: the item focused before its view would be left unread
            // ("Liste mit 2 Einträgen"). So the item is made current again once the view has
            // the focus, unless the user has chosen another one since (a click).
            QTimer::singleShot(0, view_, [view = view_, latestFirst = latestFirst_] {
                QAbstractItemModel* model = view->model();
                if (!view->hasFocus() || !model || model->rowCount() == 0)
                    return;
                const QModelIndex marked = model->index(latestFirst ? model->rowCount() - 1 : 0, 0);
                const QModelIndex current = view->selectionModel()->currentIndex();
                if (current.isValid() && current != marked)
                    return;
                clearCurrent(view);
                markCurrent(view, latestFirst);
            });
        }
        else if (event->type() == QEvent::FocusOut)
            clearCurrent(view_);
        return false;
    }

    static void markCurrent(QAbstractItemView* view, bool latestFirst)
    {
        QAbstractItemModel* model = view->model();
        if (!model || model->rowCount() == 0 || view->selectionModel()->currentIndex().isValid())
            return;
        const QModelIndex index = model->index(latestFirst ? model->rowCount() - 1 : 0, 0);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    static void clearCurrent(QAbstractItemView* view)
    {
        view->selectionModel()->clearSelection();
        view->selectionModel()->clearCurrentIndex();
    }

private:
    QAbstractItemView* view_;
    bool latestFirst_;
};

// Up or Down at either end of a closed combo box's list changes nothing; it says so, with the
// choice that stays, rather than nothing.
class ComboEnds : public QObject {
public:
    ComboEnds(QComboBox* box, Announcer& announcer) : QObject(box), box_(box), announcer_(&announcer)
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || box_->view()->isVisible())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::NoModifier)
            return false;
        const bool up = key->key() == Qt::Key_Up && box_->currentIndex() <= 0;
        const bool down = key->key() == Qt::Key_Down && box_->currentIndex() >= box_->count() - 1;
        if (!up && !down)
            return false;
        if (!announcer_)
            return true;
        const QString where = box_->count() <= 1 ? QStringLiteral("der einzige Eintrag")
                              : up               ? QStringLiteral("der erste Eintrag")
                                                 : QStringLiteral("der letzte Eintrag");
        announcer_->announce(box_->accessibleName() + QStringLiteral(", ") + where + QLatin1Char('.'));
        return true;
    }

private:
    QComboBox* box_;
    QPointer<Announcer> announcer_;
};

} // namespace

Line* makeLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new Line(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setProperty(kCaptionProperty, caption);
    label->setAccessibleName(caption);
    return label;
}

// A screen reader reads a line by its name: the text shown, in one line, or the label's
// caption while it shows nothing.
void setLine(QLabel* label, const QString& text)
{
    label->setText(text);
    QString name = text;
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    label->setAccessibleName(name.isEmpty() ? label->property(kCaptionProperty).toString() : name);
}

// After the view's rows were made anew.
void keepCurrentWithFocus(QAbstractItemView* view, bool latestFirst)
{
    if (view->hasFocus())
        CurrentOnlyWithFocus::markCurrent(view, latestFirst);
    else
        CurrentOnlyWithFocus::clearCurrent(view);
}

QListWidget* makeList(QWidget* parent, const char* name, const QString& accessibleName, const QString& description)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setIconSize(QSize(kIconHeight * 2, kIconHeight));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Short enough that the window fits above the trainer's logo when it makes way for the help.
    list->setMinimumHeight(kIconHeight + 12);
    describe(list, accessibleName, description);
    keepCurrentOnlyWithFocus(list, false);
    return list;
}

// The signs of a written sum, in words.
QString spokenSum(const QString& line)
{
    QString said = line;
    said.replace(QStringLiteral(" → "), QStringLiteral(", macht "));
    said.replace(QStringLiteral(" × "), QStringLiteral(" mal "));
    said.replace(QStringLiteral(" = "), QStringLiteral(", das sind "));
    if (said.startsWith(QStringLiteral("+ ")))
        said.replace(0, 2, QStringLiteral("Plus "));
    return said;
}

// A line of the aid as a screen reader is given it: the signs of a sum in words, amounts as a
// cashier says them ("1 mal 50 Cent", "Plus 20 Cent, macht 2 Euro 50").
QString heard(const QString& line)
{
    return QString::fromStdString(screenReaderText(spokenSum(line).toStdString()));
}

void keepCurrentOnlyWithFocus(QAbstractItemView* view, bool latestFirst)
{
    new CurrentOnlyWithFocus(view, latestFirst);
}

// A closed combo box is read by its label, or its name where it has none: a screen reader
// finds the choice it shows neither when the box gets the keyboard nor when Up or Down changes
// it. So both hold the caption and the choice ("Wer übt? Anna"), and a choice changed by the
// user in the closed box is said; one picked from its open list was read there already.
void nameWithChoice(QComboBox* box)
{
    // The choice as the box shows it: a screen reader leaves out the box's own name, which is
    // the choice, where the label holds it already.
    const QString name = box->property(kCaptionProperty).toString() + QLatin1Char(' ') + box->currentText();
    box->setAccessibleName(name);
    for (QLabel* label : box->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->buddy() == box)
            label->setAccessibleName(name);
}

void sayEndsOfList(QComboBox* box, Announcer& announcer)
{
    new ComboEnds(box, announcer);
}

void nameWithChoice(QComboBox* box, Announcer& announcer, const QString& caption, bool saidHere)
{
    box->setProperty(kCaptionProperty, caption);
    nameWithChoice(box);
    sayEndsOfList(box, announcer);
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] { nameWithChoice(box); });
    if (!saidHere)
        return;
    QObject::connect(box, &QComboBox::activated, &announcer, [box, &announcer] {
        if (box->hasFocus() && !box->view()->isVisible())
            announcer.announce(box->accessibleName());
    });
}

// The text a row of the hand or a step says to a screen reader as well as on the screen.
QListWidgetItem* addItem(QListWidget* list, const QIcon& icon, const QString& text)
{
    auto* item = new QListWidgetItem(icon, text, list);
    // The signs of a written sum in words and amounts as a cashier says them, as every line
    // the aid announces: "1 mal 50 Cent", "Plus 20 Cent, macht 2 Euro 50".
    item->setData(Qt::AccessibleTextRole, heard(text));
    return item;
}

QIcon PieceIcons::operator()(std::size_t row)
{
    if (icons_[row].isNull()) {
        // The tray's picture; a coin's white corners left out as on the tray.
        const Geldstueck& piece = Geldstuecke[row];
        const Picture loaded = loadPicture(QString::fromLatin1(piece.Bild.data(), static_cast<qsizetype>(piece.Bild.size())).toLower()
                                           + (piece.Schein ? QStringLiteral(".jpg") : QStringLiteral(".bmp")));
        QImage picture = loaded.image;
        if (loaded.kind == PictureKind::Bitmap)
            picture = withoutLowerLeftColour(picture);
        // Notes stand upright on the tray; lying down they fit the rows of the list.
        if (Geldstuecke[row].Schein)
            picture = picture.transformed(QTransform().rotate(-90));
        icons_[row] = QIcon(QPixmap::fromImage(picture.scaledToHeight(kIconHeight, Qt::SmoothTransformation)));
    }
    return icons_[row];
}

} // namespace quobel
