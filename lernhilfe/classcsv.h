#pragma once
// The class as CSV for a spreadsheet: UTF-8 with a byte-order mark (so that umlauts come out
// right when it is opened), semicolons between the fields, one learner a line, and a field
// that a spreadsheet would run as a formula kept as text.

#include <QByteArray>
#include <QStringList>

#include <map>

#include "lernhilfe/learnerfigures.h"

class QAbstractItemModel;

namespace quobel {

// The rows of `shown` as they are shown (the teacher's order), under its headings.
QByteArray classCsv(const QAbstractItemModel& shown);

// The class in the order of `names`, "ohne Namen" first, as the overview lists it.
QByteArray classCsv(const QStringList& names, const std::map<QString, LearnerSummary>& summaries);

} // namespace quobel
