#include "lernhilfe/overviewwindow.h"

#include "app/qtext.h"
#include "components/accessibility.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/pdfexport.h"
#include "lernhilfe/practicekeeper.h"
#include "lernhilfe/secrets.h"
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
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quobel {

namespace {

constexpr int kColumns = 7;

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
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
            toQString(mostOftenWrongText(s))};
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& description)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    describe(button, caption, description);
    return button;
}

} // namespace

ProgressChart::ProgressChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progressChart"));
    setMinimumHeight(160);
    describe(this, QStringLiteral("Fortschritt"), QStringLiteral("Anteil richtiger Prüfungen an jedem Übungstag"));
}

QSize ProgressChart::sizeHint() const
{
    return {640, 200};
}

void ProgressChart::setProgress(const QString& learner, const std::vector<DayShare>& progress)
{
    learner_ = learner;
    progress_ = progress;
    // A screen reader hears the same as the chart shows: the first and the last day.
    QString said = QStringLiteral("Fortschritt von %1").arg(learner);
    if (!progress_.empty()) {
        const auto percent = [](const DayShare& d) { return d.checks ? (d.right * 200 + d.checks) / (d.checks * 2) : 0; };
        said += QStringLiteral(": am ersten Tag %1 % richtig, am letzten Tag %2 % richtig")
                    .arg(percent(progress_.front()))
                    .arg(percent(progress_.back()));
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
    const QRect plot = rect().adjusted(left, metrics.height(), -12, -metrics.height() - 6);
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
    if (progress_.empty()) {
        painter.drawText(plot, Qt::AlignCenter,
                         learner_.isEmpty() ? QStringLiteral("Wähle oben einen Namen.") : QStringLiteral("Noch keine Prüfung."));
        return;
    }
    // Days on a true time axis, so that a week without practice shows as a gap.
    const int first = progress_.front().day;
    const int span = std::max(1, progress_.back().day - first);
    QPainterPath line;
    for (std::size_t i = 0; i < progress_.size(); ++i) {
        const DayShare& d = progress_[i];
        const double x = plot.left() + plot.width() * double(d.day - first) / span;
        const double y = plot.bottom() - plot.height() * double(d.right) / std::max(1, d.checks);
        if (i == 0)
            line.moveTo(x, y);
        else
            line.lineTo(x, y);
    }
    painter.setPen(QPen(QColor(0, 110, 60), 2));
    painter.drawPath(line);
    painter.setBrush(QColor(0, 110, 60));
    for (const DayShare& d : progress_) {
        const double x = plot.left() + plot.width() * double(d.day - first) / span;
        const double y = plot.bottom() - plot.height() * double(d.right) / std::max(1, d.checks);
        painter.drawEllipse(QPointF(x, y), 3.5, 3.5);
    }
    painter.setPen(Qt::black);
    const QString from = QDate::fromJulianDay(first).toString(QStringLiteral("dd.MM.yyyy"));
    const QString to = QDate::fromJulianDay(progress_.back().day).toString(QStringLiteral("dd.MM.yyyy"));
    painter.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), metrics.height()), Qt::AlignLeft, from);
    painter.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), metrics.height()), Qt::AlignRight, to);
}

