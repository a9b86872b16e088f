#pragma once
// "Sortieren nach:", the overview's order by keyboard, as a click on a column's heading gives
// it by mouse: the box lists the headings; a column chosen orders the table by it, the column
// it is ordered by chosen again turns the order round, as a second click on the heading does.
// Enter in the closed box chooses the column it shows. The box follows the heading clicked,
// and either way the new order is said ("Sortiert nach Übungen, absteigend").

#include <QComboBox>
#include <QString>

class QLabel;
class QTableView;

namespace quobel {

class Announcer;

class SortChoice : public QComboBox {
    Q_OBJECT

public:
    // Names the columns of `table`'s model, which are not to change, and orders the table;
    // `label` ("&Sortieren nach:") is its buddy and is named with it.
    SortChoice(QTableView& table, QLabel& label, Announcer& announcer, QWidget* parent);

    // "Sortiert nach Name, aufsteigend".
    static QString orderLine(const QString& heading, Qt::SortOrder order);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int column);
    // The order the table's header shows, as the box's choice and its name.
    void showOrder();

    QTableView& table_;
    QLabel& label_;
    Announcer& announcer_;
};

} // namespace quobel
