// Guards the teacher's overview: the password (set at first use, asked after, wrong refused, kept as a hash only), the figures of a known class, their order by a click on a column heading or by keys in "Sortieren nach:", said as it changes (numbers as numbers, names in German order, "ohne Namen" first) which the CSV file and a screen reader (the table named, the cell the keyboard is on) follow, the CSV file and its guard against formulas, one learner's record as a PDF over a span of days with the dates, renaming, merging and deleting with a question first, all answered through the event loop while the window stays responsive, the folder its save dialogs propose, and closing it with Escape or "Schließen".

#include "app/trainerstate.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/classcsv.h"
#include "components/announcer.h"
#include "lernhilfe/classtablemodel.h"
#include "lernhilfe/overviewwindow.h"
#include "lernhilfe/storethread.h"
#include "lernhilfe/keyring.h"
#include "lernhilfe/teacherpassword.h"
#include "support/fakeplatform.h"
#include "checkrecord.h"
#include "pdftext.h"
#include "support/uitest.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QSemaphore>
#include <QComboBox>
#include <QDateEdit>
#include <QSettings>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace quobel::test;
using quobel::LearningAid;
using quobel::OverviewWindow;

namespace {

// Each test builds a fresh program with its own store, works it through real clicks and keys, and
// compares what the overview, the written files and the store then hold. A box blocks the click
// that opens it, so the answer to a box is always set up before that click. Reads and writes of
// the store go through the keeper's call(). The clock fixture fixes today at 17.05.2024, which the
// PDF test relies on for the end of its span.
const QDateTime kNow(QDate(2024, 5, 17), QTime(10, 30));
const QString kPassword = QStringLiteral("Kreide7");

quobel::StoredCheck stored(const QString& learner, QDate day, int level, quobel::Cents due, quobel::Cents given,
                           std::vector<std::pair<std::size_t, int>> hand, quobel::Verdict verdict)
{
    quobel::StoredCheck c;
    c.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.learner = learner;
    c.at = QDateTime(day, QTime(9, 15));
    c.record = checkRecord(level, due, given, hand, verdict);
    c.record.kinds = quobel::kindsOf(due, given);  // as the aid keeps them with every check
    return c;
}

// Rows of the denomination table.
constexpr std::size_t c20 = 4, c50 = 5, e2 = 7, e5 = 8;

// Jürgen: 13.05. level 1 right (50 + 20 Cent for 0,70 €) and too little (20 Cent for 0,70 €);
// 15.05. level 2 too much (2 € for 1,50 €). Anna: 16.05. level 3 right (5 € for 5 €).
const std::vector<quobel::StoredCheck> kClass{
    stored(QStringLiteral("Jürgen"), QDate(2024, 5, 13), 1, 930, 1000, {{c50, 1}, {c20, 1}}, quobel::Verdict::Right),
    stored(QStringLiteral("Jürgen"), QDate(2024, 5, 13), 1, 930, 1000, {{c20, 1}}, quobel::Verdict::TooLittle),
    stored(QStringLiteral("Jürgen"), QDate(2024, 5, 15), 2, 1850, 2000, {{e2, 1}}, quobel::Verdict::TooMuch),
    stored(QStringLiteral("Anna"), QDate(2024, 5, 16), 3, 9500, 10000, {{e5, 1}}, quobel::Verdict::Right),
};

// A cell as the table shows it, row and column counted on the screen.
QString cellText(const QTableView* table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

QStringList rowTexts(const QTableView* table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        texts << cellText(table, row, column);
    return texts;
}

int rowCount(const QTableView* table)
{
    return table->model()->rowCount();
}

// The first column from the top.
QStringList namesShown(const QTableView* table)
{
    QStringList names;
    for (int row = 0; row < rowCount(table); ++row)
        names << cellText(table, row, 0);
    return names;
}

// A class whose numbers sort otherwise as text ("10" before "2") and whose names sort
// otherwise by their codes ("Zoe" before "ben", "Ömer" after them all). Exercises: Anna 10,
// ben 2, Ömer 9 (two of them too little), Zoe 1, without a name 3.
std::vector<quobel::StoredCheck> classOfFive()
{
    std::vector<quobel::StoredCheck> checks;
    const auto add = [&checks](const QString& name, int right, int tooLittle) {
        for (int i = 0; i < right; ++i)
            checks.push_back(stored(name, QDate(2024, 5, 16), 1, 930, 1000, {{c50, 1}, {c20, 1}}, quobel::Verdict::Right));
        for (int i = 0; i < tooLittle; ++i)
            checks.push_back(stored(name, QDate(2024, 5, 16), 1, 930, 1000, {{c20, 1}}, quobel::Verdict::TooLittle));
    };
    add(QStringLiteral("Anna"), 10, 0);
    add(QStringLiteral("ben"), 2, 0);
    add(QStringLiteral("Ömer"), 7, 2);
    add(QStringLiteral("Zoe"), 1, 0);
    add(QString(), 3, 0);
    return checks;
}

// Types into the line that has the keyboard in a box, then presses Enter there.
std::function<void(QWidget*)> typeAndEnter(const QString& text)
{
    return [text](QWidget* modal) {
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClicks(target, text);
        QTest::keyClick(target, Qt::Key_Return);
    };
}

struct Window {
    FakePlatform platform;
    Forms forms;
    TMainForm& f;
    LearningAid& aid;
    QTemporaryDir dir;
    QString answer;

    explicit Window(const std::vector<quobel::StoredCheck>& checks = kClass)
        : f(*forms.main), aid(*quobel::test::additionOf<LearningAid>(*forms.main))
    {
        forms.show();
        aid.clock = [] { return kNow; };
        aid.askFileName = [this](QWidget*, const QString&, const QString&) { return answer; };
        aid.keeper().ask([&checks](quobel::PracticeStore& s) { return s.save(checks); }).result();
        f.activateWindow();
        if (!QTest::qWaitFor([this] { return f.isActiveWindow(); }, 5000))
            qWarning("the trainer did not become active: its F2 goes nowhere");
        QTest::keyClick(f.focusWidget(), Qt::Key_F2);
        settle();
    }

    // The click goes through the button's window at a screen position, so the button has to be
    // visible and uncovered, as for a real user.
    void click(QPushButton* button)
    {
        mouseClickAt(button->window(), globalPointOf(button));
        settle();
    }

    // The overview, with the password set beforehand as the first use would have set it, once
    // it has read the class.
    OverviewWindow* openWithPassword()
    {
        aid.keeper().ask([](quobel::PracticeStore& s) {
            return s.setTeacherPasswordHash(quobel::hashTeacherPassword(kPassword));
        }).result();
        answerNextModal(typeAndEnter(kPassword));
        click(control<QPushButton>(*aid.window(), "teacherButton"));
        // The password is asked once the store has given its hash, in the background.
        if (!QTest::qWaitFor([this] { return aid.overview() != nullptr; }, 10000))
            qWarning("the overview did not open");
        OverviewWindow* o = aid.overview();
        if (o && !QTest::qWaitFor([o] { return !o->isWaiting(); }, 10000))
            qWarning("the overview got no answer from the database");
        return o;
    }

    void choose(OverviewWindow* o, const QString& name)
    {
        auto* table = control<QTableView>(*o, "classTable");
        const QAbstractItemModel* shown = table->model();
        const auto found = shown->match(shown->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        if (found.isEmpty())
            return;
        mouseClickAt(o, globalPointOf(table->viewport(), table->visualRect(found.first()).center()));
        settle();
    }
};

} // namespace

class LernhilfeOverviewTest : public QObject {
    Q_OBJECT

private slots:
    void passwordSetAtFirstUseThenAsked();
    void figuresOfAKnownClass();
    void headingClickOrdersTableAndCsv_data();
    void headingClickOrdersTableAndCsv();
    void keysChooseTheOrderAndItIsSaid_data();
    void keysChooseTheOrderAndItIsSaid();
    void everyColumnOrdersByItsFigures_data();
    void everyColumnOrdersByItsFigures();
    void focusedCellIsSaidInTheOrderShown();
    void csvKeepsFormulasAsText_data();
    void csvKeepsFormulasAsText();
    void classAsCsvKeepsUmlauts();
    void learnersRecordAsPdfOverASpan();
    void recordOverSeveralDaysHasTheDates_data();
    void recordOverSeveralDaysHasTheDates();
    void renameMergeAndDeleteAfterAQuestion();
    void deleteQuestionCountsTheExercises_data();
    void deleteQuestionCountsTheExercises();
    void actionsAnswerWhileTheDatabaseIsBusy();
    void saveDialogsProposeAFolderThatExists();
    void escapeOrCloseButtonClosesTheOverview_data();
    void escapeOrCloseButtonClosesTheOverview();
    void serverSettingsKeepThePasswordInTheKeyringOnly();
    void checksOfOneRunAreInTheOverviewAfterARestart();
};

void LernhilfeOverviewTest::passwordSetAtFirstUseThenAsked()
{
    Window w;
    quobel::LearningAidWindow& aid = *w.aid.window();
    auto* teacherButton = control<QPushButton>(aid, "teacherButton");
    // First use: the password is set, twice the same.
    answerNextModal([](QWidget* modal) {
        auto* first = modal->findChild<QLineEdit*>(QStringLiteral("password"));
        auto* second = modal->findChild<QLineEdit*>(QStringLiteral("repeated"));
        if (!first || !second)
            return modal->hide();
        QTest::keyClicks(first, kPassword);
        QTest::keyClicks(second, kPassword);
        QTest::keyClick(second, Qt::Key_Return);
    });
    w.click(teacherButton);
    QTRY_VERIFY(w.aid.overview());
    QTRY_VERIFY(w.aid.overview()->isVisible());
    const QString hash = *w.aid.keeper().ask([](quobel::PracticeStore& s) { return s.teacherPasswordHash(); }).result();
    QVERIFY2(hash.startsWith(QStringLiteral("$argon2id$")) && !hash.contains(kPassword), qPrintable(hash));
    w.aid.overview()->close();
    settle();
    QVERIFY(!w.aid.overview());

    // A wrong password: told, and nothing opens.
    std::shared_ptr<BoxAnswer> warning;
    answerNextModal([&warning](QWidget* modal) {
        warning = answerNextModal(pressKey(Qt::Key_Return));
        typeAndEnter(QStringLiteral("kreide7"))(modal);
    });
    w.click(teacherButton);
    QTRY_VERIFY(warning && warning->answered);
    QCOMPARE(warning->text, QStringLiteral("Das Passwort stimmt nicht."));
    QVERIFY(!w.aid.overview());

    // The right one opens it.
    answerNextModal(typeAndEnter(kPassword));
    w.click(teacherButton);
    QTRY_VERIFY(w.aid.overview());
}

void LernhilfeOverviewTest::figuresOfAKnownClass()
{
    Window w;
    OverviewWindow* o = w.openWithPassword();
    QVERIFY(o);
    auto* progressChart = control<quobel::ProgressChart>(*o, "progressChart");
    auto* classTable = control<QTableView>(*o, "classTable");
    QCOMPARE(rowCount(classTable), 2);
    QCOMPARE(rowTexts(classTable, 0), (QStringList{QStringLiteral("Anna"), QStringLiteral("1"), QStringLiteral("1"),
                                                 QStringLiteral("3: 100 %"), QStringLiteral("0"), QStringLiteral("0"),
                                                 QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"),
                                                 QStringLiteral("–")}));
    // Wrong kinds: 50 Cent (20 Cent for 50 + 20 Cent), then 2 €, 1 €, 50 Cent (2 € for 1 € + 50 Cent).
    QCOMPARE(rowTexts(classTable, 1), (QStringList{QStringLiteral("Jürgen"), QStringLiteral("2"), QStringLiteral("3"),
                                                 QStringLiteral("1: 50 %  2: 0 %"), QStringLiteral("1"), QStringLiteral("1"),
                                                 QStringLiteral("50 Cent, 2 €, 1 €"),
                                                 // Two of three wrong, all at prices ending in 0 cents.
                                                 QStringLiteral("Heute üben wir: Preise, die auf 5 oder 0 Cent enden"),
                                                 QStringLiteral("–"), QStringLiteral("–")}));
    w.choose(o, QStringLiteral("Jürgen"));
    QCOMPARE(o->chosenLearner(), QStringLiteral("Jürgen"));
    // By kind, the weakest first: one of three right at round prices, one of two with a 20-cent piece.
    QCOMPARE(control<QLabel>(*o, "kindsLine")->text().section(QLatin1Char('\n'), 1),
             QStringLiteral("Preise, die auf 5 oder 0 Cent enden: 33 % (3)\nRückgeld mit 2 Cent, 20 Cent, 2 €, 20 € oder 200 €: 50 % (2)"));
    QCOMPARE(progressChart->accessibleName(),
             QStringLiteral("Fortschritt von Jürgen vom 17.04.2024 bis 17.05.2024: am ersten Tag 50 % richtig (2 Prüfungen), "
                            "am letzten Tag 0 % richtig (1 Prüfung)"));
    // The chart follows the span: from 14.05. on, the first day is the 15.05.
    control<QDateEdit>(*o, "fromDate")->setFocus();
    control<QDateEdit>(*o, "fromDate")->setDate(QDate(2024, 5, 14));
    QCOMPARE(progressChart->accessibleName(),
             QStringLiteral("Fortschritt von Jürgen vom 14.05.2024 bis 17.05.2024: am ersten Tag 0 % richtig (1 Prüfung), "
                            "am letzten Tag 0 % richtig (1 Prüfung)"));
    control<QDateEdit>(*o, "toDate")->setDate(QDate(2024, 5, 14));
    QCOMPARE(progressChart->accessibleName(), QStringLiteral("Fortschritt von Jürgen vom 14.05.2024 bis 14.05.2024: keine Prüfung"));
}

void LernhilfeOverviewTest::headingClickOrdersTableAndCsv_data()
{
    // The class of five.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("names");  // the rows from the top
    const QString without = QStringLiteral("ohne Namen");
    const QString anna = QStringLiteral("Anna"), ben = QStringLiteral("ben"), oemer = QStringLiteral("Ömer"),
                  zoe = QStringLiteral("Zoe");
    QTest::newRow("no click: the names in German order") << QStringLiteral("Name") << 0
                                                          << QStringList{without, anna, ben, oemer, zoe};
    QTest::newRow("Name once: the other way round, \"ohne Namen\" still first")
        << QStringLiteral("Name") << 1 << QStringList{without, zoe, oemer, ben, anna};
    QTest::newRow("Name twice: German order again") << QStringLiteral("Name") << 2
                                                    << QStringList{without, anna, ben, oemer, zoe};
    QTest::newRow("Übungen once: fewest first") << QStringLiteral("Übungen") << 1
                                                << QStringList{zoe, ben, without, oemer, anna};
    QTest::newRow("Übungen twice: most first") << QStringLiteral("Übungen") << 2
                                               << QStringList{anna, oemer, without, ben, zoe};
    QTest::newRow("Zu wenig once: equals in the names' order") << QStringLiteral("Zu wenig") << 1
                                                               << QStringList{without, anna, ben, zoe, oemer};
}

void LernhilfeOverviewTest::headingClickOrdersTableAndCsv()
{
    QFETCH(QString, heading);
    QFETCH(int, clicks);
    QFETCH(QStringList, names);
    Window w(classOfFive());
    OverviewWindow* o = w.openWithPassword();
    QVERIFY(o);
    auto* progressChart = control<quobel::ProgressChart>(*o, "progressChart");
    auto* classTable = control<QTableView>(*o, "classTable");
    QTRY_COMPARE(rowCount(classTable), 5);
    w.choose(o, QStringLiteral("Ömer"));
    QCOMPARE(o->chosenLearner(), QStringLiteral("Ömer"));

    // A click on the heading, as the teacher makes it.
    QHeaderView* header = classTable->horizontalHeader();
    const int column = OverviewWindow::headings().indexOf(heading);
    QVERIFY(column >= 0);
    for (int click = 0; click < clicks; ++click) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        mouseClickAt(o, globalPointOf(header->viewport(), at));
        settle();
    }
    QCOMPARE(namesShown(classTable), names);
    // The chosen learner stays chosen wherever the row went, and the chart stays theirs.
    QCOMPARE(o->chosenLearner(), QStringLiteral("Ömer"));
    QVERIFY2(progressChart->accessibleName().startsWith(QStringLiteral("Fortschritt von Ömer ")), qPrintable(progressChart->accessibleName()));

    // The file has the rows in the order on the screen, each with its own figures.
    w.answer = w.dir.filePath(QStringLiteral("klasse.csv"));
    w.click(control<QPushButton>(*o, "csvButton"));
    QTRY_VERIFY(QFileInfo::exists(w.answer));
    QFile file(w.answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), names.size() + 1);
    for (int row = 0; row < names.size(); ++row)
        QCOMPARE(lines[row + 1], rowTexts(classTable, row).join(QLatin1Char(';')));
    QStringList written;
    for (int row = 0; row < names.size(); ++row)
        written << lines[row + 1].section(QLatin1Char(';'), 0, 0);
    QCOMPARE(written, names);
}

