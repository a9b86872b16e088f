// Guards the teacher's PDF files: the record and worksheets as written (pages, date, amounts, the levels a worksheet from mistakes comes from), play money at real size in the colours of the trainer's own pictures, the folder the save dialogs propose, and a write that fails.

#include "app/trainerstate.h"
#include "assets/pictures.h"
#include "lernhilfe/pdfexport.h"
#include "lernhilfe/storethread.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/worksheet.h"
#include "support/fakeplatform.h"
#include "pdftext.h"
#include "support/uitest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>
#include <QCheckBox>
#include <QImage>
#include <map>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quobel::test;
using quobel::LearningAid;
using quobel::LearningAidWindow;
using quobel::trainer;

namespace {

constexpr int kSeed = 12 * 3600 * 1000 + 345;  // the time of day the worksheet is made at
const QDateTime kNow(QDate(2024, 5, 17), QTime(10, 30, 15));

struct Window {
    FakePlatform platform;
    Forms forms;
    TMainForm& f;
    LearningAid& aid;
    QTemporaryDir dir;
    QString answer;  // what the file dialog would give back
    int asked = 0;
    std::function<QString(QWidget*, const QString&, const QString&)> fileDialog;  // the real one

    Window() : f(*forms.main), aid(*quobel::test::additionOf<LearningAid>(*forms.main))
    {
        platform.millisecondsOfDay = kSeed;
        forms.show();
        aid.clock = [] { return kNow; };
        fileDialog = aid.askFileName;
        aid.askFileName = [this](QWidget*, const QString&, const QString&) {
            ++asked;
            return answer;
        };
    }

    LearningAidWindow& open()
    {
        // The trainer active again after the boxes of the checks, as a window manager makes it.
        f.activateWindow();
        const bool active = QTest::qWaitFor([this] { return f.isActiveWindow(); }, 5000);
        QTest::keyClick(f.focusWidget(), Qt::Key_F2);
        settle();
        [this, active] {
            QVERIFY(active);
            QVERIFY(aid.isOpen());
        }();
        return *aid.window();
    }

    // One check of an exercise with these amounts and pieces in the hand, its box answered.
    void check(double due, double given, const QStringList& names, double inHand)
    {
        trainer.Rechnungsbetrag = due;
        trainer.KundeGibtBetrag = given;
        for (const QString& name : names)
            putInHand(f, name);
        trainer.BetragInHand = inHand;
        answerNextModal(pressKey(Qt::Key_Return));
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
        settle();
    }

    void click(QPushButton* button)
    {
        mouseClickAt(button->window(), globalPointOf(button));
        settle();
    }
};

} // namespace

class LernhilfePdfTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recordAsPdf();
    void worksheetAsPdf_data();
    void worksheetAsPdf();
    void failingWriteIsToldAndLosesNothing_data();
    void failingWriteIsToldAndLosesNothing();
    void cancelledDialogWritesNothing();
    void largePrintHasTallRowsAndBigText();
    void worksheetFromTheLearnersMistakes();
    void mistakesOfSeveralLevelsHeadTheWorksheet_data();
    void mistakesOfSeveralLevelsHeadTheWorksheet();
    void playMoneyAtRealSize();
    void playMoneyInTheColoursOfTheTrainersPictures();
    void saveDialogsProposeAFolderThatExists_data();
    void saveDialogsProposeAFolderThatExists();
};

void LernhilfePdfTest::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is needed to read the written PDF files");
}

