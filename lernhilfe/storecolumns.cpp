#include "lernhilfe/storecolumns.h"

#include <QStringList>
#include <QStringView>

namespace quobel {

QString piecesColumn(const Pieces& pieces)
{
    QStringList counts;
    for (int n : pieces.count)
        counts << QString::number(n);
    return counts.join(QLatin1Char(','));
}

Pieces piecesOfColumn(const QString& text)
{
    Pieces pieces;
    const QStringList counts = text.split(QLatin1Char(','));
    for (std::size_t row = 0; row < kDenominations && row < static_cast<std::size_t>(counts.size()); ++row)
        pieces.count[row] = counts[static_cast<qsizetype>(row)].toInt();
    return pieces;
}

int verdictColumn(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Right:
        return 0;
    case Verdict::TooMuch:
        return 1;
    case Verdict::TooLittle:
        return 2;
    }
    return 0;
}

Verdict verdictOfColumn(int value)
{
    return value == 1 ? Verdict::TooMuch : value == 2 ? Verdict::TooLittle : Verdict::Right;
}

QString localTimeColumn(const QDateTime& at)
{
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// The column as localTimeColumn() wrote it, read by position: parsing with a format string costs
// more than all the rest of reading a class of thousands of checks.
std::pair<QDate, QTime> localTimeOfColumn(const QString& text)
{
    const auto number = [&text](int from, int length) { return QStringView(text).mid(from, length).toInt(); };
    return {QDate(number(0, 4), number(5, 2), number(8, 2)),
            QTime(number(11, 2), number(14, 2), number(17, 2), number(20, 3))};
}

} // namespace quobel