void LernhilfeOverviewTest::keysChooseTheOrderAndItIsSaid_data()
{
    // The class of five, in German order of the names until a heading is clicked or a key
    // pressed in "Sortieren nach:"; the keyboard comes there by Tab from the table, or by Alt+S.
    QTest::addColumn<bool>("altS");
    QTest::addColumn<QString>("clicked");   // a heading clicked first, or none
    QTest::addColumn<QList<int>>("keys");   // then pressed in the box, each on what has the keyboard
    QTest::addColumn<QStringList>("names"); // the rows from the top
    QTest::addColumn<QString>("said");
    const QString without = QStringLiteral("ohne Namen");
    const QString anna = QStringLiteral("Anna"), ben = QStringLiteral("ben"), oemer = QStringLiteral("Ömer"),
                  zoe = QStringLiteral("Zoe");
    QTest::newRow("Enter: the names the other way round, \"ohne Namen\" still first")
        << false << QString() << QList<int>{Qt::Key_Return} << QStringList{without, zoe, oemer, ben, anna}
        << QStringLiteral("Sortiert nach Name, absteigend");
    QTest::newRow("Enter twice: German order again")
        << false << QString() << QList<int>{Qt::Key_Return, Qt::Key_Return}
        << QStringList{without, anna, ben, oemer, zoe} << QStringLiteral("Sortiert nach Name, aufsteigend");
    QTest::newRow("down to Übungen: fewest first, as the names went")
        << false << QString() << QList<int>{Qt::Key_Down, Qt::Key_Down} << QStringList{zoe, ben, without, oemer, anna}
        << QStringLiteral("Sortiert nach Übungen, aufsteigend");
    QTest::newRow("Übungen, then Enter: most first")
        << false << QString() << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
        << QStringList{anna, oemer, without, ben, zoe} << QStringLiteral("Sortiert nach Übungen, absteigend");
    QTest::newRow("down to Zu wenig: equals in the names' order")
        << false << QString() << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
        << QStringList{without, anna, ben, zoe, oemer} << QStringLiteral("Sortiert nach Zu wenig, aufsteigend");
    QTest::newRow("the same column picked again in the open list: turned round")
        << false << QString() << QList<int>{Qt::Key_F4, Qt::Key_Return} << QStringList{without, zoe, oemer, ben, anna}
        << QStringLiteral("Sortiert nach Name, absteigend");
    QTest::newRow("another column picked in the open list")
        << false << QString() << QList<int>{Qt::Key_F4, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
        << QStringList{zoe, ben, without, oemer, anna} << QStringLiteral("Sortiert nach Übungen, aufsteigend");
    QTest::newRow("a click on Übungen is said too")
        << false << QStringLiteral("Übungen") << QList<int>{} << QStringList{zoe, ben, without, oemer, anna}
        << QStringLiteral("Sortiert nach Übungen, aufsteigend");
    QTest::newRow("a click on Übungen, then Enter in the box: most first")
        << false << QStringLiteral("Übungen") << QList<int>{Qt::Key_Return}
        << QStringList{anna, oemer, without, ben, zoe} << QStringLiteral("Sortiert nach Übungen, absteigend");
    QTest::newRow("Alt+S, then Enter") << true << QString() << QList<int>{Qt::Key_Return}
                                       << QStringList{without, zoe, oemer, ben, anna}
                                       << QStringLiteral("Sortiert nach Name, absteigend");
}

void LernhilfeOverviewTest::keysChooseTheOrderAndItIsSaid()
{
    QFETCH(bool, altS);
    QFETCH(QString, clicked);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, names);
    QFETCH(QString, said);
    Window w(classOfFive());
    OverviewWindow* o = w.openWithPassword();
    QVERIFY(o);
    auto* table = control<QTableView>(*o, "classTable");
    QTRY_COMPARE(rowCount(table), 5);
    const QString without = QStringLiteral("ohne Namen");
    QCOMPARE(namesShown(table), (QStringList{without, QStringLiteral("Anna"), QStringLiteral("ben"), QStringLiteral("Ömer"),
                                             QStringLiteral("Zoe")}));
    w.choose(o, QStringLiteral("Ömer"));
    QCOMPARE(o->chosenLearner(), QStringLiteral("Ömer"));
    // Reading the class again keeps the order and says nothing of it.
    o->reload();
    QTRY_VERIFY(!o->isWaiting());
    QVERIFY2(!w.f.announcer().lastAnnouncement().startsWith(QStringLiteral("Sortiert")),
             qPrintable(w.f.announcer().lastAnnouncement()));
    QHeaderView* header = table->horizontalHeader();
    if (!clicked.isEmpty()) {
        const int column = OverviewWindow::headings().indexOf(clicked);
        QVERIFY(column >= 0);
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        mouseClickAt(o, globalPointOf(header->viewport(), at));
        settle();
    }

    // From the table, where the keyboard is when the overview opens, one Tab on, or the
    // label's key.
    o->activateWindow();
    table->setFocus();
    QTRY_VERIFY(table->hasFocus());
    if (altS)
        QTest::keyClick(table, Qt::Key_S, Qt::AltModifier);
    else
        QTest::keyClick(table, Qt::Key_Tab);
    auto* box = control<QComboBox>(*o, "sortChoice");
    QTRY_VERIFY(box->hasFocus());
    for (const int key : keys) {
        // With the list open, the key goes to the list, as the keyboard does.
        QWidget* target = box->view()->isVisible() ? box->view() : QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key));
        settle();
    }
    QVERIFY(!box->view()->isVisible());
    QCOMPARE(namesShown(table), names);
    QTRY_COMPARE(w.f.announcer().lastAnnouncement(), said);
    // The box, the heading's mark and a screen reader on the box say the same order.
    const QString heading = said.section(QLatin1Char(' '), 2).section(QLatin1Char(','), 0, 0);
    const bool ascending = said.endsWith(QStringLiteral("aufsteigend"));
    QCOMPARE(box->currentText(), heading);
    QCOMPARE(header->sortIndicatorSection(), OverviewWindow::headings().indexOf(heading));
    QCOMPARE(header->sortIndicatorOrder(), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    QCOMPARE(box->accessibleName(), QStringLiteral("Sortieren nach %1, %2").arg(heading, ascending ? QStringLiteral("aufsteigend")
                                                                                                    : QStringLiteral("absteigend")));
    // The chosen learner stays chosen wherever the row went.
    QCOMPARE(o->chosenLearner(), QStringLiteral("Ömer"));
}

