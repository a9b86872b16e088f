#include "lernhilfe/overviewwindow.h"

#include "components/accessibility.h"
#include "components/pushbutton.h"
#include "components/qtext.h"
#include "components/warningbox.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/pdfexport.h"
#include "lernhilfe/storethread.h"
#include "lernhilfe/progresschart.h"
#include "lernhilfe/savefolder.h"
#include "lernhilfe/keyring.h"
#include "lernhilfe/serverdialog.h"
#include "lernhilfe/teacherlogin.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace quobel {

namespace {

constexpr int kColumns = 10;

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

QStringList rowOf(const QString& name, const LearnerSummary& s)
{
    return {name,
            QString::number(s.days),
            QString::number(s.exercises),
            toQString(levelSharesText(s)),
            QString::number(s.tooMuch),
            QString::number(s.tooLittle),
            toQString(mostOftenWrongText(s)),
            s.practising.empty() ? QStringLiteral("–") : toQString(s.practising),
            s.mastered.empty() ? QStringLiteral("–") : toQString(s.mastered),
            toQString(roundsText(s))};
}

} // namespace

ProgressChart::ProgressChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progressChart"));
    setMinimumHeight(160);
    describe(this, QStringLiteral("Fortschritt"), QStringLiteral("Anteil richtiger Prüfungen an jedem Übungstag"));
    setToolTip(QStringLiteral("Jeder Punkt ist ein Übungstag im gewählten Zeitraum; die Zahl über ihm sagt, wie viele "
                              "Prüfungen er hat. Nach mehr als %1 Tagen ohne Übung setzt die Linie aus.")
                   .arg(kChartGapDays));
}

QSize ProgressChart::sizeHint() const
{
    return {640, 200};
}

void ProgressChart::setProgress(const QString& learner, const std::vector<DayShare>& progress, QDate from, QDate to)
{
    learner_ = learner;
    progress_ = progress;
    from_ = from;
    to_ = to;
    // A screen reader hears what the chart shows: the span, the first and the last day.
    const ChartData data = progressChart(progress_, static_cast<int>(from_.toJulianDay()), static_cast<int>(to_.toJulianDay()), 1);
    QString said = QStringLiteral("Fortschritt von %1 vom %2 bis %3")
                       .arg(learner, toQString(dayText(data.firstDay)), toQString(dayText(data.lastDay)));
    const auto percent = [](const ChartPoint& p) { return percentRoundedHalfUp(p.right, p.checks); };
    const auto checks = [](int n) { return n == 1 ? QStringLiteral("1 Prüfung") : QStringLiteral("%1 Prüfungen").arg(n); };
    if (data.runs.empty()) {
        said += QStringLiteral(": keine Prüfung");
    } else {
        const ChartPoint& first = data.runs.front().front();
        const ChartPoint& last = data.runs.back().back();
        said += QStringLiteral(": am ersten Tag %1 % richtig (%2), am letzten Tag %3 % richtig (%4)")
                    .arg(percent(first))
                    .arg(checks(first.checks))
                    .arg(percent(last))
                    .arg(checks(last.checks));
    }
    setAccessibleName(said);
    update();
}

void ProgressChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int left = metrics.horizontalAdvance(QStringLiteral("100 %")) + 8;
    // Room above the plot for the number of checks at a point at 100 %, below for the dates.
    const QRect plot = rect().adjusted(left, metrics.height() + 4, -metrics.horizontalAdvance(QStringLiteral("00.00.")) / 2 - 4,
                                       -metrics.height() - 8);
    painter.setPen(QColor(200, 200, 200));
    for (int p = 0; p <= 100; p += 25) {
        const int y = plot.bottom() - plot.height() * p / 100;
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, y - metrics.height() / 2, left - 4, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 %").arg(p));
        painter.setPen(QColor(200, 200, 200));
    }
    painter.setPen(Qt::black);
    if (learner_.isEmpty()) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("Wähle oben einen Namen."));
        return;
    }
    // As many dates under the axis as fit side by side with some room between them.
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("00.00.00")) + metrics.horizontalAdvance(QLatin1Char(' ')) * 3;
    const ChartData data = progressChart(progress_, static_cast<int>(from_.toJulianDay()), static_cast<int>(to_.toJulianDay()),
                                         std::max(2, plot.width() / std::max(1, labelWidth)));
    const int span = std::max(1, data.lastDay - data.firstDay);
    const auto xOf = [&](int day) { return plot.left() + plot.width() * double(day - data.firstDay) / span; };
    const auto yOf = [&](double share) { return plot.bottom() - plot.height() * share; };

    for (const ChartLabel& label : data.labels) {
        const double x = xOf(label.day);
        painter.setPen(QColor(200, 200, 200));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        painter.setPen(Qt::black);
        const QString text = toQString(label.text);
        const int width = metrics.horizontalAdvance(text);
        painter.drawText(QRectF(x - width / 2.0 - 2, plot.bottom() + 4, width + 4, metrics.height()), Qt::AlignCenter, text);
    }
    if (data.runs.empty()) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("In diesem Zeitraum keine Prüfung."));
        return;
    }

    // A run of days joined by a line; between runs the learner did not practise for long, and
    // the chart leaves that open rather than drawing a line nobody practised along.
    const QColor green(0, 110, 60);
    painter.setPen(QPen(green, 2));
    for (const auto& run : data.runs) {
        QPainterPath line;
        for (std::size_t i = 0; i < run.size(); ++i) {
            const QPointF at(xOf(run[i].day), yOf(run[i].share));
            if (i == 0)
                line.moveTo(at);
            else
                line.lineTo(at);
        }
        painter.drawPath(line);
    }
    // Every point says how many checks it stands for: next to it where there is room, and in
    // its size, so that one check weighs less to the eye than thirty.
    int points = 0;
    for (const auto& run : data.runs)
        points += static_cast<int>(run.size());
    const bool roomForCounts = plot.width() / std::max(1, points) >= metrics.horizontalAdvance(QStringLiteral("000"));
    for (const auto& run : data.runs) {
        for (const ChartPoint& p : run) {
            const QPointF at(xOf(p.day), yOf(p.share));
            const double radius = std::min(7.0, 3.0 + std::sqrt(double(p.checks)) * 0.6);
            painter.setPen(Qt::NoPen);
            painter.setBrush(green);
            painter.drawEllipse(at, radius, radius);
            if (roomForCounts) {
                painter.setPen(Qt::black);
                const QString n = QString::number(p.checks);
                const int width = metrics.horizontalAdvance(n);
                painter.drawText(QRectF(at.x() - width / 2.0 - 2, at.y() - radius - metrics.height() - 1, width + 4, metrics.height()),
                                 Qt::AlignCenter, n);
            }
        }
    }
}

QStringList OverviewWindow::headings()
{
    return {QStringLiteral("Name"),     QStringLiteral("Tage"),     QStringLiteral("Übungen"),
            QStringLiteral("Richtig je Level"), QStringLiteral("Zu viel"), QStringLiteral("Zu wenig"),
            QStringLiteral("Oft falsch"), QStringLiteral("Übt gerade"), QStringLiteral("Kann schon"),
            QStringLiteral("Runden auf Zeit")};
}

QByteArray classCsv(const QStringList& names, const std::map<QString, LearnerSummary>& summaries)
{
    QStringList lines{OverviewWindow::headings().join(QLatin1Char(';'))};
    for (const QString& name : names) {
        const auto found = summaries.find(name);
        const LearnerSummary s = found == summaries.end() ? LearnerSummary{} : found->second;
        QStringList fields;
        for (const QString& field : rowOf(name, s))
            fields << csvField(field);
        lines << fields.join(QLatin1Char(';'));
    }
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + QByteArray("\r\n");
}

