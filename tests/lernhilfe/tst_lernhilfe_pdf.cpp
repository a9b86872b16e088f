// Guards the teacher's PDF files: the record and worksheets as written (pages, date, amounts) and a write that fails.

#include "app/trainerstate.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/worksheet.h"
#include "support/fakeplatform.h"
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

// The text of a PDF in the order it is drawn, its pages separated by form feeds, as poppler's pdftotext reads it.
QStringList pagesOf(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        qWarning("pdftotext is missing: install poppler-utils (scripts/lib.sh lists it)");
        return {};
    }
    QProcess process;
    process.start(tool, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

struct Window {
    FakePlatform platform;
    Forms forms;
    TMainForm& f;
    LearningAid& aid;
    QTemporaryDir dir;
    QString answer;  // what the file dialog would give back
    int asked = 0;
    std::function<QString(QWidget*, const QString&, const QString&)> fileDialog;  // the real one

    Window() : f(*forms.main), aid(*LearningAid::of(*forms.main))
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
        mouseClickAt(&f, globalPointOf(f.PruefenBtn));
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
    QCOMPARE(aid.recordTable->rowCount(), 3);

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
    w.click(aid.saveRecordButton);
    QVERIFY(dialog->answered);
    QCOMPARE(suffix, QStringLiteral("pdf"));
    const QString path = w.dir.filePath(QStringLiteral("protokoll.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5).startsWith("%PDF-"));
    QCOMPARE(aid.status->text(), QStringLiteral("Das Protokoll ist gespeichert: ") + QDir::toNativeSeparators(path));

    const QStringList pages = pagesOf(path);
    QCOMPARE(pages.size(), 1);
    const QString text = pages.first();
    for (const QString& expected :
         {QStringLiteral("Protokoll der Lernhilfe – ohne Namen"), QStringLiteral("Seite 1 von 1"), QStringLiteral("17.05.2024"), QStringLiteral("3 Prüfungen: 1 richtig, 1 zu viel, 1 zu wenig."),
          QStringLiteral("9,78 €"), QStringLiteral("10,00 €"), QStringLiteral("0,20 € zu wenig"), QStringLiteral("12,37 €"),
          QStringLiteral("15,00 €"), QStringLiteral("2,63 €: 1 × 2 € + 1 × 50 ct + 1 × 10 ct + 1 × 2 ct + 1 × 1 ct"),
          QStringLiteral("richtig"), QStringLiteral("66,80 €"), QStringLiteral("1,80 € zu viel")})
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
    QCOMPARE(aid.worksheetCount->value(), 12);  // the default

    aid.worksheetCount->setFocus();
    aid.worksheetCount->selectAll();
    QTest::keyClicks(aid.worksheetCount, QString::number(count));
    aid.worksheetLevel->setCurrentIndex(level - 1);
    QCOMPARE(aid.worksheetCount->value(), count);

    w.answer = w.dir.filePath(QStringLiteral("blatt.pdf"));
    const std::uint32_t trainerState = trainer.random.state();
    w.click(aid.saveWorksheetButton);
    QCOMPARE(trainer.random.state(), trainerState);

    const QStringList pages = pagesOf(w.answer);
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
    QVERIFY(exercises.contains(QStringLiteral("17.05.2024")));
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
    const QString diagnosis = aid.diagnosis->text();
    const QStringList before = QDir(w.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    w.answer = w.dir.filePath(name);
    const auto box = answerNextModal(pressKey(Qt::Key_Return));
    w.click(aid.saveRecordButton);

    QVERIFY(box->answered);
    QCOMPARE(box->title, QStringLiteral("Lernhilfe"));
    QCOMPARE(box->icon, int(QMessageBox::Warning));
    QVERIFY2(box->text.startsWith(QStringLiteral("Das Protokoll wurde nicht gespeichert.")), qPrintable(box->text));
    QVERIFY2(box->text.contains(reason), qPrintable(box->text));
    QCOMPARE(QDir(w.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QDir(w.dir.filePath(QStringLiteral("ordner"))).isEmpty());
    // What was on the screen is still there.
    QVERIFY(aid.isVisible());
    QCOMPARE(aid.recordTable->rowCount(), 1);
    QCOMPARE(aid.diagnosis->text(), diagnosis);
    QCOMPARE(aid.status->text(), QStringLiteral("Das Protokoll wurde nicht gespeichert."));

    // Another name, and it is saved.
    w.answer = w.dir.filePath(QStringLiteral("protokoll.pdf"));
    w.click(aid.saveRecordButton);
    QVERIFY(QFileInfo(w.answer).size() > 0);
}

void LernhilfePdfTest::cancelledDialogWritesNothing()
{
    Window w;
    LearningAidWindow& aid = w.open();
    w.answer.clear();
    w.click(aid.saveWorksheetButton);
    w.click(aid.saveRecordButton);
    QCOMPARE(w.asked, 2);
    QCOMPARE(aid.status->text(), QString());
    QVERIFY(QDir(w.dir.path()).isEmpty());
}

QTEST_MAIN(LernhilfePdfTest)
#include "tst_lernhilfe_pdf.moc"