void LernhilfeOverviewTest::everyColumnOrdersByItsFigures_data()
{
    // Each column's order, fewest or least first, where the texts shown would sort otherwise
    // ("10" before "3", "1: 100 %" before "1: 50 %", "2 €" before "20 Cent", "Ä" after "B").
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("names");
    const QString without = QStringLiteral("ohne Namen");
    const QString anna = QStringLiteral("Anna"), ben = QStringLiteral("Ben"), oemer = QStringLiteral("Ömer");
    QTest::newRow("Name") << QStringLiteral("Name") << QStringList{without, anna, ben, oemer};
    QTest::newRow("Tage") << QStringLiteral("Tage") << QStringList{without, ben, anna, oemer};
    QTest::newRow("Übungen") << QStringLiteral("Übungen") << QStringList{without, ben, anna, oemer};
    // 50 % of ten below 50 % of twenty, below 100 %.
    QTest::newRow("Richtig je Level") << QStringLiteral("Richtig je Level") << QStringList{without, anna, oemer, ben};
    QTest::newRow("Zu viel") << QStringLiteral("Zu viel") << QStringList{without, ben, anna, oemer};
    QTest::newRow("Zu wenig") << QStringLiteral("Zu wenig") << QStringList{without, ben, oemer, anna};
    // By the worth of the piece most often wrong: 20 Cent below 2 €.
    QTest::newRow("Oft falsch") << QStringLiteral("Oft falsch") << QStringList{without, ben, oemer, anna};
    QTest::newRow("Übt gerade") << QStringLiteral("Übt gerade") << QStringList{without, ben, oemer, anna};
    QTest::newRow("Kann schon") << QStringLiteral("Kann schon") << QStringList{without, ben, oemer, anna};
    // The same share right in the latest round: the slower one lower.
    QTest::newRow("Runden auf Zeit") << QStringLiteral("Runden auf Zeit") << QStringList{without, ben, anna, oemer};
}

