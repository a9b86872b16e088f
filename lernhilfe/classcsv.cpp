#include "lernhilfe/classcsv.h"

#include "lernhilfe/classtablemodel.h"

#include <QAbstractItemModel>
#include <QRegularExpression>

namespace quobel {

namespace {

// A field that a spreadsheet would take for a formula: one that begins, after any blanks,
// with "=", "+", "-" or "@" (or their fullwidth forms, which some spreadsheets fold into
// them), or with a tab or a carriage return. A plain number ("-3", "12,5") is a number, not a
// formula, and stays one.
bool readAsFormula(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+([.,][0-9]+)?$"));
    if (text.isEmpty() || number.match(text).hasMatch())
        return false;
    if (text.front() == QLatin1Char('\t') || text.front() == QLatin1Char('\r'))
        return true;
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        switch (c.unicode()) {
        case '=': case '+': case '-': case '@':
        case 0xFF1D: case 0xFF0B: case 0xFF0D: case 0xFF20:  // fullwidth = + - @
        case 0x2212:                                          // the minus sign
            return true;
        default:
            return false;
        }
    }
    return false;
}

QString csvField(const QString& text)
{
    // A formula is kept as text: an apostrophe before it, inside the quotes, the way
    // spreadsheets mark a cell as text. Everything else goes through as it is.
    if (readAsFormula(text))
        return QStringLiteral("\"'") + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QByteArray classCsv(const QAbstractItemModel& shown)
{
    QStringList headings;
    for (int column = 0; column < shown.columnCount(); ++column)
        headings << shown.headerData(column, Qt::Horizontal).toString();
    QStringList lines{headings.join(QLatin1Char(';'))};
    for (int row = 0; row < shown.rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < shown.columnCount(); ++column)
            fields << csvField(shown.index(row, column).data().toString());
        lines << fields.join(QLatin1Char(';'));
    }
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + QByteArray("\r\n");
}

QByteArray classCsv(const QStringList& names, const std::map<QString, LearnerSummary>& summaries)
{
    ClassTableModel model;
    model.setClass(names, summaries);
    return classCsv(model);
}

} // namespace quobel
