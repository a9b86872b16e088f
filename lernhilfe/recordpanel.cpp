#include "lernhilfe/recordpanel.h"

#include "components/accessibility.h"
#include "components/pushbutton.h"
#include "components/qtext.h"
#include "lernhilfe/aidwidgets.h"
#include "lernhilfe/keptcheck.h"
#include "lernhilfe/pdfexport.h"
#include "lernhilfe/pdfsaving.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

namespace quobel {

namespace {

// Rows of the record shown without scrolling.
constexpr int kRecordRows = 5;
// The column of the pieces in the hand, the longest.
constexpr int kHandColumn = 4;

} // namespace

RecordPanel::RecordPanel(LearningAid& aid, QWidget* parent) : QGroupBox(QStringLiteral("Protokoll"), parent), aid_(aid)
{
    setObjectName(QStringLiteral("recordBox"));
    auto* recordLayout = new QVBoxLayout(this);
    QStringList headings;
    for (const std::string& h : recordHeadings())
        headings << toQString(h);
    recordTable_ = new QTableWidget(0, kRecordColumns, this);
    recordTable_->setObjectName(QStringLiteral("recordTable"));
    recordTable_->setHorizontalHeaderLabels(headings);
    recordTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    recordTable_->verticalHeader()->setVisible(false);
    // Every column in sight, "Ergebnis" included: the pieces of the hand take what is left and
    // wrap within it.
    recordTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    recordTable_->setWordWrap(true);
    // A day's record grows to hundreds of rows: nothing is measured over all of them. The
    // columns have the width of their widest possible cell, the pieces of the hand take what is
    // left, and each row's height is measured once, when it comes (again when the table's
    // width changes), so that a check costs the same at the first row as at the five hundredth.
    fitRecordColumns();
    recordTable_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    rowHeightsTimer_.setSingleShot(true);
    rowHeightsTimer_.setInterval(0);
    connect(&rowHeightsTimer_, &QTimer::timeout, recordTable_, &QTableView::resizeRowsToContents);
    connect(recordTable_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column == kHandColumn)
            rowHeightsTimer_.start();
    });
    recordTable_->setMinimumHeight(recordTable_->horizontalHeader()->sizeHint().height()
                                  + kRecordRows * recordTable_->verticalHeader()->defaultSectionSize() + 4);
    recordTable_->setTabKeyNavigation(false);
    describe(recordTable_, QStringLiteral("Protokoll"), QStringLiteral("Jede Prüfung dieses Programmlaufs"));
    keepCurrentOnlyWithFocus(recordTable_, true);
    recordLayout->addWidget(recordTable_);
    saveRecordButton_ = makeButton(this, "saveRecordButton", QStringLiteral("Protokoll speichern …"),
                                  QStringLiteral("Speichert das Protokoll als PDF-Datei für die Lehrkraft"));
    recordLayout->addWidget(saveRecordButton_);
    connect(saveRecordButton_, &QPushButton::clicked, this, &RecordPanel::saveRecord);
}

void RecordPanel::anew()
{
    recordsShown_ = 0;
    recordTable_->setRowCount(0);
}

void RecordPanel::fitRecordColumns()
{
    // Wide cells of the highest level: the latest time, three-digit euro amounts and the longer
    // verdict of a two-digit difference (a wider one is cut short with "…", its row still says it
    // to a screen reader whole).
    CheckRecord widest;
    widest.secondsOfDay = 23 * 3600 + 59 * 60 + 59;
    widest.level = 6;
    widest.due = widest.given = widest.inHand = 99999;
    widest.difference = 9999;
    widest.verdict = Verdict::TooLittle;
    const std::vector<std::string> cells = recordRow(widest);
    QHeaderView* header = recordTable_->horizontalHeader();
    // The item's own margins and the grid line.
    const int padding = 2 * (recordTable_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, recordTable_) + 1) + 2;
    for (int column = 0; column < kRecordColumns; ++column) {
        if (column == kHandColumn) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
            continue;
        }
        const int cell = recordTable_->fontMetrics().horizontalAdvance(toQString(cells[static_cast<std::size_t>(column)])) + padding;
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, std::max(header->sectionSizeHint(column), cell));
    }
}

void RecordPanel::refresh()
{
    const std::vector<CheckRecord>& records = aid_.records();
    if (recordsShown_ == records.size())
        return;
    // Most rows are one line high: every cell fits its column with room to spare. Such a row
    // takes the height measured for the first of them, and only a row that may wrap is measured
    // (which costs as much as all the rest), so that a long day's record read at a change of
    // who practises is shown at once.
    const QFontMetrics metrics = recordTable_->fontMetrics();
    // The item's margins and the grid line, as the columns were fitted; the hand's column, which
    // takes what is left, with a little room to spare.
    const int padding = 2 * (recordTable_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, recordTable_) + 1) + 2;
    const int handWidth = recordTable_->columnWidth(kHandColumn);
    if (oneLineRow_.handWidth != handWidth || oneLineRow_.fontHeight != metrics.height())
        oneLineRow_ = {};
    recordTable_->setRowCount(static_cast<int>(records.size()));
    for (; recordsShown_ < records.size(); ++recordsShown_) {
        const std::vector<std::string> cells = recordRow(records[recordsShown_]);
        const int row = static_cast<int>(recordsShown_);
        bool oneLine = true;
        for (int column = 0; column < kRecordColumns; ++column) {
            const QString cell = toQString(cells[static_cast<std::size_t>(column)]);
            oneLine = oneLine && !cell.contains(QLatin1Char('\n'))
                      && metrics.horizontalAdvance(cell) + padding + (column == kHandColumn ? 2 : 0)
                             <= recordTable_->columnWidth(column);
            auto* item = new QTableWidgetItem(cell);
            item->setData(Qt::AccessibleTextRole, heard(cell));
            recordTable_->setItem(row, column, item);
        }
        if (oneLine && oneLineRow_.height > 0) {
            recordTable_->setRowHeight(row, oneLineRow_.height);
            continue;
        }
        recordTable_->resizeRowToContents(row);
        if (oneLine)
            oneLineRow_ = {recordTable_->rowHeight(row), handWidth, metrics.height()};
    }
    keepCurrentWithFocus(recordTable_, true);
    recordTable_->scrollToBottom();
}

void RecordPanel::saveRecord()
{
    const QDateTime now = aid_.clock();
    savePdf(aid_, this, status_, QStringLiteral("Protokoll speichern"),
            QStringLiteral("Protokoll-%1.pdf").arg(now.date().toString(QStringLiteral("yyyy-MM-dd"))),
            QStringLiteral("Das Protokoll"), [this, now] {
                const QString who = learnerText(aid_.learner());
                return pdfOfHtml(recordHtml(aid_.records(), now, aid_.learner()), QStringLiteral("Quobel – Protokoll"),
                                 QStringLiteral("Protokoll der Lernhilfe – %1").arg(who));
            });
}

} // namespace quobel