void LernhilfeOverviewTest::everyColumnOrdersByItsFigures()
{
    QFETCH(QString, heading);
    QFETCH(QStringList, names);
    quobel::LearnerSummary anna;
    anna.days = 3;
    anna.exercises = 10;
    anna.levels[0] = {10, 5};
    anna.tooMuch = 4;
    anna.tooLittle = 12;
    anna.mostOftenWrong = {e2};
    anna.practising = "Heute üben wir: B";
    anna.mastered = "Das kannst du schon: B";
    anna.rounds = {quobel::RoundSummary{10, 9, 0.9, 80000, 8000, 9000, 7000}};
    quobel::LearnerSummary ben;
    ben.days = 1;
    ben.exercises = 2;
    ben.levels[0] = {2, 2};
    ben.mastered = "Das kannst du schon: A";
    quobel::LearnerSummary oemer;
    oemer.days = 10;
    oemer.exercises = 20;
    oemer.levels[1] = {20, 10};
    oemer.tooMuch = 10;
    oemer.tooLittle = 2;
    oemer.mostOftenWrong = {c20, e2};
    oemer.practising = "Heute üben wir: A";
    oemer.mastered = "Das kannst du schon: Ä";
    oemer.rounds = {quobel::RoundSummary{10, 9, 0.9, 60000, 6000, 7000, 5000}};
    quobel::ClassTableModel figures;
    figures.setClass({QStringLiteral("Anna"), QStringLiteral("Ben"), QStringLiteral("ohne Namen"), QStringLiteral("Ömer")},
                     {{QStringLiteral("Anna"), anna}, {QStringLiteral("Ben"), ben}, {QStringLiteral("Ömer"), oemer}});
    quobel::ClassOrder order;
    order.setSourceModel(&figures);
    order.sort(static_cast<int>(quobel::ClassTableModel::headings().indexOf(heading)), Qt::AscendingOrder);
    QStringList shown;
    for (int row = 0; row < order.rowCount(); ++row)
        shown << order.index(row, 0).data().toString();
    QCOMPARE(shown, names);
}

