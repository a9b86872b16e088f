#pragma once
// The class as the teacher's overview shows it: one row of figures per learner, in a model
// that the table, the chart and the CSV file read alike, and the order the teacher chooses
// by a column's heading (numbers as numbers, names in German order, "ohne Namen" first).

#include <QAbstractTableModel>
#include <QCollator>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <map>

#include "lernhilfe/learnerfigures.h"

namespace quobel {

enum class ClassColumn {
    Name,
    Days,
    Exercises,
    LevelShares,
    TooMuch,
    TooLittle,
    MostOftenWrong,
    Practising,
    Mastered,
    Rounds,
};
inline constexpr int kClassColumns = 10;

class ClassTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // What a column is ordered by: a QString for words (German order), a QVariantList of
    // numbers for figures (compared number by number, a shorter list first where one begins
    // the other; none for "–").
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit ClassTableModel(QObject* parent = nullptr);

    // The class as the store read it: its names (in the store's order, "ohne Namen" put
    // first) and the figures of every learner who has checks.
    void setClass(const QStringList& names, std::map<QString, LearnerSummary> summaries);

    // The headings of the table and of the CSV file.
    static QStringList headings();

    QStringList learners() const { return names_; }
    QString learnerAt(int row) const { return names_.value(row); }
    int rowOfLearner(const QString& name) const { return static_cast<int>(names_.indexOf(name)); }
    // The learner's figures; nullptr for a name without checks.
    const LearnerSummary* summaryOf(const QString& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const LearnerSummary& figuresOf(const QString& name) const;

    QStringList names_;
    std::map<QString, LearnerSummary> summaries_;
    std::vector<QStringList> cells_;  // the texts shown, row by row
};

// The order of the rows the teacher chose by a heading or "Sortieren nach:". Names go in
// German order (Ä with A, case aside), with "ohne Namen" above them whichever way round, as
// "Wer übt?" lists it first: it is no name to be put among the names. Rows that are equal in
// the column keep the model's order, which is the names', whichever way round and whatever
// order came before.
class ClassOrder : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ClassOrder(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QCollator german_;
};

} // namespace quobel