void LernhilfePdfTest::recordAsPdf()
{
    Window w;
    w.check(9.78, 10.0, {QStringLiteral("img1_2C")}, 0.02);
    w.check(12.37, 15.0, {QStringLiteral("img2_2E"), QStringLiteral("img3_50C"), QStringLiteral("img4_10C"),
                          QStringLiteral("img5_2C"), QStringLiteral("img6_1C")},
            2.63);
    w.check(66.8, 70.0, {QStringLiteral("img7_5E")}, 5.0);
    LearningAidWindow& aid = w.open();
    QCOMPARE(control<QTableWidget>(aid, "recordTable")->rowCount(), 3);

    // The file dialog itself adds ".pdf" to a name without it, so that its own question
    // before overwriting covers the file really written.
    w.aid.askFileName = w.fileDialog;
    QString suffix;
    const auto dialog = answerNextModal([&](QWidget* modal) {
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        if (!fileDialog) {
            modal->close();
            return;
        }
        suffix = fileDialog->defaultSuffix();
        fileDialog->setDirectory(w.dir.path());
        auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            modal->close();
            return;
        }
        name->clear();
        QTest::keyClicks(name, QStringLiteral("protokoll"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    w.click(control<QPushButton>(aid, "saveRecordButton"));
    QVERIFY(dialog->answered);
    QCOMPARE(suffix, QStringLiteral("pdf"));
    const QString path = w.dir.filePath(QStringLiteral("protokoll.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5).startsWith("%PDF-"));
    QCOMPARE(control<QLabel>(aid, "status")->text(), QStringLiteral("Das Protokoll ist gespeichert: ") + QDir::toNativeSeparators(path));

    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    const QString text = pages.first();
    for (const QString& expected :
         {QStringLiteral("Protokoll der Lernhilfe – ohne Namen"), QStringLiteral("Seite 1 von 1"), QStringLiteral("17.05.2024"), QStringLiteral("3 Prüfungen: 1 richtig, 1 zu viel, 1 zu wenig."),
          QStringLiteral("9,78 €"), QStringLiteral("10 €"), QStringLiteral("0,20 € zu wenig"), QStringLiteral("12,37 €"),
          QStringLiteral("15 €"), QStringLiteral("2,63 €: 1 × 2 € + 1 × 50 Cent + 1 × 10 Cent + 1 × 2 Cent + 1 × 1 Cent"),
          QStringLiteral("Richtig"), QStringLiteral("66,80 €"), QStringLiteral("1,80 € zu viel")})
        QVERIFY2(text.simplified().contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
}

void LernhilfePdfTest::worksheetAsPdf_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("leastExercisePages");
    QTest::newRow("12 exercises, level 1") << 12 << 1 << 1;
    QTest::newRow("40 exercises, level 6") << 40 << 6 << 2;
}

void LernhilfePdfTest::worksheetAsPdf()
{
    QFETCH(int, count);
    QFETCH(int, level);
    QFETCH(int, leastExercisePages);
    Window w;
    LearningAidWindow& aid = w.open();
    auto* worksheetCount = control<QSpinBox>(aid, "worksheetCount");
    QCOMPARE(worksheetCount->value(), 12);  // the default

    worksheetCount->setFocus();
    worksheetCount->selectAll();
    QTest::keyClicks(worksheetCount, QString::number(count));
    control<QComboBox>(aid, "worksheetLevel")->setCurrentIndex(level - 1);
    QCOMPARE(worksheetCount->value(), count);

    w.answer = w.dir.filePath(QStringLiteral("blatt.pdf"));
    const std::uint32_t trainerState = trainer.random.state();
    w.click(control<QPushButton>(aid, "saveWorksheetButton"));
    QCOMPARE(trainer.random.state(), trainerState);

    const QStringList pages = pdfPages(w.answer);
    // The exercises run until the page that begins the solutions.
    qsizetype exercisePages = 0;
    while (exercisePages < pages.size() && !pages[exercisePages].contains(QStringLiteral("Lösungen")))
        ++exercisePages;
    QVERIFY(exercisePages >= leastExercisePages);
    QVERIFY(pages.size() > exercisePages);
    // Amounts and pieces are kept together by no-break spaces, which simplified() makes plain.
    const QString exercises = pages.mid(0, exercisePages).join(QLatin1Char('\n')).simplified();
    const QString solutions = pages.mid(exercisePages).join(QLatin1Char('\n'));
    QVERIFY(exercises.contains(QStringLiteral("Arbeitsblatt: Wechselgeld")));
    // The date is left blank for the lesson; the name has a long line (40 underscores).
    QVERIFY(!exercises.contains(QStringLiteral("17.05.2024")));
    QVERIFY2(exercises.contains(QStringLiteral("Name: ") + QString(40, QLatin1Char('_')) + QStringLiteral(" Datum: ____")),
             qPrintable(exercises.left(400)));
    QVERIFY(!exercises.contains(QStringLiteral("Lösungen")));
    // The solutions begin on a page of their own.
    QVERIFY(pages[exercisePages].contains(QStringLiteral("Lösungen")));
    // Every page: the header with a line for the name, the table's headings, its number.
    for (int page = 0; page < pages.size(); ++page) {
        const QString text = pages[page].simplified();
        QVERIFY2(text.contains(QStringLiteral("Arbeitsblatt: Wechselgeld – Name: ____")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Kunde muss zahlen")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Seite %1 von %2").arg(page + 1).arg(pages.size())), qPrintable(text));
    }

    const int bound = level == 1 ? 10 : 1000;
    const auto sheet = quobel::worksheetExercises(static_cast<std::uint32_t>(kSeed), bound, count);
    const QString solved = solutions.simplified();
    int changes = 0;
    int from = 0;
    for (const quobel::WorksheetExercise& ex : sheet) {
        const QString due = QString::fromStdString(quobel::centsText(ex.due));
        const QString given = QString::fromStdString(quobel::centsText(ex.given));
        QVERIFY2(exercises.contains(due) && exercises.contains(given), qPrintable(due + QStringLiteral(" / ") + given));
        changes += solved.contains(QString::fromStdString(quobel::centsText(ex.change)));
        // The solution counts up from the amount due through every step to the amount given, row
        // after row. A row that a page break splits is drawn in parts, so the steps are looked
        // for in order rather than as one line.
        from = solved.indexOf(due, from);
        QVERIFY2(from >= 0, qPrintable(due));
        for (const quobel::CountingStep& step : quobel::countingUp(ex.due, ex.given)) {
            from = solved.indexOf(QStringLiteral("→ ") + QString::fromStdString(quobel::centsText(step.reached)), from);
            QVERIFY2(from >= 0, qPrintable(QString::fromStdString(quobel::countingUpText(ex.due, ex.given))));
        }
    }
    QCOMPARE(changes, count);
}

void LernhilfePdfTest::failingWriteIsToldAndLosesNothing_data()
{
    QTest::addColumn<QString>("name");  // under the test's own folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << QStringLiteral("ordner") << QStringLiteral("ist ein Ordner");
    QTest::newRow("a folder that is missing") << QStringLiteral("fehlt/protokoll.pdf")
                                              << QStringLiteral("gibt es nicht");
}

void LernhilfePdfTest::failingWriteIsToldAndLosesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Window w;
    w.check(9.78, 10.0, {QStringLiteral("img1_2C")}, 0.02);
    LearningAidWindow& aid = w.open();
    QVERIFY(QDir(w.dir.path()).mkdir(QStringLiteral("ordner")));
    const QString diagnosis = control<QLabel>(aid, "diagnosis")->text();
    const QStringList before = QDir(w.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    w.answer = w.dir.filePath(name);
    const auto box = answerNextModal(pressKey(Qt::Key_Return));
    w.click(control<QPushButton>(aid, "saveRecordButton"));

    QVERIFY(box->answered);
    QCOMPARE(box->title, QStringLiteral("Lernhilfe"));
    QCOMPARE(box->icon, int(QMessageBox::Warning));
    QVERIFY2(box->text.startsWith(QStringLiteral("Das Protokoll wurde nicht gespeichert.")), qPrintable(box->text));
    QVERIFY2(box->text.contains(reason), qPrintable(box->text));
    QCOMPARE(QDir(w.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QDir(w.dir.filePath(QStringLiteral("ordner"))).isEmpty());
    // What was on the screen is still there.
    QVERIFY(aid.isVisible());
    QCOMPARE(control<QTableWidget>(aid, "recordTable")->rowCount(), 1);
    QCOMPARE(control<QLabel>(aid, "diagnosis")->text(), diagnosis);
    QCOMPARE(control<QLabel>(aid, "status")->text(), QStringLiteral("Das Protokoll wurde nicht gespeichert."));

    // Another name, and it is saved.
    w.answer = w.dir.filePath(QStringLiteral("protokoll.pdf"));
    w.click(control<QPushButton>(aid, "saveRecordButton"));
    QVERIFY(QFileInfo(w.answer).size() > 0);
}

void LernhilfePdfTest::cancelledDialogWritesNothing()
{
    Window w;
    LearningAidWindow& aid = w.open();
    w.answer.clear();
    w.click(control<QPushButton>(aid, "saveWorksheetButton"));
    w.click(control<QPushButton>(aid, "saveRecordButton"));
    QCOMPARE(w.asked, 2);
    QCOMPARE(control<QLabel>(aid, "status")->text(), QString());
    QVERIFY(QDir(w.dir.path()).isEmpty());
}

namespace {

// Words of a PDF page with their boxes in points, as poppler's pdftotext -bbox reads them.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

std::vector<std::vector<Word>> wordsOf(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<std::vector<Word>> pages;
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return pages;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QString& part : html.split(page).mid(1)) {
        std::vector<Word> words;
        for (auto it = word.globalMatch(part); it.hasNext();) {
            const auto m = it.next();
            words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble()});
        }
        pages.push_back(words);
    }
    return pages;
}

constexpr double kMmPerPoint = 25.4 / 72;

// The worksheet's exercise rows as they lie on the first page: the row numbers in the first
// column, top to bottom, and the height of an amount's text.
struct RowsMeasured {
    std::vector<double> numberTops;
    double amountHeight = 0;
};

RowsMeasured measureRows(const std::vector<Word>& words)
{
    RowsMeasured m;
    double firstColumn = 1e9;
    for (const Word& w : words)
        if (w.text == QLatin1String("Nr."))
            firstColumn = w.xMin;
    for (int n = 1; n <= 3; ++n)
        for (const Word& w : words)
            if (w.text == QString::number(n) && std::abs(w.xMin - firstColumn) < 3) {
                m.numberTops.push_back(w.yMin);
                break;
            }
    for (const Word& w : words)
        if (w.text.endsWith(QLatin1String(",00")) || w.text.contains(QLatin1Char(','))) {
            m.amountHeight = w.yMax - w.yMin;
            break;
        }
    return m;
}

} // namespace

void LernhilfePdfTest::largePrintHasTallRowsAndBigText()
{
    Window w;
    LearningAidWindow& aid = w.open();
    auto* largePrint = control<QCheckBox>(aid, "largePrint");
    std::map<bool, RowsMeasured> measured;
    for (bool large : {false, true}) {
        if (largePrint->isChecked() != large)
            mouseClickAt(&aid, globalPointOf(largePrint));
        settle();
        QCOMPARE(largePrint->isChecked(), large);
        w.answer = w.dir.filePath(large ? QStringLiteral("gross.pdf") : QStringLiteral("normal.pdf"));
        w.click(control<QPushButton>(aid, "saveWorksheetButton"));
        const auto pages = wordsOf(w.answer);
        QVERIFY(!pages.empty());
        measured[large] = measureRows(pages.front());
        QCOMPARE(measured[large].numberTops.size(), 3u);
        QVERIFY(measured[large].amountHeight > 0);
    }
    // Rows of at least 15 mm to write in, in large print.
    const auto& rows = measured[true].numberTops;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const double pitch = (rows[i] - rows[i - 1]) * kMmPerPoint;
        QVERIFY2(pitch >= 15.0, qPrintable(QStringLiteral("row %1 is %2 mm high").arg(i).arg(pitch)));
    }
    // Text of 14 pt against the 10 pt of normal print: the same font, 1.4 times as high.
    const double ratio = measured[true].amountHeight / measured[false].amountHeight;
    QVERIFY2(ratio >= 1.38 && ratio <= 1.42, qPrintable(QString::number(ratio)));
}

void LernhilfePdfTest::worksheetFromTheLearnersMistakes()
{
    Window w;
    // Two mistakes and a right check of the learner "ohne Namen".
    w.check(12.34, 20.0, {QStringLiteral("img1_5E")}, 5.0);
    w.check(5.55, 10.0, {QStringLiteral("img2_2E"), QStringLiteral("img3_2E"), QStringLiteral("img4_20C"),
                         QStringLiteral("img5_20C"), QStringLiteral("img6_5C")},
            4.45);
    w.check(66.8, 70.0, {QStringLiteral("img7_5E")}, 5.0);
    w.aid.keeper().tried().waitForFinished();
    LearningAidWindow& aid = w.open();
    control<QComboBox>(aid, "worksheetSource")->setCurrentIndex(1);
    w.answer = w.dir.filePath(QStringLiteral("fehler.pdf"));
    w.click(control<QPushButton>(aid, "saveWorksheetButton"));
    const QString text = pdfPages(w.answer).join(QLatin1Char('\n')).simplified();
    QVERIFY2(text.contains(QStringLiteral("aus den Fehlern von ohne Namen")), qPrintable(text.left(300)));
    QVERIFY(text.contains(QStringLiteral("12,34 €")));
    QVERIFY(text.contains(QStringLiteral("66,80 €")));
    QVERIFY(!text.contains(QStringLiteral("5,55 €")));
}

void LernhilfePdfTest::mistakesOfSeveralLevelsHeadTheWorksheet_data()
{
    QTest::addColumn<QList<int>>("levels");  // of the mistakes kept, one each
    QTest::addColumn<QString>("heading");
    QTest::newRow("one level, with its name") << QList<int>{3, 3} << QStringLiteral("Level 3 – ");
    QTest::newRow("two levels") << QList<int>{3, 2, 3} << QStringLiteral("Level 2 und 3 · aus den Fehlern von ohne Namen");
    QTest::newRow("three levels") << QList<int>{4, 1, 2} << QStringLiteral("Level 1, 2 und 4 · aus den Fehlern von ohne Namen");
}

void LernhilfePdfTest::mistakesOfSeveralLevelsHeadTheWorksheet()
{
    QFETCH(QList<int>, levels);
    QFETCH(QString, heading);
    Window w;
    std::vector<quobel::StoredCheck> mistakes;
    for (int level : levels) {
        quobel::StoredCheck c;
        c.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        c.at = QDateTime(kNow.date(), QTime(9, 0));
        c.record.level = level;
        c.record.due = 1234;
        c.record.given = 2000;
        c.record.verdict = quobel::Verdict::TooLittle;
        c.record.difference = 766;
        mistakes.push_back(c);
    }
    QVERIFY(w.aid.keeper().ask([&](quobel::PracticeStore& s) { return s.save(mistakes); }).result().ok());
    LearningAidWindow& aid = w.open();
    // Kept behind the aid's back: the aid reads them in the background once its window opens.
    QTRY_COMPARE(w.aid.mistakeExercises(10).size(), std::size_t(levels.size()));
    control<QComboBox>(aid, "worksheetLevel")->setCurrentIndex(0);  // the level chosen for random sheets plays no part
    control<QComboBox>(aid, "worksheetSource")->setCurrentIndex(1);
    w.answer = w.dir.filePath(QStringLiteral("fehler.pdf"));
    w.click(control<QPushButton>(aid, "saveWorksheetButton"));
    const QStringList pages = pdfPages(w.answer);
    QVERIFY(!pages.isEmpty());
    const QString first = pages.first().simplified();
    QVERIFY2(first.contains(heading), qPrintable(first.left(300)));
    QVERIFY2(!first.contains(QStringLiteral("Level 1 –")), qPrintable(first.left(300)));
    const QString all = pages.join(QLatin1Char('\n')).simplified();
    QVERIFY2(all.contains(QStringLiteral("Lösungen ") + heading.section(QStringLiteral(" · "), 0, 0)), qPrintable(all));
}

void LernhilfePdfTest::playMoneyAtRealSize()
{
    Window w;
    LearningAidWindow& aid = w.open();
    w.answer = w.dir.filePath(QStringLiteral("spielgeld.pdf"));
    w.click(control<QPushButton>(aid, "savePlayMoneyButton"));
    const QStringList pages = pdfPages(w.answer);
    QVERIFY(pages.size() >= 2);
    QCOMPARE(pages.join(QLatin1Char('\n')).count(QStringLiteral("SPECIMEN")), 7);  // on every note

    // The pages as pictures at 150 pixels per inch; every kind is filled with a colour of
    // its own, so its extent is where that colour lies.
    constexpr double kDpi = 150;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"), w.answer,
                                              w.dir.filePath(QStringLiteral("seite"))});
    QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
    QDir folder(w.dir.path());
    const QStringList pictures = folder.entryList({QStringLiteral("seite*.png")}, QDir::Files, QDir::Name);
    QCOMPARE(pictures.size(), pages.size());

    // Real sizes in millimetres, coins across, notes wide × high.
    const std::vector<std::pair<double, double>> kSizes{
        {16.25, 16.25}, {18.75, 18.75}, {21.25, 21.25}, {19.75, 19.75}, {22.25, 22.25}, {24.25, 24.25},
        {23.25, 23.25}, {25.75, 25.75}, {120, 62},      {127, 67},      {133, 72},      {140, 77},
        {147, 77},      {153, 77},      {160, 82}};
    const auto near = [](QRgb a, QColor b) {
        return std::abs(qRed(a) - b.red()) <= 3 && std::abs(qGreen(a) - b.green()) <= 3 && std::abs(qBlue(a) - b.blue()) <= 3;
    };
    for (std::size_t row = 0; row < kSizes.size(); ++row) {
        const QColor colour = quobel::playMoneyColour(row);
        // The coins lie on the first page, the notes on those after it.
        const bool note = quobel::Geldstuecke[row].Schein;
        bool found = false;
        for (const QString& file : note ? pictures.mid(1) : pictures.mid(0, 1)) {
            const QImage page = QImage(folder.filePath(file)).convertToFormat(QImage::Format_RGB32);
            int top = page.height(), bottom = -1, firstLeft = page.width();
            // Below the heading, whose black lettering has greys at its edges as pale as the
            // grey of the 5 € note; the pieces begin 12 mm below the page's 10 mm margin.
            for (int y = int(21 / 25.4 * kDpi); y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (near(page.pixel(x, y), colour)) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                        firstLeft = std::min(firstLeft, x);
                    }
            if (bottom < 0)
                continue;
            found = true;
            // Across the first piece of the kind: the columns that hold its colour, one after
            // another from the left (the coins of a kind lie in a row with gaps between them;
            // the lettering only breaks rows, never a whole column).
            const auto columnHasColour = [&](int x) {
                for (int y = top; y <= bottom; ++y)
                    if (near(page.pixel(x, y), colour))
                        return true;
                return false;
            };
            int right = firstLeft;
            while (right + 1 < page.width() && columnHasColour(right + 1))
                ++right;
            const double width = (right - firstLeft + 1) * 25.4 / kDpi;
            const double height = (bottom - top + 1) * 25.4 / kDpi;
            QVERIFY2(std::abs(width - kSizes[row].first) <= 0.5 && std::abs(height - kSizes[row].second) <= 0.5,
                     qPrintable(QStringLiteral("%1: %2 × %3 mm").arg(row).arg(width).arg(height)));
            break;
        }
        QVERIFY2(found, qPrintable(QString::number(row)));
    }
}