void LernhilfeOverviewTest::focusedCellIsSaidInTheOrderShown()
{
    Window w;
    OverviewWindow* o = w.openWithPassword();
    QVERIFY(o);
    auto* classTable = control<QTableView>(*o, "classTable");
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(classTable);
    QVERIFY(table);
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Klasse"));
    QVERIFY(table->tableInterface());
    QCOMPARE(table->tableInterface()->columnDescription(2), QStringLiteral("Übungen"));

    // Most exercises first: Jürgen (3) above Anna (1).
    QHeaderView* header = classTable->horizontalHeader();
    const int exercises = OverviewWindow::headings().indexOf(QStringLiteral("Übungen"));
    for (int click = 0; click < 2; ++click) {
        const QPoint at(header->sectionViewportPosition(exercises) + header->sectionSize(exercises) / 2, header->height() / 2);
        mouseClickAt(o, globalPointOf(header->viewport(), at));
        settle();
    }
    QCOMPARE(cellText(classTable, 0, 0), QStringLiteral("Jürgen"));

    o->activateWindow();
    classTable->setFocus();
    QTRY_VERIFY(classTable->hasFocus());
    // The keyboard on the first row, then along it to the exercises and down to the next
    // learner: the cell a screen reader asks for is the one the keyboard is on, in the order shown.
    const auto said = [table] {
        QAccessibleInterface* cell = table->focusChild();
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    QTest::keyClick(classTable, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(said(), QStringLiteral("Jürgen"));
    QTest::keyClick(classTable, Qt::Key_Right);
    QTest::keyClick(classTable, Qt::Key_Right);
    QCOMPARE(said(), QStringLiteral("3"));
    QTest::keyClick(classTable, Qt::Key_Down);
    QCOMPARE(said(), QStringLiteral("1"));
    QCOMPARE(table->tableInterface()->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("Anna"));
    QCOMPARE(o->chosenLearner(), QStringLiteral("Anna"));
}

void LernhilfeOverviewTest::csvKeepsFormulasAsText_data()
{
    // The name as a pupil typed it, and the first field of its line in the file.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::newRow("a plain name") << QStringLiteral("Anna") << QStringLiteral("Anna");
    QTest::newRow("a dash inside") << QStringLiteral("Jan-Ole") << QStringLiteral("Jan-Ole");
    QTest::newRow("an apostrophe already") << QStringLiteral("'Anna") << QStringLiteral("'Anna");
    QTest::newRow("a semicolon, quoted only") << QStringLiteral("Anna;Ben") << QStringLiteral("\"Anna;Ben\"");
    QTest::newRow("=") << QStringLiteral("=1+1") << QStringLiteral("\"'=1+1\"");
    QTest::newRow("+") << QStringLiteral("+49 170") << QStringLiteral("\"'+49 170\"");
    QTest::newRow("-") << QStringLiteral("-Ben") << QStringLiteral("\"'-Ben\"");
    QTest::newRow("@") << QStringLiteral("@SUMME(A1)") << QStringLiteral("\"'@SUMME(A1)\"");
    QTest::newRow("blanks before =") << QStringLiteral("  =1+1") << QStringLiteral("\"'  =1+1\"");
    QTest::newRow("a no-break space before @") << QStringLiteral("\u00A0@A1") << QStringLiteral("\"'\u00A0@A1\"");
    QTest::newRow("tab") << QStringLiteral("\tA1") << QStringLiteral("\"'\tA1\"");
    QTest::newRow("carriage return") << QStringLiteral("\rA1") << QStringLiteral("\"'\rA1\"");
    QTest::newRow("fullwidth =") << QStringLiteral("\uFF1D1+1") << QStringLiteral("\"'\uFF1D1+1\"");
    QTest::newRow("fullwidth +") << QStringLiteral("\uFF0B1") << QStringLiteral("\"'\uFF0B1\"");
    QTest::newRow("fullwidth -") << QStringLiteral("\uFF0D1") << QStringLiteral("\"'\uFF0D1\"");
    QTest::newRow("fullwidth @") << QStringLiteral("\uFF20A1") << QStringLiteral("\"'\uFF20A1\"");
    QTest::newRow("a formula with quotes and a semicolon")
        << QStringLiteral("=HYPERLINK(\"http://x\";\"Klick\")") << QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\";\"\"Klick\"\")\"");
    // A negative number is a number to a spreadsheet, not a formula: it stays one.
    QTest::newRow("a negative number") << QStringLiteral("-3") << QStringLiteral("-3");
    QTest::newRow("a number with a comma") << QStringLiteral("-2,5") << QStringLiteral("-2,5");
}

void LernhilfeOverviewTest::csvKeepsFormulasAsText()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    quobel::LearnerSummary s;
    s.days = 2;
    s.exercises = 12;
    s.levels[1] = {4, 3};
    s.tooMuch = 1;
    s.tooLittle = 2;
    const QByteArray csv = quobel::classCsv({name}, {{name, s}});
    // The rest of the line, the numbers as numbers, byte for byte as without a guard.
    QCOMPARE(csv, QByteArray("\xEF\xBB\xBF")
                      + (QStringLiteral("Name;Tage;Übungen;Richtig je Level;Zu viel;Zu wenig;Oft falsch;Übt gerade;Kann schon;Runden auf Zeit\r\n") + field
                         + QStringLiteral(";2;12;2: 75 %;1;2;–;–;–;–\r\n"))
                            .toUtf8());
}

