#pragma once
// The text of a written PDF as poppler's pdftotext reads it: what a teacher's viewer shows.

#include <QString>
#include <QStringList>

namespace quobel::test {

// The text in the order it is drawn, one entry a page; empty when pdftotext fails or is
// missing (poppler-utils, listed in scripts/lib.sh).
QStringList pdfPages(const QString& pdf);

} // namespace quobel::test
