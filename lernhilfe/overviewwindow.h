#pragma once
// The teacher's overview of the class: a row of figures for every learner in the order the
// teacher chooses by a heading or by "Sortieren nach:", a chart of the chosen learner's
// progress, their record as a PDF over a span of days, the whole class as a CSV file, and
// renaming, merging and deleting learners. Opened by the learning aid behind the teacher's
// password. The window lays these out and runs their actions; the class is its model's
// (classtablemodel.h), the file classcsv.h's, the chart progresschartwidget.h's, the order by
// keyboard sortchoice.h's.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "lernhilfe/progresschartwidget.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

namespace quobel {

class ClassOrder;
class ClassTableModel;
class LearningAid;
class StoreThread;

class OverviewWindow : public QWidget {
    Q_OBJECT

public:
    // Reads and changes the class through `keeper`: on a class server the teacher's own login,
    // not the aid's.
    OverviewWindow(LearningAid& aid, StoreThread& keeper, QWidget* parent);

    // Reads the class again from the database, in the background: the table shows what it
    // had until the answer comes.
    void reload();
    // True while the overview waits for an answer from the database; its buttons that read or
    // change the class wait too.
    bool isWaiting() const { return waiting_ > 0; }
    // The learner of the chosen row; empty when none is chosen.
    QString chosenLearner() const;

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

    // The class in the teacher's order: its model is `order_`, over `figures_`.
    QTableView* table_;
    ClassTableModel* figures_;
    ClassOrder* order_;
    ProgressChart* chart_;
    QLabel* kindsLine_;
    QDateEdit* fromDate_;
    QDateEdit* toDate_;
    QPushButton* pdfButton_;
    QPushButton* csvButton_;
    QPushButton* renameButton_;
    QPushButton* mergeButton_;
    QPushButton* deleteButton_;
    QPushButton* serverButton_;
    QPushButton* closeButton_;
    QLabel* status_;

    LearningAid& aid_;
    StoreThread& keeper_;
    int waiting_ = 0;  // answers of the database not yet come
    QString chooseAfterReload_;  // a renamed or merged learner stays the chosen one
};

} // namespace quobel