namespace {

// The average colour of a picture where it is not white: over a ring just inside the edge
// of a coin (`inner` and `outer` as shares of its radius), or over the whole of a note.
QColor averageColour(const QImage& picture, double inner, double outer)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) < 250 || qGreen(image.pixel(x, y)) < 250 || qBlue(image.pixel(x, y)) < 250)
                box |= QRect(x, y, 1, 1);
    double r = 0, g = 0, b = 0;
    int n = 0;
    const QPointF centre = QRectF(box).center();
    const double radius = std::min(box.width(), box.height()) / 2.0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const double d = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) / radius;
            if (outer > 0 && (d < inner || d > outer))
                continue;
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// Of one family of colour: both nearly grey (silver, the 5 € note), or of hues close together.
bool sameFamily(const QColor& a, const QColor& b)
{
    constexpr double kGrey = 0.12;
    if (a.hsvSaturationF() < kGrey || b.hsvSaturationF() < kGrey)
        return a.hsvSaturationF() < kGrey && b.hsvSaturationF() < kGrey;
    const double apart = std::abs(a.hsvHueF() - b.hsvHueF()) * 360;
    return std::min(apart, 360 - apart) <= 15;
}

} // namespace

void LernhilfePdfTest::playMoneyInTheColoursOfTheTrainersPictures()
{
    const QStringList files{QStringLiteral("cent1.bmp"),  QStringLiteral("cent2.bmp"),   QStringLiteral("cent5.bmp"),
                            QStringLiteral("cent10.bmp"), QStringLiteral("cent20.bmp"),  QStringLiteral("cent50.bmp"),
                            QStringLiteral("euro1.bmp"),  QStringLiteral("euro2.bmp"),   QStringLiteral("euro5.jpg"),
                            QStringLiteral("euro10.jpg"), QStringLiteral("euro20.jpg"),  QStringLiteral("euro50.jpg"),
                            QStringLiteral("euro100.jpg"), QStringLiteral("euro200.jpg"), QStringLiteral("euro500.jpg")};
    QCOMPARE(files.size(), qsizetype(quobel::Geldstuecke.size()));
    for (std::size_t row = 0; row < quobel::Geldstuecke.size(); ++row) {
        const quobel::Picture picture = quobel::loadPicture(files[qsizetype(row)]);
        QVERIFY2(!picture.image.isNull(), qPrintable(files[qsizetype(row)]));
        const bool note = quobel::Geldstuecke[row].Schein;
        // A coin's ring; the 1 € and 2 € coins have a centre of the other metal.
        const QColor outside = averageColour(picture.image, note ? 0 : 0.8, note ? 0 : 0.92);
        const QColor sheet = quobel::playMoneyColour(row);
        QVERIFY2(sameFamily(outside, sheet), qPrintable(QStringLiteral("%1: picture %2, sheet %3")
                                                            .arg(files[qsizetype(row)], outside.name(), sheet.name())));
        const QColor centre = quobel::playMoneyCentreColour(row);
        QCOMPARE(centre.isValid(), row == 6 || row == 7);
        if (centre.isValid()) {
            const QColor pictured = averageColour(picture.image, 0.15, 0.4);
            QVERIFY2(sameFamily(pictured, centre), qPrintable(QStringLiteral("%1 centre: picture %2, sheet %3")
                                                                  .arg(files[qsizetype(row)], pictured.name(), centre.name())));
        }
        // Every kind a colour of its own on the sheet, so that it can be told by colour too.
        for (std::size_t other = 0; other < row; ++other)
            QVERIFY(quobel::playMoneyColour(other) != sheet);
    }
}