void LernhilfeOverviewTest::classAsCsvKeepsUmlauts()
{
    // A pupil who named themselves as a formula, beside the class.
    std::vector<quobel::StoredCheck> checks = kClass;
    checks.push_back(stored(QStringLiteral("=HYPERLINK(\"http://x\";\"Klick\")"), QDate(2024, 5, 16), 3, 9500, 10000,
                            {{e5, 1}}, quobel::Verdict::Right));
    Window w(checks);
    OverviewWindow* o = w.openWithPassword();
    w.answer = w.dir.filePath(QStringLiteral("klasse.csv"));
    w.click(control<QPushButton>(*o, "csvButton"));
    QTRY_VERIFY(QFileInfo::exists(w.answer));
    QFile file(w.answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{QStringLiteral("Name;Tage;Übungen;Richtig je Level;Zu viel;Zu wenig;Oft falsch;Übt gerade;Kann schon;Runden auf Zeit"),
                                 QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\";\"\"Klick\"\")\";1;1;3: 100 %;0;0;–;–;–;–"),
                                 QStringLiteral("Anna;1;1;3: 100 %;0;0;–;–;–;–"),
                                 QStringLiteral("Jürgen;2;3;1: 50 %  2: 0 %;1;1;50 Cent, 2 €, 1 €;Heute üben wir: Preise, die auf "
                                                "5 oder 0 Cent enden;–;–")}));
}

void LernhilfeOverviewTest::learnersRecordAsPdfOverASpan()
{
    // Enough checks for several pages, and one before the span that must stay out.
    std::vector<quobel::StoredCheck> many;
    for (int n = 0; n < 70; ++n)
        many.push_back(stored(QStringLiteral("Jürgen"), QDate(2024, 5, 14), 1, 100 + n, 1000, {{c20, 1}},
                              quobel::Verdict::TooLittle));
    many.push_back(stored(QStringLiteral("Jürgen"), QDate(2024, 4, 2), 6, 77777, 80000, {{e2, 1}}, quobel::Verdict::TooLittle));
    Window w(many);
    OverviewWindow* o = w.openWithPassword();
    w.choose(o, QStringLiteral("Jürgen"));
    control<QDateEdit>(*o, "fromDate")->setDate(QDate(2024, 5, 1));
    w.answer = w.dir.filePath(QStringLiteral("juergen.pdf"));
    w.click(control<QPushButton>(*o, "pdfButton"));
    QTRY_VERIFY(QFileInfo::exists(w.answer));
    const QStringList pages = pdfPages(w.answer);
    QVERIFY(pages.size() >= 2);
    for (int page = 0; page < pages.size(); ++page) {
        const QString text = pages[page].simplified();
        QVERIFY2(text.contains(QStringLiteral("Protokoll der Lernhilfe – Jürgen – 01.05.2024 bis 17.05.2024")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Seite %1 von %2").arg(page + 1).arg(pages.size())), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Kunde muss zahlen")), qPrintable(text));
    }
    const QString all = pages.join(QLatin1Char('\n')).simplified();
    QVERIFY(all.contains(QStringLiteral("70 Prüfungen")));
    QVERIFY(!all.contains(QStringLiteral("777,77")));
}

void LernhilfeOverviewTest::recordOverSeveralDaysHasTheDates_data()
{
    QTest::addColumn<QString>("learner");
    QTest::addColumn<QStringList>("inOrder");   // what the record shows, in this order
    QTest::addColumn<QStringList>("absent");
    // Jürgen: two checks on Monday 13.05. (9,30 €), one on Wednesday 15.05. (18,50 €).
    QTest::newRow("two days, each under its date")
        << QStringLiteral("Jürgen")
        << QStringList{QStringLiteral("Montag, 13.05.2024"), QStringLiteral("1 09:15:00 1 9,30 €"),
                       QStringLiteral("2 09:15:00 1 9,30 €"), QStringLiteral("Mittwoch, 15.05.2024"),
                       QStringLiteral("3 09:15:00 2 18,50 €")}
        << QStringList{QStringLiteral("Freitag")};
    // One day: its date is in the heading already, the rows need none.
    QTest::newRow("one day, no date between the rows")
        << QStringLiteral("Anna") << QStringList{QStringLiteral("1 Prüfung"), QStringLiteral("1 09:15:00 3 95 €")}
        << QStringList{QStringLiteral("Donnerstag"), QStringLiteral("16.05.2024")};
}

void LernhilfeOverviewTest::recordOverSeveralDaysHasTheDates()
{
    QFETCH(QString, learner);
    QFETCH(QStringList, inOrder);
    QFETCH(QStringList, absent);
    Window w;
    OverviewWindow* o = w.openWithPassword();
    w.choose(o, learner);
    w.answer = w.dir.filePath(QStringLiteral("protokoll.pdf"));
    w.click(control<QPushButton>(*o, "pdfButton"));
    QTRY_VERIFY(QFileInfo::exists(w.answer));
    const QString text = pdfPages(w.answer).join(QLatin1Char('\n')).simplified();
    qsizetype from = 0;
    for (const QString& part : inOrder) {
        const qsizetype at = text.indexOf(part, from);
        QVERIFY2(at >= 0, qPrintable(part + QStringLiteral(" not after position %1 in:\n").arg(from) + text));
        from = at + part.size();
    }
    for (const QString& part : absent)
        QVERIFY2(!text.contains(part), qPrintable(part + QStringLiteral(" in:\n") + text));
}

void LernhilfeOverviewTest::renameMergeAndDeleteAfterAQuestion()
{
    Window w;
    OverviewWindow* o = w.openWithPassword();
    auto* classTable = control<QTableView>(*o, "classTable");
    const auto names = [&w] { return *w.aid.keeper().ask([](quobel::PracticeStore& s) { return s.learners(); }).result(); };

    w.choose(o, QStringLiteral("Anna"));
    answerNextModal([](QWidget* modal) {
        QWidget* edit = modal->focusWidget();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        typeAndEnter(QStringLiteral("Anna B."))(modal);
    });
    w.click(control<QPushButton>(*o, "renameButton"));
    QTRY_VERIFY(!o->isWaiting());
    QCOMPARE(names(), (QStringList{QStringLiteral("Anna B."), QStringLiteral("Jürgen")}));
    QCOMPARE(cellText(classTable, 0, 0), QStringLiteral("Anna B."));

    // Merged into the only other name, which the list offers first.
    w.choose(o, QStringLiteral("Anna B."));
    answerNextModal(pressKey(Qt::Key_Return));
    w.click(control<QPushButton>(*o, "mergeButton"));
    QTRY_VERIFY(!o->isWaiting());
    QCOMPARE(names(), QStringList{QStringLiteral("Jürgen")});
    QCOMPARE(rowCount(classTable), 1);
    QCOMPARE(cellText(classTable, 0, 2), QStringLiteral("4"));

    // Deleting asks first; "Nein" (also Enter, the default) keeps everything.
    w.choose(o, QStringLiteral("Jürgen"));
    auto question = answerNextModal(pressKey(Qt::Key_Return));
    w.click(control<QPushButton>(*o, "deleteButton"));
    QVERIFY(question->answered);
    QVERIFY2(question->text.startsWith(QStringLiteral("Soll „Jürgen“ mit allen 4 Übungen gelöscht werden?")),
             qPrintable(question->text));
    QCOMPARE(names(), QStringList{QStringLiteral("Jürgen")});
    answerNextModal(clickButton(QStringLiteral("&Ja, löschen")));
    w.click(control<QPushButton>(*o, "deleteButton"));
    QTRY_VERIFY(!o->isWaiting());
    QCOMPARE(rowCount(classTable), 0);
    QCOMPARE(names(), QStringList());
    QCOMPARE(w.aid.keeper().ask([](quobel::PracticeStore& s) { return s.checkCount(); }).result(), 0);
}

