/*
 * Shows a teacher the practice figures of a class in a sortable table, with a chart and a line of
 * shares for the selected learner, and offers export, rename, merge and delete. reload() fetches
 * names and checks from the store, condenses them into one summary per learner and hands them to
 * figures_; order_ sorts these for table_, and a change of selection or date runs showChosen().
 * Work on the store goes through ask(), whose counter keeps buttons disabled until the answer is
 * there. A successful rename, merge or deletion ends in another reload(), so the table is filled
 * from the store and not patched by hand.
 */
#include "lernhilfe/overviewwindow.h"

#include "components/accessibility.h"
#include "components/pushbutton.h"
#include "components/qtext.h"
#include "components/warningbox.h"
#include "lernhilfe/classcsv.h"
#include "lernhilfe/classtablemodel.h"
#include "lernhilfe/keyring.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/pdfexport.h"
#include "lernhilfe/savefolder.h"
#include "lernhilfe/serverdialog.h"
#include "lernhilfe/sortchoice.h"
#include "lernhilfe/storethread.h"

#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace quobel {

QStringList OverviewWindow::headings()
{
    return ClassTableModel::headings();
}

// Builds the widgets from top to bottom, connects them and only then loads the class. aid and
// keeper are kept as references, so both must outlive the window. Qt::Window makes it a window of
// its own even when it has a parent.
OverviewWindow::OverviewWindow(LearningAid& aid, StoreThread& keeper, QWidget* parent)
    : QWidget(parent, Qt::Window), aid_(aid), keeper_(keeper)
{
    setObjectName(QStringLiteral("Klassenuebersicht"));
    setWindowTitle(QStringLiteral("Lernhilfe – Übersicht der Klasse"));
    describe(this, windowTitle(), QStringLiteral("Für die Lehrkraft: was jedes Kind geübt hat"));
    // Closing destroys the window, so a plain pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 620);

    auto* layout = new QVBoxLayout(this);
    // Three layers: figures_ holds the class, order_ sorts it, table_ shows order_. A row number
    // of the table therefore belongs to order_ and has to be mapped before it is used with
    // figures_.
    figures_ = new ClassTableModel(this);
    figures_->setObjectName(QStringLiteral("classFigures"));
    order_ = new ClassOrder(this);
    order_->setObjectName(QStringLiteral("classOrder"));
    order_->setSourceModel(figures_);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("classTable"));
    table_->setModel(order_);
    // In the store's order (the names') until the teacher clicks a heading; a second click on
    // it turns the order round.
    table_->horizontalHeader()->setSortIndicator(static_cast<int>(ClassColumn::Name), Qt::AscendingOrder);
    // Switching this on sorts at once by the header's current indicator, which is why the
    // indicator is set to the name column, ascending, before it.
    table_->setSortingEnabled(true);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // At most one row can be selected; chosenLearner() relies on this when it takes the first
    // selected row.
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table for the next control instead of walking through its cells.
    table_->setTabKeyNavigation(false);
    describe(table_, QStringLiteral("Klasse"), QStringLiteral("Eine Zeile für jedes Kind"));
    layout->addWidget(table_, 3);
    // Must come after setModel(), which gives the view a new selection model. The table has no
    // rows yet, so showChosen() is not reached before the chart, labels and buttons it uses have
    // been made.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &OverviewWindow::showChosen);
    // Under the table, the next stop of the keyboard after it: the order without the mouse.
    auto* sortRow = new QHBoxLayout;
    auto* sortLabel = new QLabel(QStringLiteral("&Sortieren nach:"), this);
    auto* sortChoice = new SortChoice(*table_, *sortLabel, aid_.announcer(), this);
    sortRow->addWidget(sortLabel);
    sortRow->addWidget(sortChoice);
    sortRow->addStretch(1);
    layout->addLayout(sortRow);

    chart_ = new ProgressChart(this);
    // Table and chart share spare height in the ratio 3 to 2.
    layout->addWidget(chart_, 2);
    // The chosen learner's exercises by kind, the weakest first.
    kindsLine_ = new QLabel(this);
    kindsLine_->setObjectName(QStringLiteral("kindsLine"));
    kindsLine_->setWordWrap(true);
    kindsLine_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    kindsLine_->setAccessibleName(QStringLiteral("Nach Art der Aufgabe"));
    layout->addWidget(kindsLine_);

    auto* spanRow = new QHBoxLayout;
    // A day of the record's span, with its label as buddy.
    const auto dayEdit = [this](const char* name, QLabel* label, const QString& description) {
        auto* edit = new QDateEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
        // The accessible name is the label's text without mnemonic and colon: "&Von:" becomes
        // "Von". text() returns a copy, so the visible label keeps both.
        describe(edit, label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')), description);
        // As the buddy, the date field receives the focus when the label's mnemonic is pressed.
        label->setBuddy(edit);
        return edit;
    };
    auto* fromLabel = new QLabel(QStringLiteral("&Von:"), this);
    fromDate_ = dayEdit("fromDate", fromLabel, QStringLiteral("Erster Tag des Protokolls"));
    auto* toLabel = new QLabel(QStringLiteral("&Bis:"), this);
    toDate_ = dayEdit("toDate", toLabel, QStringLiteral("Letzter Tag des Protokolls"));
    const QDate today = aid_.clock().date();
    // Both dates are set before dateChanged is connected further down, so filling them in does not
    // run showChosen() on a half-built window.
    toDate_->setDate(today);
    // On 31 March this gives 1 March, a span of 31 days with both ends counted.
    fromDate_->setDate(today.addDays(-30));
    pdfButton_ = makeButton<QPushButton>(this, "pdfButton", QStringLiteral("Protokoll als PDF …"),
                           QStringLiteral("Das Protokoll des gewählten Kindes zwischen den beiden Tagen"));
    spanRow->addWidget(fromLabel);
    spanRow->addWidget(fromDate_);
    spanRow->addWidget(toLabel);
    spanRow->addWidget(toDate_);
    spanRow->addWidget(pdfButton_, 1);
    layout->addLayout(spanRow);

    auto* buttons = new QHBoxLayout;
    csvButton_ = makeButton<QPushButton>(this, "csvButton", QStringLiteral("Klasse als CSV …"),
                           QStringLiteral("Die Zahlen der ganzen Klasse für eine Tabellenkalkulation"));
    renameButton_ = makeButton<QPushButton>(this, "renameButton", QStringLiteral("Umbenennen …"),
                              QStringLiteral("Dem gewählten Kind einen anderen Namen geben"));
    mergeButton_ = makeButton<QPushButton>(this, "mergeButton", QStringLiteral("Zusammenlegen …"),
                             QStringLiteral("Die Übungen des gewählten Kindes zu einem anderen Namen legen"));
    deleteButton_ = makeButton<QPushButton>(this, "deleteButton", QStringLiteral("Löschen …"),
                              QStringLiteral("Das gewählte Kind mit allen Übungen löschen"));
    serverButton_ = makeButton<QPushButton>(this, "serverButton", QStringLiteral("Klassen-Server …"),
                              QStringLiteral("Die Übungen der ganzen Klasse auf einem PostgreSQL-Server speichern"));
    closeButton_ = makeButton<QPushButton>(this, "closeButton", QStringLiteral("Schließen"),
                             QStringLiteral("Die Übersicht schließen (auch mit Escape)"));
    for (QPushButton* b : {csvButton_, renameButton_, mergeButton_, deleteButton_, serverButton_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    layout->addLayout(buttons);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("overviewStatus"));
    status_->setWordWrap(true);
    status_->setAccessibleName(QStringLiteral("Meldung"));
    // Its first line is kept free while it says nothing: "Wird geladen …" coming and going
    // must not move the buttons below it under the pointer between a press and its release.
    status_->setMinimumHeight(status_->fontMetrics().lineSpacing());
    layout->addWidget(status_);

    connect(pdfButton_, &QPushButton::clicked, this, &OverviewWindow::savePdf);
    connect(csvButton_, &QPushButton::clicked, this, &OverviewWindow::saveCsv);
    connect(renameButton_, &QPushButton::clicked, this, &OverviewWindow::renameLearner);
    connect(mergeButton_, &QPushButton::clicked, this, &OverviewWindow::mergeLearner);
    connect(deleteButton_, &QPushButton::clicked, this, &OverviewWindow::deleteLearner);
    connect(serverButton_, &QPushButton::clicked, this, &OverviewWindow::chooseServer);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    // The chart shows the span the record would be printed for.
    connect(fromDate_, &QDateEdit::dateChanged, this, &OverviewWindow::showChosen);
    connect(toDate_, &QDateEdit::dateChanged, this, &OverviewWindow::showChosen);
    // Has to stay last: it writes to status_ and, through ask(), runs updateButtons() at once,
    // which needs the table and the buttons to exist.
    reload();
}

// Runs work with the store and hands its result to done. The template is defined here, ahead of
// the methods that use it, since each pair of lambdas needs its own instance.
template <typename Work, typename Done>
void OverviewWindow::ask(Work work, Done done)
{
    // A count and not a flag: with two requests open, the first answer brings it from 2 to 1 and
    // the window still counts as waiting.
    ++waiting_;
    updateButtons();
    keeper().request(this, std::move(work), [this, done = std::move(done)](auto&&... result) mutable {
        // Lowered before done runs, because done may itself call reload(), which counts up again,
        // or showChosen(), which sets the buttons by the current count.
        --waiting_;
        updateButtons();
        done(std::forward<decltype(result)>(result)...);
    });
}

// A plain QWidget does not close on Escape as a dialog does. Escape together with a modifier, and
// other keys, go on to the base class.
void OverviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

StoreThread& OverviewWindow::keeper() const
{
    return keeper_;
}

namespace {

// The class as the overview reads it: every name and every check, or what went wrong.
struct ClassRead {
    // Without a value the read failed; a value holding an empty list is a class with no children
    // yet. problem is only meaningful if one of the two has no value.
    std::optional<QStringList> names;
    std::optional<std::vector<StoredCheck>> checks;
    QString problem;
};

} // namespace

// Reads names and checks in one request, so that one answer fills the table. If either read fails,
// the table keeps what it showed and chooseAfterReload_ stays set for the next reload.
void OverviewWindow::reload()
{
    status_->setText(QStringLiteral("Wird geladen …"));
    ask(
        [](PracticeStore& store) {
            // checks() is skipped when learners() failed, so lastResult() still describes the read
            // that went wrong. It is asked within the same piece of work, before another request
            // can use the store.
            ClassRead read;
            read.names = store.learners();
            if (read.names)
                read.checks = store.checks();
            if (!read.names || !read.checks)
                read.problem = store.lastResult().message;
            return read;
        },
        [this](ClassRead read) {
            // Cleared only if it is still the loading text: renameLearner(), mergeLearner() and
            // deleteLearner() put their success message there right after calling reload(), and
            // this answer must not wipe it.
            if (status_->text() == QStringLiteral("Wird geladen …"))
                status_->clear();
            if (!read.names || !read.checks)
                return tell(read.problem, true);
            // Read before setClass(), which takes the selection away. A name left by a rename or
            // merge goes first and is used up by the exchange, so the next reload falls back on
            // the selected row.
            const QString chosen = chooseAfterReload_.isEmpty() ? chosenLearner() : std::exchange(chooseAfterReload_, QString());
            std::map<QString, std::vector<DatedCheck>> byLearner;
            // The time of day is dropped and the date becomes a running day number, for example
            // 2451545 for 1 January 2000, so checks of the same day share one number.
            for (const StoredCheck& c : *read.checks)
                byLearner[c.learner].push_back({static_cast<int>(c.at.date().toJulianDay()), c.record});
            std::map<QString, LearnerSummary> summaries;
            // Only names with at least one check get an entry here; a child who has not practised
            // yet comes through the list of names alone.
            for (const auto& [name, list] : byLearner)
                summaries[name] = summarize(list);

            {
                // The reset takes the selection; the chosen learner is chosen again below,
                // in whatever row the teacher's order puts them.
                const QSignalBlocker block(table_->selectionModel());
                figures_->setClass(*read.names, std::move(summaries));
            }
            // The row found belongs to figures_ and is mapped to the table's order: with three
            // children sorted by name descending, row 0 becomes table row 2. If the name is gone,
            // as after a deletion, nothing is selected.
            if (const int row = figures_->rowOfLearner(chosen); row >= 0 && !chosen.isEmpty())
                table_->selectRow(order_->mapFromSource(figures_->index(row, 0)).row());
            table_->resizeColumnsToContents();
            // Called outright because no selectionChanged arrives when no row was selected again;
            // chart, shares and buttons would otherwise still show the former learner.
            showChosen();
        });
}

// Goes from the selected table row through order_ back to the row in figures_ and its name.
// Returns an empty string when nothing is selected, which callers take as "no learner".
QString OverviewWindow::chosenLearner() const
{
    const auto rows = table_->selectionModel() ? table_->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? QString() : figures_->learnerAt(order_->mapToSource(rows.first()).row());
}

// Brings chart, shares and buttons in line with the selection and the two dates. With no learner
// or no summary, the chart gets an empty list and the line of shares is emptied.
void OverviewWindow::showChosen()
{
    const QString name = chosenLearner();
    const LearnerSummary* figuresOfChosen = figures_->summaryOf(name);
    chart_->setProgress(name, figuresOfChosen ? figuresOfChosen->progress : std::vector<DayShare>{}, fromDate_->date(),
                       toDate_->date());
    const QString kinds = !figuresOfChosen || name.isEmpty()
                              ? QString()
                              : QStringLiteral("Richtig nach Art der Aufgabe (Zahl der Übungen):\n")
                                    + toQString(kindSharesText(*figuresOfChosen));
    kindsLine_->setText(kinds);
    // The line breaks become spaces in the name given to assistive technology; replace() works in
    // place, hence the copy. With no shares to read, the plain label name is restored.
    kindsLine_->setAccessibleName(kinds.isEmpty() ? QStringLiteral("Nach Art der Aufgabe") : QString(kinds).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    updateButtons();
}

void OverviewWindow::updateButtons()
{
    // While the database has not answered, the figures on screen may be old and a change may
    // still be under way: what reads or changes the class waits for it.
    const bool chosen = !chosenLearner().isEmpty();
    // These four act on the selected learner and need one; the CSV covers the whole class and only
    // has to wait for the database.
    for (QPushButton* b : {pdfButton_, renameButton_, mergeButton_, deleteButton_})
        b->setEnabled(chosen && !isWaiting());
    csvButton_->setEnabled(!isWaiting());
}

// Puts a message in the status line and, for a failure, also in a warning box. It returns nothing,
// so the answer handlers can leave with "return tell(…)".
void OverviewWindow::tell(const QString& what, bool failed)
{
    status_->setText(what);
    if (failed)
        showWarning(this, QStringLiteral("Lernhilfe"), what);
}

// Asks for the file first, then reads the checks and writes the PDF in the answer. Name, span and
// path are copied into the lambdas, so changing the selection or dates meanwhile does not alter
// the record.
void OverviewWindow::savePdf()
{
    const QString name = chosenLearner();
    if (name.isEmpty() || isWaiting())
        return;
    // The dates may be entered in either order: from 10 March to 1 March is read as 1 to 10 March.
    const QDate from = std::min(fromDate_->date(), toDate_->date());
    const QDate to = std::max(fromDate_->date(), toDate_->date());
    const QString chosen = aid_.askFileName(this, QStringLiteral("Protokoll speichern"),
                                            proposedSavePath(QStringLiteral("Protokoll-%1.pdf").arg(name)));
    if (chosen.isEmpty())
        return;
    // Set only after a file was chosen, so cancelling leaves the status line alone. Every way out
    // of the answer below calls tell(), which replaces this text.
    status_->setText(QStringLiteral("Wird geladen …"));
    ask([name, from, to](PracticeStore& store) { return store.checks(name, from, to); },
        [this, name, from, to, chosen](std::optional<std::vector<StoredCheck>> kept) {
            if (!kept)
                return tell(QStringLiteral("Das Protokoll kann nicht gelesen werden."), true);
            // A span without checks is not a failure: the list stays empty and the record is still
            // made and saved.
            std::vector<DatedCheck> checks;
            for (const StoredCheck& c : *kept)
                checks.push_back({static_cast<int>(c.at.date().toJulianDay()), c.record});
            const QString span = QStringLiteral("%1 bis %2").arg(from.toString(QStringLiteral("dd.MM.yyyy")),
                                                                 to.toString(QStringLiteral("dd.MM.yyyy")));
            const QByteArray pdf = pdfOfHtml(recordHtml(checks, aid_.clock(), name) + QStringLiteral("<p>Zeitraum: %1</p>").arg(span),
                                             QStringLiteral("Quobel – Protokoll"),
                                             QStringLiteral("Protokoll der Lernhilfe – %1 – %2").arg(name, span));
            // A value returned is the reason for the failure; no value means the file was written.
            if (const auto failure = writeWholeFile(chosen, pdf))
                return tell(QStringLiteral("Das Protokoll wurde nicht gespeichert.\n\n") + *failure, true);
            tell(QStringLiteral("Das Protokoll ist gespeichert: ") + QDir::toNativeSeparators(chosen), false);
        });
}

// Needs no request to the store, since it writes the figures already loaded. It still refuses
// while an answer is pending, because those figures may be about to change.
void OverviewWindow::saveCsv()
{
    if (isWaiting())
        return;
    const QString chosen = aid_.askFileName(this, QStringLiteral("Klasse speichern"), proposedSavePath(QStringLiteral("Klasse.csv")));
    if (chosen.isEmpty())
        return;
    // Passes order_ and not figures_, the model whose rows stand in the order on screen.
    if (const auto failure = writeWholeFile(chosen, classCsv(*order_)))
        return tell(QStringLiteral("Die Tabelle wurde nicht gespeichert.\n\n") + *failure, true);
    tell(QStringLiteral("Die Tabelle ist gespeichert: ") + QDir::toNativeSeparators(chosen), false);
}

void OverviewWindow::renameLearner()
{
    const QString name = chosenLearner();
    if (name.isEmpty() || isWaiting())
        return;
    bool ok = false;
    // The field starts with the present name. simplified() trims the ends and reduces inner runs
    // of spaces to one, so "  Anna   Lena " becomes "Anna Lena".
    const QString to = QInputDialog::getText(this, QStringLiteral("Umbenennen"),
                                             QStringLiteral("Neuer Name für „%1“:").arg(name), QLineEdit::Normal, name, &ok)
                           .simplified();
    // Waiting is checked again because events go on while the dialog is open. The comparison
    // respects case, so "anna" to "Anna" counts as a change. Whether the name is already in use is
    // not checked here; a refusal by the store arrives as a StoreResult.
    if (!ok || to.isEmpty() || to == name || isWaiting())
        return;
    ask([name, to](PracticeStore& store) { return store.renameLearner(name, to); },
        [this, name, to](const StoreResult& r) {
            if (!r.ok())
                return tell(r.message, true);
            // Set before reload(), which would otherwise look for the old name, still selected in
            // the table, and not find it.
            chooseAfterReload_ = to;
            reload();
            // Comes after reload(), which writes its loading text to the same line; in the other
            // order the message would be overwritten.
            tell(QStringLiteral("„%1“ heißt jetzt „%2“.").arg(name, to), false);
        });
}

void OverviewWindow::mergeLearner()
{
    const QString name = chosenLearner();
    if (name.isEmpty() || isWaiting())
        return;
    // The learner cannot be merged into itself, so its own name is taken out; with nobody else in
    // the class there is nothing to offer.
    QStringList others = figures_->learners();
    others.removeAll(name);
    if (others.isEmpty())
        return;
    bool ok = false;
    // The list is not editable, so the target is one of the names loaded, with the first
    // preselected.
    const QString into = QInputDialog::getItem(this, QStringLiteral("Zusammenlegen"),
                                               QStringLiteral("Die Übungen von „%1“ gehören zu:").arg(name), others, 0,
                                               false, &ok);
    if (!ok || into.isEmpty() || isWaiting())
        return;
    ask([name, into](PracticeStore& store) { return store.mergeLearners(name, into); },
        [this, name, into](const StoreResult& r) {
            if (!r.ok())
                return tell(r.message, true);
            chooseAfterReload_ = into;
            reload();
            tell(QStringLiteral("Die Übungen von „%1“ gehören jetzt zu „%2“.").arg(name, into), false);
        });
}

namespace {

// The question before deleting, with the number of exercises that go with the name.
QString deleteQuestion(const QString& name, int exercises)
{
    // Three wordings, because German needs its own for none and for one: 1 gives "mit der 1
    // Übung", 12 gives "mit allen 12 Übungen".
    const QString what = exercises == 0   ? QStringLiteral("Soll „%1“ gelöscht werden? Es gibt noch keine Übung unter diesem Namen.").arg(name)
                         : exercises == 1 ? QStringLiteral("Soll „%1“ mit der 1 Übung gelöscht werden?").arg(name)
                                          : QStringLiteral("Soll „%1“ mit allen %2 Übungen gelöscht werden?").arg(name).arg(exercises);
    return what + QStringLiteral(" Das kann nicht rückgängig gemacht werden.");
}

} // namespace

void OverviewWindow::deleteLearner()
{
    const QString name = chosenLearner();
    if (name.isEmpty() || isWaiting())
        return;
    // The number comes from the figures loaded last and is 0 for a learner without a summary.
    QMessageBox question(QMessageBox::Question, QStringLiteral("Löschen"),
                         deleteQuestion(name, figures_->summaryOf(name) ? figures_->summaryOf(name)->exercises : 0),
                         QMessageBox::NoButton, this);
    QPushButton* yes = question.addButton(QStringLiteral("&Ja, löschen"), QMessageBox::YesRole);
    QPushButton* no = question.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    // Enter and Escape both mean "Nein", so deleting takes a deliberate choice of the other
    // button.
    question.setDefaultButton(no);
    question.setEscapeButton(no);
    question.exec();
    if (question.clickedButton() != yes || isWaiting())
        return;
    ask([name](PracticeStore& store) { return store.deleteLearner(name); },
        [this, name](const StoreResult& r) {
            if (!r.ok())
                return tell(r.message, true);
            // No name is left for afterwards: the deleted one is not found again, so no row is
            // selected and the buttons that need a learner stay disabled.
            reload();
            tell(QStringLiteral("„%1“ ist gelöscht.").arg(name), false);
        });
}

void OverviewWindow::chooseServer()
{
    // The dialog's outcome is only reported here; if it returns none, the status line stays as it
    // was. The class is not reloaded by this method.
    if (const auto choice = editServerSettings(this, *aid_.secrets))
        tell(choice->message, choice->failed);
}

} // namespace quobel