QStringList OverviewWindow::headings()
{
    return {QStringLiteral("Name"),     QStringLiteral("Tage"),     QStringLiteral("Übungen"),
            QStringLiteral("Richtig je Level"), QStringLiteral("Zu viel"), QStringLiteral("Zu wenig"),
            QStringLiteral("Oft falsch")};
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
    pdfButton = makeButton(this, "pdfButton", QStringLiteral("Protokoll als PDF …"),
                           QStringLiteral("Das Protokoll des gewählten Kindes zwischen den beiden Tagen"));
    spanRow->addWidget(fromLabel);
    spanRow->addWidget(fromDate);
    spanRow->addWidget(toLabel);
    spanRow->addWidget(toDate);
    spanRow->addWidget(pdfButton, 1);
    layout->addLayout(spanRow);

    auto* buttons = new QHBoxLayout;
    csvButton = makeButton(this, "csvButton", QStringLiteral("Klasse als CSV …"),
                           QStringLiteral("Die Zahlen der ganzen Klasse für eine Tabellenkalkulation"));
    renameButton = makeButton(this, "renameButton", QStringLiteral("Umbenennen …"),
                              QStringLiteral("Dem gewählten Kind einen anderen Namen geben"));
    mergeButton = makeButton(this, "mergeButton", QStringLiteral("Zusammenlegen …"),
                             QStringLiteral("Die Übungen des gewählten Kindes zu einem anderen Namen legen"));
    deleteButton = makeButton(this, "deleteButton", QStringLiteral("Löschen …"),
                              QStringLiteral("Das gewählte Kind mit allen Übungen löschen"));
    serverButton = makeButton(this, "serverButton", QStringLiteral("Klassen-Server …"),
                              QStringLiteral("Die Übungen der ganzen Klasse auf einem PostgreSQL-Server speichern"));
    for (QPushButton* b : {csvButton, renameButton, mergeButton, deleteButton, serverButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("overviewStatus"));
    status->setWordWrap(true);
    status->setAccessibleName(QStringLiteral("Meldung"));
    layout->addWidget(status);

    connect(pdfButton, &QPushButton::clicked, this, &OverviewWindow::savePdf);
    connect(csvButton, &QPushButton::clicked, this, &OverviewWindow::saveCsv);
    connect(renameButton, &QPushButton::clicked, this, &OverviewWindow::renameLearner);
    connect(mergeButton, &QPushButton::clicked, this, &OverviewWindow::mergeLearner);
    connect(deleteButton, &QPushButton::clicked, this, &OverviewWindow::deleteLearner);
    connect(serverButton, &QPushButton::clicked, this, &OverviewWindow::chooseServer);
    reload();
}

PracticeKeeper& OverviewWindow::keeper() const
{
    // On a class server the teacher's own login reads and changes the class, not the aid's.
    if (PracticeKeeper* teacher = teacherKeeper(aid_))
        return *teacher;
    return aid_.keeper();
}

void OverviewWindow::reload()
{
    const QString chosen = chosenLearner();
    const auto [names, checks] = keeper().call([](PracticeStore& store) {
        return std::make_pair(store.learners(), store.checks());
    });
    summaries_.clear();
    names_ = names ? *names : QStringList();
    if (!names || !checks) {
        tell(keeper().call([](PracticeStore& store) { return store.lastResult().message; }), true);
        return;
    }
    std::map<QString, std::vector<DatedCheck>> byLearner;
    for (const StoredCheck& c : *checks)
        byLearner[c.learner].push_back({static_cast<int>(c.at.date().toJulianDay()), c.record});
    for (const auto& [name, list] : byLearner)
        summaries_[name] = summarize(list);

    const QSignalBlocker block(table);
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
}

QString OverviewWindow::chosenLearner() const
{
    const auto rows = table->selectionModel() ? table->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? QString() : names_.value(rows.first().row());
}

void OverviewWindow::showChosen()
{
    const QString name = chosenLearner();
    chart->setProgress(name, name.isEmpty() ? std::vector<DayShare>{} : summaries_[name].progress);
    for (QPushButton* b : {pdfButton, renameButton, mergeButton, deleteButton})
        b->setEnabled(!name.isEmpty());
}

void OverviewWindow::tell(const QString& what, bool failed)
{
    status->setText(what);
    if (failed) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Lernhilfe"), what, QMessageBox::NoButton, this);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
    }
}