void LernhilfeOverviewTest::deleteQuestionCountsTheExercises_data()
{
    QTest::addColumn<QString>("learner");
    QTest::addColumn<QString>("question");
    QTest::newRow("none") << QStringLiteral("Paul")
                          << QStringLiteral("Soll „Paul“ gelöscht werden? Es gibt noch keine Übung unter diesem Namen.");
    QTest::newRow("one") << QStringLiteral("Anna") << QStringLiteral("Soll „Anna“ mit der 1 Übung gelöscht werden?");
    QTest::newRow("three") << QStringLiteral("Jürgen") << QStringLiteral("Soll „Jürgen“ mit allen 3 Übungen gelöscht werden?");
}

void LernhilfeOverviewTest::deleteQuestionCountsTheExercises()
{
    QFETCH(QString, learner);
    QFETCH(QString, question);
    Window w;
    w.aid.keeper().ask([](quobel::PracticeStore& s) { return s.addLearner(QStringLiteral("Paul")); }).result();
    OverviewWindow* o = w.openWithPassword();
    w.choose(o, learner);
    QCOMPARE(o->chosenLearner(), learner);
    const auto asked = answerNextModal(pressKey(Qt::Key_Escape));
    w.click(control<QPushButton>(*o, "deleteButton"));
    QVERIFY(asked->answered);
    QCOMPARE(asked->text, question + QStringLiteral(" Das kann nicht rückgängig gemacht werden."));
}

