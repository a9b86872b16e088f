#pragma once
// The teacher's overview of the class: a row of figures for every learner, a chart of the
// chosen learner's progress, their record as a PDF over a span of days, the whole class as a
// CSV file, and renaming, merging and deleting learners. Opened by the learning aid behind
// the teacher's password.

#include <QDate>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

#include "lernhilfe/learnerfigures.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace quobel {

class LearningAid;
class StoreThread;

// The share of right checks day by day over the chosen span, drawn with QPainter: dates under
// the time axis, the number of checks at every point, and a break in the line where the
// learner did not practise for long (progresschart.h computes all of it).
class ProgressChart : public QWidget {
    Q_OBJECT

public:
    explicit ProgressChart(QWidget* parent = nullptr);
    void setProgress(const QString& learner, const std::vector<DayShare>& progress, QDate from, QDate to);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString learner_;
    std::vector<DayShare> progress_;
    QDate from_;
    QDate to_;
};

class OverviewWindow : public QWidget {
    Q_OBJECT

public:
    OverviewWindow(LearningAid& aid, QWidget* parent);

    // Reads the class again from the database, in the background: the table shows what it
    // had until the answer comes.
    void reload();
    // True while the overview waits for an answer from the database; its buttons that read or
    // change the class wait too.
    bool isWaiting() const { return waiting_ > 0; }
    // The learner of the chosen row; empty when none is chosen.
    QString chosenLearner() const;

    QTableWidget* table;
    ProgressChart* chart;
    QLabel* kindsLine;
    QDateEdit* fromDate;
    QDateEdit* toDate;
    QPushButton* pdfButton;
    QPushButton* csvButton;
    QPushButton* renameButton;
    QPushButton* mergeButton;
    QPushButton* deleteButton;
    QPushButton* serverButton;
    QPushButton* closeButton;
    QLabel* status;

    // The headings of the table and of the CSV file.
    static QStringList headings();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs `work` on the keeper's thread and `done` with its result here, with the buttons
    // held meanwhile.
    template <typename Work, typename Done>
    void ask(Work work, Done done);
    void updateButtons();
    void showChosen();
    void savePdf();
    void saveCsv();
    void renameLearner();
    void mergeLearner();
    void deleteLearner();
    // Where the class's practice is kept: this computer or a PostgreSQL server.
    void chooseServer();
    void tell(const QString& what, bool failed);
    // Where the overview reads and changes the class's practice.
    StoreThread& keeper() const;

    LearningAid& aid_;
    std::map<QString, LearnerSummary> summaries_;
    QStringList names_;
    int waiting_ = 0;  // answers of the database not yet come
    QString chooseAfterReload_;  // a renamed or merged learner stays the chosen one
};

// The class as CSV for a spreadsheet: UTF-8 with a byte-order mark (so that umlauts come
// out right when it is opened), semicolons between the fields, one learner a line.
QByteArray classCsv(const QStringList& names, const std::map<QString, LearnerSummary>& summaries);

} // namespace quobel