void OverviewWindow::savePdf()
{
    const QString name = chosenLearner();
    if (name.isEmpty())
        return;
    const QDate from = fromDate->date();
    const QDate to = toDate->date();
    const auto kept = keeper().call([&](PracticeStore& store) { return store.checks(name, from, to); });
    if (!kept)
        return tell(QStringLiteral("Das Protokoll kann nicht gelesen werden."), true);
    std::vector<CheckRecord> records;
    for (const StoredCheck& c : *kept)
        records.push_back(c.record);
    const QString span = QStringLiteral("%1 bis %2").arg(from.toString(QStringLiteral("dd.MM.yyyy")),
                                                         to.toString(QStringLiteral("dd.MM.yyyy")));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen = aid_.askFileName(this, QStringLiteral("Protokoll speichern"),
                                            QDir(folder).filePath(QStringLiteral("Protokoll-%1.pdf").arg(name)));
    if (chosen.isEmpty())
        return;
    const QByteArray pdf = pdfOfHtml(recordHtml(records, aid_.clock(), name) + QStringLiteral("<p>Zeitraum: %1</p>").arg(span),
                                     QStringLiteral("Quobel – Protokoll"),
                                     QStringLiteral("Protokoll der Lernhilfe – %1 – %2").arg(name, span));
    if (const auto failure = writeWholeFile(chosen, pdf))
        return tell(QStringLiteral("Das Protokoll wurde nicht gespeichert.\n\n") + *failure, true);
    tell(QStringLiteral("Das Protokoll ist gespeichert: ") + QDir::toNativeSeparators(chosen), false);
}

void OverviewWindow::saveCsv()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen = aid_.askFileName(this, QStringLiteral("Klasse speichern"),
                                            QDir(folder).filePath(QStringLiteral("Klasse.csv")));
    if (chosen.isEmpty())
        return;
    if (const auto failure = writeWholeFile(chosen, classCsv(names_, summaries_)))
        return tell(QStringLiteral("Die Tabelle wurde nicht gespeichert.\n\n") + *failure, true);
    tell(QStringLiteral("Die Tabelle ist gespeichert: ") + QDir::toNativeSeparators(chosen), false);
}

void OverviewWindow::renameLearner()
{
    const QString name = chosenLearner();
    bool ok = false;
    const QString to = QInputDialog::getText(this, QStringLiteral("Umbenennen"),
                                             QStringLiteral("Neuer Name für „%1“:").arg(name), QLineEdit::Normal, name, &ok)
                           .simplified();
    if (!ok || to.isEmpty() || to == name)
        return;
    const StoreResult r = keeper().call([&](PracticeStore& store) { return store.renameLearner(name, to); });
    if (!r.ok())
        return tell(r.message, true);
    reload();
    tell(QStringLiteral("„%1“ heißt jetzt „%2“.").arg(name, to), false);
}

void OverviewWindow::mergeLearner()
{
    const QString name = chosenLearner();
    QStringList others = names_;
    others.removeAll(name);
    if (others.isEmpty())
        return;
    bool ok = false;
    const QString into = QInputDialog::getItem(this, QStringLiteral("Zusammenlegen"),
                                               QStringLiteral("Die Übungen von „%1“ gehören zu:").arg(name), others, 0,
                                               false, &ok);
    if (!ok || into.isEmpty())
        return;
    const StoreResult r = keeper().call([&](PracticeStore& store) { return store.mergeLearners(name, into); });
    if (!r.ok())
        return tell(r.message, true);
    reload();
    tell(QStringLiteral("Die Übungen von „%1“ gehören jetzt zu „%2“.").arg(name, into), false);
}

void OverviewWindow::deleteLearner()
{
    const QString name = chosenLearner();
    QMessageBox question(QMessageBox::Question, QStringLiteral("Löschen"),
                         QStringLiteral("Soll „%1“ mit allen %2 Übungen gelöscht werden? Das kann nicht rückgängig "
                                        "gemacht werden.")
                             .arg(name)
                             .arg(summaries_[name].exercises),
                         QMessageBox::NoButton, this);
    QPushButton* yes = question.addButton(QStringLiteral("&Ja, löschen"), QMessageBox::YesRole);
    QPushButton* no = question.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    question.setDefaultButton(no);
    question.setEscapeButton(no);
    question.exec();
    if (question.clickedButton() != yes)
        return;
    const StoreResult r = keeper().call([&](PracticeStore& store) { return store.deleteLearner(name); });
    if (!r.ok())
        return tell(r.message, true);
    reload();
    tell(QStringLiteral("„%1“ ist gelöscht.").arg(name), false);
}

void OverviewWindow::chooseServer()
{
    if (const auto choice = editServerSettings(this, *aid_.secrets))
        tell(choice->message, choice->failed);
}

} // namespace quobel