void LernhilfeOverviewTest::actionsAnswerWhileTheDatabaseIsBusy()
{
    Window w;
    OverviewWindow* o = w.openWithPassword();
    QVERIFY(o);
    auto* renameButton = control<QPushButton>(*o, "renameButton");
    // The keeper the overview reads through (its own, if it has one) is held by a long piece
    // of work, as a server that does not answer holds it. The hold ends by itself after a
    // while, so that a window that waits for it shows as a failure here, not as a hang.
    quobel::StoreThread* keeper = o->findChild<quobel::StoreThread*>();
    if (!keeper)
        keeper = &w.aid.keeper();
    auto hold = std::make_shared<QSemaphore>();
    auto held = std::make_shared<QSemaphore>();
    keeper->request(o, [hold, held](quobel::PracticeStore&) {
        held->release();
        hold->tryAcquire(1, 20000);
    }, [] {});
    QVERIFY(held->tryAcquire(1, 10000));

    w.choose(o, QStringLiteral("Anna"));
    answerNextModal([](QWidget* modal) {
        QTest::keyClick(modal->focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeAndEnter(QStringLiteral("Anna B."))(modal);
    });
    w.click(renameButton);
    // Back in the event loop at once: the rename waits for the database, and so do the
    // buttons that read or change the class; a second click does nothing.
    QVERIFY(o->isWaiting());
    QVERIFY(!renameButton->isEnabled());
    QVERIFY(!control<QPushButton>(*o, "deleteButton")->isEnabled());
    QVERIFY(!control<QPushButton>(*o, "pdfButton")->isEnabled());
    QVERIFY(!control<QPushButton>(*o, "csvButton")->isEnabled());
    // A click that got through would show its box inside the click, where the watch answers it.
    const auto second = answerNextModal(pressKey(Qt::Key_Escape));
    w.click(renameButton);
    w.click(control<QPushButton>(*o, "deleteButton"));
    second->withdrawn = true;
    QVERIFY(!second->answered);
    QVERIFY(control<QPushButton>(*o, "closeButton")->isEnabled());
    QCOMPARE(cellText(control<QTableView>(*o, "classTable"), 0, 0), QStringLiteral("Anna"));

    hold->release();
    QTRY_VERIFY(!o->isWaiting());
    QCOMPARE(cellText(control<QTableView>(*o, "classTable"), 0, 0), QStringLiteral("Anna B."));
    QCOMPARE(control<QLabel>(*o, "overviewStatus")->text(), QStringLiteral("„Anna“ heißt jetzt „Anna B.“."));
    QVERIFY(renameButton->isEnabled());
    QVERIFY(control<QPushButton>(*o, "csvButton")->isEnabled());
}

void LernhilfeOverviewTest::saveDialogsProposeAFolderThatExists()
{
    // An account without a documents folder: the home folder, never the working folder.
    QTemporaryDir home;
    const AccountHome account(home.path());
    Window w;
    QStringList suggested;
    w.aid.askFileName = [&suggested](QWidget*, const QString&, const QString& path) {
        suggested << path;
        return QString();
    };
    OverviewWindow* o = w.openWithPassword();
    w.choose(o, QStringLiteral("Jürgen"));
    w.click(control<QPushButton>(*o, "pdfButton"));
    w.click(control<QPushButton>(*o, "csvButton"));
    QCOMPARE(suggested, (QStringList{QDir(home.path()).filePath(QStringLiteral("Protokoll-Jürgen.pdf")),
                                     QDir(home.path()).filePath(QStringLiteral("Klasse.csv"))}));
}

void LernhilfeOverviewTest::escapeOrCloseButtonClosesTheOverview_data()
{
    QTest::addColumn<QString>("keyboardOn");  // the control that has the keyboard
    QTest::addColumn<bool>("escape");         // Escape, or a click on "Schließen"
    QTest::newRow("Escape in the table") << QStringLiteral("classTable") << true;
    QTest::newRow("Escape in a date") << QStringLiteral("fromDate") << true;
    QTest::newRow("Escape on a button") << QStringLiteral("csvButton") << true;
    QTest::newRow("Escape in the order's box") << QStringLiteral("sortChoice") << true;
    QTest::newRow("Schließen") << QStringLiteral("classTable") << false;
}

void LernhilfeOverviewTest::escapeOrCloseButtonClosesTheOverview()
{
    QFETCH(QString, keyboardOn);
    QFETCH(bool, escape);
    Window w;
    OverviewWindow* o = w.openWithPassword();
    QVERIFY(o);
    QTRY_VERIFY(o->isVisible());
    QCOMPARE(control<QPushButton>(*o, "closeButton")->text(), QStringLiteral("Schließen"));
    auto* focused = o->findChild<QWidget*>(keyboardOn);
    QVERIFY(focused);
    o->activateWindow();
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    if (escape)
        QTest::keyClick(focused, Qt::Key_Escape);
    else
        w.click(control<QPushButton>(*o, "closeButton"));
    QTRY_VERIFY(!w.aid.overview());
    // The aid goes on.
    QVERIFY(w.aid.isOpen());
}

namespace {

// Stands in for the desktop's keyring.
class MemoryKeyring : public quobel::SecretKeeper {
public:
    QString read(const QString& key) override { return secrets.value(key); }
    bool write(const QString& key, const QString& secret, QString*) override
    {
        secrets.insert(key, secret);
        return true;
    }
    QMap<QString, QString> secrets;
};

} // namespace

void LernhilfeOverviewTest::serverSettingsKeepThePasswordInTheKeyringOnly()
{
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    Window w;
    auto keyring = std::make_unique<MemoryKeyring>();
    MemoryKeyring& kept = *keyring;
    w.aid.secrets = std::move(keyring);
    OverviewWindow* o = w.openWithPassword();
    auto* overviewStatus = control<QLabel>(*o, "overviewStatus");

    const QString password = QStringLiteral("Tafelschwamm!9");
    answerNextModal([&password](QWidget* modal) {
        const auto type = [modal](const char* name, const QString& text) {
            auto* edit = modal->findChild<QLineEdit*>(QLatin1String(name));
            if (edit) {
                edit->clear();
                QTest::keyClicks(edit, text);
            }
        };
        if (auto* use = modal->findChild<QCheckBox*>(QStringLiteral("useServer")))
            QTest::mouseClick(use, Qt::LeftButton, {}, QPoint(8, use->height() / 2));
        type("host", QStringLiteral("schulserver"));
        type("database", QStringLiteral("quobel"));
        type("user", QStringLiteral("klasse4b"));
        type("password", password);
        QTest::keyClick(modal->findChild<QLineEdit*>(QStringLiteral("password")), Qt::Key_Return);
    });
    w.click(control<QPushButton>(*o, "serverButton"));
    QVERIFY2(overviewStatus->text().startsWith(QStringLiteral("Gespeichert.")), qPrintable(overviewStatus->text()));

    QCOMPARE(kept.secrets.value(QStringLiteral("postgresql://klasse4b@schulserver/quobel")), password);
    QFile file(QDir(settingsDir.path()).filePath(QStringLiteral("Quobel/Lernhilfe.conf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray settings = file.readAll();
    QVERIFY(settings.contains("Rechner=schulserver"));
    QVERIFY(settings.contains("Benutzer=klasse4b"));
    QVERIFY(!settings.contains(password.toUtf8()));

    const quobel::StoreLocation at = quobel::configuredStoreLocation(kept);
    QVERIFY(at.engine == quobel::StoreLocation::Engine::PostgreSQL);
    QCOMPARE(at.host, QStringLiteral("schulserver"));
    QCOMPARE(at.port, 5432);
    QCOMPARE(at.password, password);
}

void LernhilfeOverviewTest::checksOfOneRunAreInTheOverviewAfterARestart()
{
    QTemporaryDir kept;
    // A run starts: the trainer shown and active, the aid opened with F2.
    const auto start = [](Forms& forms) {
        forms.show();
        TMainForm& f = *forms.main;
        f.activateWindow();
        if (!QTest::qWaitFor([&f] { return f.isActiveWindow(); }, 5000))
            return false;
        QTest::keyClick(f.focusWidget(), Qt::Key_F2);
        settle();
        return quobel::test::additionOf<LearningAid>(f)->isOpen();
    };
    {
        // The first run: Mia picks her name and makes two checks, then the program ends.
        FakePlatform platform;
        Forms forms(kept.path());
        QVERIFY(start(forms));
        TMainForm& f = *forms.main;
        LearningAid& aid = *quobel::test::additionOf<LearningAid>(f);
        answerNextModal(typeAndEnter(QStringLiteral("Mia")));
        mouseClickAt(aid.window(), globalPointOf(control<QPushButton>(*aid.window(), "newLearnerButton")));
        settle();
        QCOMPARE(aid.learner(), QStringLiteral("Mia"));
        for (int check = 0; check < 2; ++check) {
            // Some change due and an empty hand: too little.
            quobel::trainer.Rechnungsbetrag = 9.78;
            quobel::trainer.KundeGibtBetrag = 10.0;
            answerNextModal(pressKey(Qt::Key_Return));
            mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
            settle();
        }
        QCOMPARE(aid.records().size(), 2u);
    }
    // The second run on the same folder: the teacher sees Mia's two checks.
    Forms forms(kept.path());
    QVERIFY(start(forms));
    TMainForm& f = *forms.main;
    LearningAid& aid = *quobel::test::additionOf<LearningAid>(f);
    QTRY_COMPARE(control<QComboBox>(*aid.window(), "learnerBox")->findText(QStringLiteral("Mia")), 1);
    aid.keeper().ask([](quobel::PracticeStore& s) { return s.setTeacherPasswordHash(quobel::hashTeacherPassword(kPassword)); }).result();
    answerNextModal(typeAndEnter(kPassword));
    mouseClickAt(aid.window(), globalPointOf(control<QPushButton>(*aid.window(), "teacherButton")));
    QTRY_VERIFY(aid.overview());
    OverviewWindow* o = aid.overview();
    QVERIFY(o);
    auto* classTable = control<QTableView>(*o, "classTable");
    QTRY_COMPARE(rowCount(classTable), 1);
    QCOMPARE(cellText(classTable, 0, 0), QStringLiteral("Mia"));
    QCOMPARE(cellText(classTable, 0, 2), QStringLiteral("2"));
    QCOMPARE(cellText(classTable, 0, 5), QStringLiteral("2"));  // both too little
}

// Creates the application object the widgets need. The moc file has to be included below because
// the test class is declared in a source file.
QTEST_MAIN(LernhilfeOverviewTest)
#include "tst_lernhilfe_overview.moc"
