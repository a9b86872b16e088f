#include "lernhilfe/classtablemodel.h"

#include "components/qtext.h"
#include "lernhilfe/practicestore.h"

#include <QLocale>

#include <algorithm>

namespace quobel {

namespace {

QStringList cellsOf(const QString& name, const LearnerSummary& s)
{
    return {name,
            QString::number(s.days),
            QString::number(s.exercises),
            toQString(levelSharesText(s)),
            QString::number(s.tooMuch),
            QString::number(s.tooLittle),
            toQString(mostOftenWrongText(s)),
            s.practising.empty() ? QStringLiteral("–") : toQString(s.practising),
            s.mastered.empty() ? QStringLiteral("–") : toQString(s.mastered),
            toQString(roundsText(s))};
}

QVariant numbers(std::initializer_list<double> values)
{
    QVariantList list;
    for (double v : values)
        list << v;
    return list;
}

// What the column is ordered by for this learner. A learner without a figure ("–") comes
// before every one with a figure, as nothing before something.
QVariant sortKey(ClassColumn column, const QString& name, const LearnerSummary& s)
{
    switch (column) {
    case ClassColumn::Name:
        return name;
    case ClassColumn::Days:
        return numbers({double(s.days)});
    case ClassColumn::Exercises:
        return numbers({double(s.exercises)});
    case ClassColumn::LevelShares: {
        // The share right over all levels, which the per-level figures make up; then the
        // number of checks, so that 100 % of twenty stands above 100 % of one.
        const LevelShare all = allLevels(s);
        return all.checks == 0 ? QVariantList() : numbers({double(all.right) / all.checks, double(all.checks)});
    }
    case ClassColumn::TooMuch:
        return numbers({double(s.tooMuch)});
    case ClassColumn::TooLittle:
        return numbers({double(s.tooLittle)});
    case ClassColumn::MostOftenWrong: {
        // By the pieces' worth, most often wrong first: the table's rows go up in value.
        QVariantList rows;
        for (std::size_t row : s.mostOftenWrong)
            rows << double(row);
        return rows;
    }
    case ClassColumn::Practising:
        return s.practising.empty() ? QString() : toQString(s.practising);
    case ClassColumn::Mastered:
        return s.mastered.empty() ? QString() : toQString(s.mastered);
    case ClassColumn::Rounds: {
        // The latest round's share right, and among equals the faster one higher.
        if (s.rounds.empty())
            return QVariantList();
        const RoundSummary& latest = s.rounds.back();
        return numbers({latest.shareRight, -double(latest.totalMs)});
    }
    }
    return {};
}

} // namespace

ClassTableModel::ClassTableModel(QObject* parent) : QAbstractTableModel(parent) {}

QStringList ClassTableModel::headings()
{
    return {QStringLiteral("Name"),     QStringLiteral("Tage"),     QStringLiteral("Übungen"),
            QStringLiteral("Richtig je Level"), QStringLiteral("Zu viel"), QStringLiteral("Zu wenig"),
            QStringLiteral("Oft falsch"), QStringLiteral("Übt gerade"), QStringLiteral("Kann schon"),
            QStringLiteral("Runden auf Zeit")};
}

void ClassTableModel::setClass(const QStringList& names, std::map<QString, LearnerSummary> summaries)
{
    beginResetModel();
    names_ = names;
    if (names_.removeAll(withoutNameText()) > 0)
        names_.prepend(withoutNameText());
    summaries_ = std::move(summaries);
    cells_.clear();
    for (const QString& name : names_)
        cells_.push_back(cellsOf(name, figuresOf(name)));
    endResetModel();
}

const LearnerSummary* ClassTableModel::summaryOf(const QString& name) const
{
    const auto found = summaries_.find(name);
    return found == summaries_.end() ? nullptr : &found->second;
}

const LearnerSummary& ClassTableModel::figuresOf(const QString& name) const
{
    // A name without checks has figures of nothing: 0 days, "–".
    static const LearnerSummary none;
    const LearnerSummary* s = summaryOf(name);
    return s ? *s : none;
}

int ClassTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kClassColumns;
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kClassColumns)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cells_[static_cast<std::size_t>(index.row())][index.column()];
    case SortRole: {
        const QString& name = names_[index.row()];
        return sortKey(static_cast<ClassColumn>(index.column()), name, figuresOf(name));
    }
    default:
        return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kClassColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headings()[section];
}

ClassOrder::ClassOrder(QObject* parent)
    : QSortFilterProxyModel(parent), german_(QLocale(QLocale::German, QLocale::Germany))
{
    german_.setCaseSensitivity(Qt::CaseInsensitive);
    setSortRole(ClassTableModel::SortRole);
}

bool ClassOrder::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    if (left.column() == static_cast<int>(ClassColumn::Name)) {
        // Above the names in either direction: descending asks whether right comes before left.
        const bool leftWithout = a.toString() == withoutNameText();
        const bool rightWithout = b.toString() == withoutNameText();
        if (leftWithout || rightWithout)
            return leftWithout != rightWithout && (leftWithout == (sortOrder() == Qt::AscendingOrder));
    }
    int compared = 0;
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        compared = german_.compare(a.toString(), b.toString());
    } else {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        const auto less = [](const QVariant& p, const QVariant& q) { return p.toDouble() < q.toDouble(); };
        compared = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), less)   ? -1
                   : std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(), less) ? 1
                                                                                                : 0;
    }
    if (compared != 0)
        return compared < 0;
    // Equals in the names' order either way round, whatever order the rows were in before: the
    // proxy's sort keeps equals where the last order put them, and the keys go through the
    // columns one after the other.
    return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
}

} // namespace quobel