void LernhilfePdfTest::saveDialogsProposeAFolderThatExists_data()
{
    QTest::addColumn<QString>("documentsDir");  // user-dirs.dirs' documents folder; empty: none named
    QTest::addColumn<QStringList>("folders");   // made under the home folder
    QTest::addColumn<QString>("proposed");      // under the home folder; "." the home folder itself
    QTest::newRow("no documents folder") << QString() << QStringList() << QStringLiteral(".");
    QTest::newRow("Documents") << QString() << QStringList{QStringLiteral("Documents")} << QStringLiteral("Documents");
    QTest::newRow("the desktop's own name") << QStringLiteral("Dokumente")
                                            << QStringList{QStringLiteral("Dokumente"), QStringLiteral("Documents")}
                                            << QStringLiteral("Dokumente");
    QTest::newRow("named but missing") << QStringLiteral("Dokumente") << QStringList() << QStringLiteral(".");
}

void LernhilfePdfTest::saveDialogsProposeAFolderThatExists()
{
    QFETCH(QString, documentsDir);
    QFETCH(QStringList, folders);
    QFETCH(QString, proposed);
    QTemporaryDir home;
    QDir homeDir(home.path());
    for (const QString& folder : folders)
        QVERIFY(homeDir.mkpath(folder));
    QVERIFY(homeDir.mkpath(QStringLiteral(".config")));
    if (!documentsDir.isEmpty()) {
        QFile dirs(homeDir.filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/" + documentsDir.toUtf8() + "\"\n");
    }
    const AccountHome account(home.path());

    Window w;
    QStringList suggested;
    w.aid.askFileName = [&suggested](QWidget*, const QString&, const QString& path) {
        suggested << path;
        return QString();
    };
    LearningAidWindow& aid = w.open();
    w.click(control<QPushButton>(aid, "saveRecordButton"));
    w.click(control<QPushButton>(aid, "saveWorksheetButton"));
    w.click(control<QPushButton>(aid, "savePlayMoneyButton"));
    QCOMPARE(suggested.size(), 3);
    const QString folder = QDir::cleanPath(homeDir.filePath(proposed));
    for (const QString& path : suggested) {
        QCOMPARE(QFileInfo(path).absolutePath(), folder);
        QVERIFY(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    }
}

QTEST_MAIN(LernhilfePdfTest)
#include "tst_lernhilfe_pdf.moc"