OverviewWindow::OverviewWindow(LearningAid& aid, QWidget* parent) : QWidget(parent, Qt::Window), aid_(aid)
{
    setObjectName(QStringLiteral("Klassenuebersicht"));
    setWindowTitle(QStringLiteral("Lernhilfe – Übersicht der Klasse"));
    describe(this, windowTitle(), QStringLiteral("Für die Lehrkraft: was jedes Kind geübt hat"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 620);

    auto* layout = new QVBoxLayout(this);
    table = new QTableWidget(0, kColumns, this);
    table->setObjectName(QStringLiteral("classTable"));
    table->setHorizontalHeaderLabels(headings());
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setTabKeyNavigation(false);
    describe(table, QStringLiteral("Klasse"), QStringLiteral("Eine Zeile für jedes Kind"));
    layout->addWidget(table, 3);
    connect(table, &QTableWidget::itemSelectionChanged, this, &OverviewWindow::showChosen);

    chart = new ProgressChart(this);
    layout->addWidget(chart, 2);
    // The chosen learner's exercises by kind, the weakest first.
    kindsLine = new QLabel(this);
    kindsLine->setObjectName(QStringLiteral("kindsLine"));
    kindsLine->setWordWrap(true);
    kindsLine->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    kindsLine->setAccessibleName(QStringLiteral("Nach Art der Aufgabe"));
    layout->addWidget(kindsLine);

    auto* spanRow = new QHBoxLayout;
    auto* fromLabel = new QLabel(QStringLiteral("&Von:"), this);
    fromDate = new QDateEdit(this);
    fromDate->setObjectName(QStringLiteral("fromDate"));
    fromDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    fromDate->setCalendarPopup(true);
    describe(fromDate, QStringLiteral("Von"), QStringLiteral("Erster Tag des Protokolls"));
    fromLabel->setBuddy(fromDate);
    auto* toLabel = new QLabel(QStringLiteral("&Bis:"), this);
    toDate = new QDateEdit(this);
    toDate->setObjectName(QStringLiteral("toDate"));
    toDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    toDate->setCalendarPopup(true);
    describe(toDate, QStringLiteral("Bis"), QStringLiteral("Letzter Tag des Protokolls"));
    toLabel->setBuddy(toDate);
    const QDate today = aid_.clock().date();
    toDate->setDate(today);
    fromDate->setDate(today.addDays(-30));
    pdfButton = makeButton<QPushButton>(this, "pdfButton", QStringLiteral("Protokoll als PDF …"),
                           QStringLiteral("Das Protokoll des gewählten Kindes zwischen den beiden Tagen"));
    spanRow->addWidget(fromLabel);
    spanRow->addWidget(fromDate);
    spanRow->addWidget(toLabel);
    spanRow->addWidget(toDate);
    spanRow->addWidget(pdfButton, 1);
    layout->addLayout(spanRow);

    auto* buttons = new QHBoxLayout;
    csvButton = makeButton<QPushButton>(this, "csvButton", QStringLiteral("Klasse als CSV …"),
                           QStringLiteral("Die Zahlen der ganzen Klasse für eine Tabellenkalkulation"));
    renameButton = makeButton<QPushButton>(this, "renameButton", QStringLiteral("Umbenennen …"),
                              QStringLiteral("Dem gewählten Kind einen anderen Namen geben"));
    mergeButton = makeButton<QPushButton>(this, "mergeButton", QStringLiteral("Zusammenlegen …"),
                             QStringLiteral("Die Übungen des gewählten Kindes zu einem anderen Namen legen"));
    deleteButton = makeButton<QPushButton>(this, "deleteButton", QStringLiteral("Löschen …"),
                              QStringLiteral("Das gewählte Kind mit allen Übungen löschen"));
    serverButton = makeButton<QPushButton>(this, "serverButton", QStringLiteral("Klassen-Server …"),
                              QStringLiteral("Die Übungen der ganzen Klasse auf einem PostgreSQL-Server speichern"));
    closeButton = makeButton<QPushButton>(this, "closeButton", QStringLiteral("Schließen"),
                             QStringLiteral("Die Übersicht schließen (auch mit Escape)"));
    for (QPushButton* b : {csvButton, renameButton, mergeButton, deleteButton, serverButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("overviewStatus"));
    status->setWordWrap(true);
    status->setAccessibleName(QStringLiteral("Meldung"));
    // Its first line is kept free while it says nothing: "Wird geladen …" coming and going
    // must not move the buttons below it under the pointer between a press and its release.
    status->setMinimumHeight(status->fontMetrics().lineSpacing());
    layout->addWidget(status);

    connect(pdfButton, &QPushButton::clicked, this, &OverviewWindow::savePdf);
    connect(csvButton, &QPushButton::clicked, this, &OverviewWindow::saveCsv);
    connect(renameButton, &QPushButton::clicked, this, &OverviewWindow::renameLearner);
    connect(mergeButton, &QPushButton::clicked, this, &OverviewWindow::mergeLearner);
    connect(deleteButton, &QPushButton::clicked, this, &OverviewWindow::deleteLearner);
    connect(serverButton, &QPushButton::clicked, this, &OverviewWindow::chooseServer);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // The chart shows the span the record would be printed for.
    connect(fromDate, &QDateEdit::dateChanged, this, &OverviewWindow::showChosen);
    connect(toDate, &QDateEdit::dateChanged, this, &OverviewWindow::showChosen);
    reload();
}

template <typename Work, typename Done>
void OverviewWindow::ask(Work work, Done done)
{
    ++waiting_;
    updateButtons();
    keeper().request(this, std::move(work), [this, done = std::move(done)](auto&&... result) mutable {
        --waiting_;
        updateButtons();
        done(std::forward<decltype(result)>(result)...);
    });
}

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
    // On a class server the teacher's own login reads and changes the class, not the aid's.
    if (StoreThread* teacher = teacherKeeper(aid_))
        return *teacher;
    return aid_.keeper();
}

namespace {

// The class as the overview reads it: every name and every check, or what went wrong.
struct ClassRead {
    std::optional<QStringList> names;
    std::optional<std::vector<StoredCheck>> checks;
    QString problem;
};

} // namespace

void OverviewWindow::reload()
{
    status->setText(QStringLiteral("Wird geladen …"));
    ask(
        [](PracticeStore& store) {
            ClassRead read;
            read.names = store.learners();
            if (read.names)
                read.checks = store.checks();
            if (!read.names || !read.checks)
                read.problem = store.lastResult().message;
            return read;
        },
        [this](ClassRead read) {
            if (status->text() == QStringLiteral("Wird geladen …"))
                status->clear();
            if (!read.names || !read.checks)
                return tell(read.problem, true);
            const QString chosen = chooseAfterReload_.isEmpty() ? chosenLearner() : std::exchange(chooseAfterReload_, QString());
            summaries_.clear();
            names_ = *read.names;
            std::map<QString, std::vector<DatedCheck>> byLearner;
            for (const StoredCheck& c : *read.checks)
                byLearner[c.learner].push_back({static_cast<int>(c.at.date().toJulianDay()), c.record});
            for (const auto& [name, list] : byLearner)
                summaries_[name] = summarize(list);

            const QSignalBlocker block(table);
            table->clearSelection();
            table->setRowCount(static_cast<int>(names_.size()));
            for (int row = 0; row < names_.size(); ++row) {
                const QStringList cells = rowOf(names_[row], summaries_[names_[row]]);
                for (int column = 0; column < kColumns; ++column)
                    table->setItem(row, column, new QTableWidgetItem(cells[column]));
                if (names_[row] == chosen)
                    table->selectRow(row);
            }
            table->resizeColumnsToContents();
            showChosen();
        });
}

QString OverviewWindow::chosenLearner() const
{
    const auto rows = table->selectionModel() ? table->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? QString() : names_.value(rows.first().row());
}

void OverviewWindow::showChosen()
{
    const QString name = chosenLearner();
    const auto found = summaries_.find(name);
    chart->setProgress(name, found == summaries_.end() ? std::vector<DayShare>{} : found->second.progress,
                       fromDate->date(), toDate->date());
    const QString kinds = found == summaries_.end() || name.isEmpty()
                              ? QString()
                              : QStringLiteral("Richtig nach Art der Aufgabe (Zahl der Übungen):\n")
                                    + toQString(kindSharesText(found->second));
    kindsLine->setText(kinds);
    kindsLine->setAccessibleName(kinds.isEmpty() ? QStringLiteral("Nach Art der Aufgabe") : QString(kinds).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    updateButtons();
}

void OverviewWindow::updateButtons()
{
    // While the database has not answered, the figures on screen may be old and a change may
    // still be under way: what reads or changes the class waits for it.
    const bool chosen = !chosenLearner().isEmpty();
    for (QPushButton* b : {pdfButton, renameButton, mergeButton, deleteButton})
        b->setEnabled(chosen && !isWaiting());
    csvButton->setEnabled(!isWaiting());
}

void OverviewWindow::tell(const QString& what, bool failed)
{
    status->setText(what);
    if (failed)
        showWarning(this, QStringLiteral("Lernhilfe"), what);
}

void OverviewWindow::savePdf()
{
    const QString name = chosenLearner();
    if (name.isEmpty() || isWaiting())
        return;
    const QDate from = std::min(fromDate->date(), toDate->date());
    const QDate to = std::max(fromDate->date(), toDate->date());
    const QString chosen = aid_.askFileName(this, QStringLiteral("Protokoll speichern"),
                                            proposedSavePath(QStringLiteral("Protokoll-%1.pdf").arg(name)));
    if (chosen.isEmpty())
        return;
    status->setText(QStringLiteral("Wird geladen …"));
    ask([name, from, to](PracticeStore& store) { return store.checks(name, from, to); },
        [this, name, from, to, chosen](std::optional<std::vector<StoredCheck>> kept) {
            if (!kept)
                return tell(QStringLiteral("Das Protokoll kann nicht gelesen werden."), true);
            std::vector<DatedCheck> checks;
            for (const StoredCheck& c : *kept)
                checks.push_back({static_cast<int>(c.at.date().toJulianDay()), c.record});
            const QString span = QStringLiteral("%1 bis %2").arg(from.toString(QStringLiteral("dd.MM.yyyy")),
                                                                 to.toString(QStringLiteral("dd.MM.yyyy")));
            const QByteArray pdf = pdfOfHtml(recordHtml(checks, aid_.clock(), name) + QStringLiteral("<p>Zeitraum: %1</p>").arg(span),
                                             QStringLiteral("Quobel – Protokoll"),
                                             QStringLiteral("Protokoll der Lernhilfe – %1 – %2").arg(name, span));
            if (const auto failure = writeWholeFile(chosen, pdf))
                return tell(QStringLiteral("Das Protokoll wurde nicht gespeichert.\n\n") + *failure, true);
            tell(QStringLiteral("Das Protokoll ist gespeichert: ") + QDir::toNativeSeparators(chosen), false);
        });
}

void OverviewWindow::saveCsv()
{
    if (isWaiting())
        return;
    const QString chosen = aid_.askFileName(this, QStringLiteral("Klasse speichern"), proposedSavePath(QStringLiteral("Klasse.csv")));
    if (chosen.isEmpty())
        return;
    if (const auto failure = writeWholeFile(chosen, classCsv(names_, summaries_)))
        return tell(QStringLiteral("Die Tabelle wurde nicht gespeichert.\n\n") + *failure, true);
    tell(QStringLiteral("Die Tabelle ist gespeichert: ") + QDir::toNativeSeparators(chosen), false);
}

void OverviewWindow::renameLearner()
{
    const QString name = chosenLearner();
    if (name.isEmpty() || isWaiting())
        return;
    bool ok = false;
    const QString to = QInputDialog::getText(this, QStringLiteral("Umbenennen"),
                                             QStringLiteral("Neuer Name für „%1“:").arg(name), QLineEdit::Normal, name, &ok)
                           .simplified();
    if (!ok || to.isEmpty() || to == name || isWaiting())
        return;
    ask([name, to](PracticeStore& store) { return store.renameLearner(name, to); },
        [this, name, to](const StoreResult& r) {
            if (!r.ok())
                return tell(r.message, true);
            chooseAfterReload_ = to;
            reload();
            tell(QStringLiteral("„%1“ heißt jetzt „%2“.").arg(name, to), false);
        });
}

void OverviewWindow::mergeLearner()
{
    const QString name = chosenLearner();
    if (name.isEmpty() || isWaiting())
        return;
    QStringList others = names_;
    others.removeAll(name);
    if (others.isEmpty())
        return;
    bool ok = false;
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
    const auto found = summaries_.find(name);
    QMessageBox question(QMessageBox::Question, QStringLiteral("Löschen"),
                         deleteQuestion(name, found == summaries_.end() ? 0 : found->second.exercises),
                         QMessageBox::NoButton, this);
    QPushButton* yes = question.addButton(QStringLiteral("&Ja, löschen"), QMessageBox::YesRole);
    QPushButton* no = question.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    question.setDefaultButton(no);
    question.setEscapeButton(no);
    question.exec();
    if (question.clickedButton() != yes || isWaiting())
        return;
    ask([name](PracticeStore& store) { return store.deleteLearner(name); },
        [this, name](const StoreResult& r) {
            if (!r.ok())
                return tell(r.message, true);
            reload();
            tell(QStringLiteral("„%1“ ist gelöscht.").arg(name), false);
        });
}

void OverviewWindow::chooseServer()
{
    if (const auto choice = editServerSettings(this, *aid_.secrets))
        tell(choice->message, choice->failed);
}

} // namespace quobel
