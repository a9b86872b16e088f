#pragma once
// The teacher's documents as A4 PDF files: the record of checks and worksheets with their
// solutions. They are laid out in memory and written in one piece, so that a failed write
// leaves no half file and the old file, if any, as it was.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>

#include "lernhilfe/learnerfigures.h"
#include "lernhilfe/worksheet.h"

namespace quobel {

// The learner as the documents name them: "ohne Namen" for none.
QString learnerText(const QString& learner);
// The record as HTML: a heading with the learner and the date, a summary and one row per check.
// Checks of several days are grouped under a heading with their date ("Montag, 13.05.2024").
QString recordHtml(const std::vector<DatedCheck>& checks, const QDateTime& savedAt, const QString& learner);
// The checks of the day `savedAt` falls on.
QString recordHtml(const std::vector<CheckRecord>& records, const QDateTime& savedAt, const QString& learner);
// The worksheet: lines for the name and the date, the exercises with empty cells for the
// change and the pieces, then on a page of its own the solutions. It is headed with the
// levels its exercises belong to. Large print has taller rows for handwriting; `source` says
// where the exercises come from ("aus den Fehlern von …").
QString worksheetHtml(const std::vector<WorksheetExercise>& exercises, bool largePrint, const QString& source = QString());
// Text sizes of the documents, in points.
inline constexpr double kNormalPrint = 10;
inline constexpr double kLargePrint = 14;

// A sheet of play money to cut out: every coin and note at its real size, "SPECIMEN" on
// every note.
QByteArray playMoneyPdf();
// The colour a kind of piece is filled with on that sheet (a row of the denomination table):
// a light shade of the trainer's own picture of it (copper, gold, silver; the notes' own
// colours), a shade of its own for every kind. The 1 € and 2 € coins have a centre of the
// other metal in `playMoneyCentreColour`; the others none (an invalid colour).
QColor playMoneyColour(std::size_t row);
QColor playMoneyCentreColour(std::size_t row);

// Lays the HTML out on A4 pages in this size of text and returns the PDF. Every page has the
// header line at its top and "Seite n von m" at its foot; tables repeat their headings.
QByteArray pdfOfHtml(const QString& html, const QString& title, const QString& header, double pointSize = 10);

// Writes the file whole or not at all. On failure, the reason in German.
std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace quobel
