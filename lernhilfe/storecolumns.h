#pragma once
// How a check's parts are written in the store's columns and read back: the pieces of the hand
// as counts per denomination, the verdict as a number, the learner's local time as text that
// sorts as it reads.

#include <utility>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include "lernhilfe/keptcheck.h"

namespace quobel {

QString piecesColumn(const Pieces& pieces);
Pieces piecesOfColumn(const QString& text);
int verdictColumn(Verdict verdict);
Verdict verdictOfColumn(int value);
QString localTimeColumn(const QDateTime& at);
std::pair<QDate, QTime> localTimeOfColumn(const QString& text);

} // namespace quobel
