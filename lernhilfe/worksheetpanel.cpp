/*
 * Lets the user choose a worksheet and saves it, or a sheet of play money, as a PDF file. The
 * constructor builds the controls and connects the two buttons; the choices live only in the
 * widgets and are read when a button is pressed. saveWorksheet then takes its exercises from the
 * learner's mistakes or from the generator. Both ways of saving end in savePdf, which is handed a
 * function that makes the PDF, and both pass it the same status label.
 */
#include "lernhilfe/worksheetpanel.h"

#include "components/accessibility.h"
#include "components/announcer.h"
#include "components/pushbutton.h"
#include "components/qtext.h"
#include "exercise/levels.h"
#include "lernhilfe/aidwidgets.h"
#include "lernhilfe/pdfexport.h"
#include "lernhilfe/pdfsaving.h"
#include "lernhilfe/worksheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <vector>

namespace quobel {

namespace {

// Must lie between 1 and the most allowed, or the spin box would move it into its range.
constexpr int kDefaultWorksheetExercises = 12;
constexpr int kMostWorksheetExercises = 100;

} // namespace

WorksheetPanel::WorksheetPanel(LearningAid& aid, QWidget* parent) : QGroupBox(QStringLiteral("Arbeitsblatt"), parent), aid_(aid)
{
    setObjectName(QStringLiteral("sheetBox"));
    auto* sheetColumn = new QVBoxLayout(this);
    auto* sheetLayout = new QHBoxLayout;
    auto* countLabel = new QLabel(QStringLiteral("&Aufgaben:"), this);
    worksheetCount_ = new QSpinBox(this);
    worksheetCount_->setObjectName(QStringLiteral("worksheetCount"));
    // At least one, so a worksheet of random exercises is never asked for with a count of zero.
    // The range is set before the value because a spin box clamps a value to the range it has at
    // that moment.
    worksheetCount_->setRange(1, kMostWorksheetExercises);
    worksheetCount_->setValue(kDefaultWorksheetExercises);
    describe(worksheetCount_, QStringLiteral("Zahl der Aufgaben"), QStringLiteral("So viele Aufgaben hat das Arbeitsblatt"));
    // The buddy makes the "&" in the label work: its shortcut moves the focus to the spin box.
    countLabel->setBuddy(worksheetCount_);
    auto* levelLabel = new QLabel(QStringLiteral("&Level:"), this);
    worksheetLevel_ = new QComboBox(this);
    worksheetLevel_->setObjectName(QStringLiteral("worksheetLevel"));
    // Each entry carries its level number as item data, which saveWorksheet reads back; the
    // caption is only for show and may change freely. The combo box selects the first entry added,
    // so a level is chosen from the start.
    for (const Level& level : kLevels)
        worksheetLevel_->addItem(toQString(level.caption), level.number);
    describe(worksheetLevel_, QStringLiteral("Level des Arbeitsblatts"),
             QStringLiteral("Die Beträge der Aufgaben gehen bis zu diesem Betrag"));
    levelLabel->setBuddy(worksheetLevel_);
    nameWithChoice(worksheetLevel_, aid.announcer(), QStringLiteral("Level des Arbeitsblatts:"));
    saveWorksheetButton_ = makeButton(this, "saveWorksheetButton", QStringLiteral("Arbeitsblatt speichern …"),
                                     QStringLiteral("Speichert ein Arbeitsblatt mit Lösungen als PDF-Datei"));
    connect(saveWorksheetButton_, &QPushButton::clicked, this, &WorksheetPanel::saveWorksheet);
    sheetLayout->addWidget(countLabel);
    sheetLayout->addWidget(worksheetCount_);
    sheetLayout->addWidget(levelLabel);
    sheetLayout->addWidget(worksheetLevel_, 1);
    sheetColumn->addLayout(sheetLayout);
    auto* optionRow = new QHBoxLayout;
    largePrint_ = new QCheckBox(QStringLiteral("&Große Schrift"), this);
    largePrint_->setObjectName(QStringLiteral("largePrint"));
    describe(largePrint_, QStringLiteral("Große Schrift"), QStringLiteral("14 Punkt und hohe Zeilen zum Schreiben"));
    worksheetSource_ = new QComboBox(this);
    worksheetSource_->setObjectName(QStringLiteral("worksheetSource"));
    // The order matters: saveWorksheet tells the sources apart by index, 0 for random exercises
    // and 1 for the learner's mistakes. A new entry belongs at the end, with a case of its own
    // there.
    worksheetSource_->addItems({QStringLiteral("Zufällige Aufgaben"), QStringLiteral("Aufgaben aus meinen Fehlern")});
    describe(worksheetSource_, QStringLiteral("Woher die Aufgaben kommen"),
             QStringLiteral("Zufällige Aufgaben des Levels oder die Aufgaben, bei denen das Kind Fehler gemacht hat"));
    nameWithChoice(worksheetSource_, aid.announcer(), QStringLiteral("Woher die Aufgaben kommen:"));
    optionRow->addWidget(largePrint_);
    optionRow->addWidget(worksheetSource_, 1);
    sheetColumn->addLayout(optionRow);
    auto* sheetButtons = new QHBoxLayout;
    sheetButtons->addWidget(saveWorksheetButton_, 1);
    savePlayMoneyButton_ = makeButton(this, "savePlayMoneyButton", QStringLiteral("Spielgeld speichern …"),
                                     QStringLiteral("Münzen und Scheine in echter Größe zum Ausdrucken und Ausschneiden"));
    connect(savePlayMoneyButton_, &QPushButton::clicked, this, &WorksheetPanel::savePlayMoney);
    sheetButtons->addWidget(savePlayMoneyButton_);
    sheetColumn->addLayout(sheetButtons);
}

void WorksheetPanel::saveWorksheet()
{
    // Everything is read from the aid's clock and the widgets before the source is decided, so
    // both branches work with the same count, print size and day.
    const QDate today = aid_.clock().date();
    const int level = worksheetLevel_->currentData().toInt();
    const int count = worksheetCount_->value();
    const bool large = largePrint_->isChecked();
    std::vector<WorksheetExercise> exercises;
    QString source;
    // Year, month and day in this order let the files of one level sort by date in a folder.
    QString fileName = QStringLiteral("Arbeitsblatt-Level%1-%2.pdf").arg(level).arg(today.toString(QStringLiteral("yyyy-MM-dd")));
    if (worksheetSource_->currentIndex() == 1) {
        // The learner's own mistakes, the latest first: the exercises they got wrong.
        exercises = aid_.mistakeExercises(count);
        // Ends before savePdf, so no file is offered for an empty sheet. The label shows the short
        // sentence, the announcer speaks it with the consequence added.
        if (exercises.empty()) {
            // The button did nothing: said, not only shown.
            status_->setText(QStringLiteral("%1 hat noch keine Fehler gemacht.").arg(learnerText(aid_.learner())));
            aid_.announcer().announce(status_->text() + QStringLiteral(" Es gibt kein Arbeitsblatt aus Fehlern."));
            return;
        }
        // Stays empty for random exercises, so worksheetHtml gets a source only for a sheet made
        // of mistakes.
        source = QStringLiteral("aus den Fehlern von %1").arg(learnerText(aid_.learner()));
        // The mistakes come from the levels they were made at, not from the one chosen here.
        fileName = QStringLiteral("Arbeitsblatt-Fehler-%1.pdf").arg(today.toString(QStringLiteral("yyyy-MM-dd")));
    } else {
        // Level numbers start at 1 and the table at 0, so level 3 reads kLevels[2]. This holds
        // only while kLevels lists its levels in the order of their numbers without a gap.
        const int bound = kLevels[static_cast<std::size_t>(level - 1)].bound;
        exercises = worksheetExercises(aid_.worksheetSeed(), bound, count);
        // worksheetExercises knows only the bound and leaves the level at 0, which levelsOf would
        // skip as "none chosen"; the number is therefore filled in here.
        for (WorksheetExercise& w : exercises)
            w.level = level;
    }
    // The function holds copies of the exercises, the print size and the source, so it depends
    // neither on this method's local variables nor on later changes to the widgets.
    savePdf(aid_, this, status_, QStringLiteral("Arbeitsblatt speichern"), fileName, QStringLiteral("Das Arbeitsblatt"),
            [exercises, large, source] {
                // The print size goes in twice, to the HTML and to the page settings; both must
                // come from the same flag so that text and page fit together.
                return pdfOfHtml(worksheetHtml(exercises, large, source), QStringLiteral("Quobel – Arbeitsblatt"),
                                 QStringLiteral("Arbeitsblatt: Wechselgeld – Name: ______________________________"),
                                 large ? kLargePrint : kNormalPrint);
            });
}

// Depends on none of the choices above: the sheet and its file name are the same each time, so the
// function captures nothing.
void WorksheetPanel::savePlayMoney()
{
    savePdf(aid_, this, status_, QStringLiteral("Spielgeld speichern"), QStringLiteral("Spielgeld.pdf"), QStringLiteral("Das Spielgeld"),
            [] { return playMoneyPdf(); });
}

} // namespace quobel
