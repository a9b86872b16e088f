#include "lernhilfe/sortchoice.h"

#include "components/announcer.h"
#include "lernhilfe/aidwidgets.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

namespace quobel {

namespace {

const QString kCaption = QStringLiteral("Sortieren nach");

QString directionText(Qt::SortOrder order)
{
    return order == Qt::AscendingOrder ? QStringLiteral("aufsteigend") : QStringLiteral("absteigend");
}

} // namespace

SortChoice::SortChoice(QTableView& table, QLabel& label, Announcer& announcer, QWidget* parent)
    : QComboBox(parent), table_(table), label_(label), announcer_(announcer)
{
    setObjectName(QStringLiteral("sortChoice"));
    label_.setBuddy(this);
    const QAbstractItemModel& model = *table_.model();
    for (int column = 0; column < model.columnCount(); ++column)
        addItem(model.headerData(column, Qt::Horizontal).toString());
    setAccessibleDescription(QStringLiteral("Die Spalte, nach der die Tabelle sortiert ist. Dieselbe Spalte noch einmal "
                                            "gewählt oder die Eingabetaste dreht die Reihenfolge um."));
    showOrder();
    sayEndsOfList(this, announcer_);
    // A key that shows another column chooses it, as a pick in the open list does; the list
    // tells a pick of the same column by `activated` alone.
    connect(this, &QComboBox::activated, this, &SortChoice::choose);
    // Whoever changed the order, a click on a heading or this box: the box shows it and the
    // teacher hears it.
    connect(table_.horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        showOrder();
        announcer_.announce(orderLine(itemText(column), order));
    });
}

QString SortChoice::orderLine(const QString& heading, Qt::SortOrder order)
{
    return QStringLiteral("Sortiert nach %1, %2").arg(heading, directionText(order));
}

void SortChoice::choose(int column)
{
    // As a click on the heading: another column keeps the direction, the same one turns it.
    const QHeaderView& header = *table_.horizontalHeader();
    Qt::SortOrder order = header.sortIndicatorOrder();
    if (column == header.sortIndicatorSection())
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    table_.sortByColumn(column, order);
}

void SortChoice::showOrder()
{
    const QHeaderView& header = *table_.horizontalHeader();
    setCurrentIndex(header.sortIndicatorSection());
    // The direction too, which the box does not show; a screen reader says the box by its
    // label's name.
    const QString name =
        QStringLiteral("%1 %2, %3").arg(kCaption, currentText(), directionText(header.sortIndicatorOrder()));
    setAccessibleName(name);
    label_.setAccessibleName(name);
}

void SortChoice::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        choose(currentIndex());
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace quobel
