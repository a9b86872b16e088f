#pragma once
// The learning aid behind the trainer: it hears the trainer's events, keeps the record of
// checks, and opens and closes its window. It is a child of the main window and lives as long
// as that; its window is made the first time the user asks for it.

#include <functional>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include "lernhilfe/change.h"
#include "lernhilfe/trainerevents.h"
#include "lernhilfe/worksheet.h"

class QWidget;
class TMainForm;

namespace quobel {

class LearningAidWindow;

// The exercise and the hand as the aid sees them at one moment.
struct TrainerSnapshot {
    Cents due = 0;
    Cents given = 0;
    Cents inHand = 0;  // the trainer's hand total
    Pieces pieces;     // the pieces in the hand, counted one by one
    int level = 0;     // the level the exercise was made at
};

class LearningAid : public QObject {
    Q_OBJECT

public:
    explicit LearningAid(TMainForm& form);
    ~LearningAid() override;

    // The aid attached to this main window, or nullptr.
    static LearningAid* of(const TMainForm& form);

    void notify(TrainerEvent event);

    // F2: opens the window beside the trainer, or closes it. Opening leaves the keyboard focus
    // where it is; closing gives it back to the trainer when the aid had it.
    void toggle();
    void open();
    void close();
    bool isOpen() const;
    // Shift+F2: the keyboard goes to the aid's window (opening it first), or back to the trainer.
    void switchFocus();

    // nullptr until the window was first opened.
    LearningAidWindow* window() const { return window_; }
    TMainForm& form() const { return form_; }

    TrainerSnapshot snapshot() const;
    const std::vector<CheckRecord>& records() const { return records_; }
    // Counts the exercises started, so that the window can tell a new one from the same one.
    int exerciseSerial() const { return exerciseSerial_; }

    // The local date and time; tests set a fixed one.
    std::function<QDateTime()> clock;
    // Asks where to save a PDF: caption of the dialog and suggested path; an empty answer
    // cancels. By default the file dialog; tests answer without one.
    std::function<QString(QWidget* parent, const QString& caption, const QString& suggested)> askFileName;
    // Seeds the worksheets' own random generator: the time of day from the platform.
    std::function<std::uint32_t()> worksheetSeed;

private:
    void showContextMenu(QWidget* source, const QPoint& localPos);

    TMainForm& form_;
    QPointer<LearningAidWindow> window_;
    std::vector<CheckRecord> records_;
    int exerciseSerial_ = 0;
    int exerciseLevel_ = 0;
};

} // namespace quobel
