#pragma once
// The teacher's documents as A4 PDF files: the record of checks and worksheets with their
// solutions. They are laid out in memory and written in one piece, so that a failed write
// leaves no half file and the old file, if any, as it was.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "lernhilfe/worksheet.h"

namespace quobel {

// The record as HTML and as a PDF: a heading with the date, a summary and one row per check.
QString recordHtml(const std::vector<CheckRecord>& records, const QDateTime& savedAt);
// The worksheet: the exercises with empty cells for the change and the pieces, then on a page
// of its own the solutions.
QString worksheetHtml(const std::vector<WorksheetExercise>& exercises, int level, const QDate& date);

// Lays the HTML out on A4 pages and returns the PDF.
QByteArray pdfOfHtml(const QString& html, const QString& title);

// Writes the file whole or not at all. On failure, the reason in German.
std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes);

// The name a saved PDF gets: ".pdf" added when the name has no suffix of that kind.
QString withPdfSuffix(const QString& path);

} // namespace quobel
