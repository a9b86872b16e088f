#pragma once
// The learning aid behind the trainer: it hears the trainer's events, keeps the record of
// checks, and opens and closes its window. It is a child of the main window and lives as long
// as that; its window is made the first time the user asks for it.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include "app/trainerhost.h"
#include "lernhilfe/adaptivepractice.h"
#include "lernhilfe/changearithmetic.h"
#include "lernhilfe/practicestore.h"
#include "lernhilfe/timedround.h"
#include "lernhilfe/worksheet.h"

class QAction;
class QWidget;

namespace quobel {

class Announcer;

class LearningAidWindow;
class OverviewWindow;
class StoreThread;
class TeacherSession;
class PracticeSource;
class SecretKeeper;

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
    // Listens to the trainer's events and keeps every check at `location`; each check waits
    // in `journalFile` until the store has it.
    LearningAid(TrainerHost& host, const StoreLocation& location, const QString& journalFile);
    ~LearningAid() override;


    // F2: opens the window beside the trainer, or closes it. Opening leaves the keyboard focus
    // where it is; closing gives it back to the trainer when the aid had it.
    void toggle();
    void open();
    void close();
    bool isOpen() const;
    // Shift+F2: the keyboard goes to the aid's window (opening it first), or back to the trainer.
    void switchFocus();

    // nullptr until the window was first opened.
    LearningAidWindow* window() const;
    // The trainer's window, beside which the aid's window stands.
    QWidget& trainerWindow() const;
    // Says a line to a screen reader from any of the aid's windows.
    Announcer& announcer() const;

    TrainerSnapshot snapshot() const;
    // What the learner works with in the trainer, on the screen: the aid leaves it in sight.
    QList<QRect> keepInSight() const;
    // The record of the learner who practises now: the checks kept for them today, then the
    // checks of this run. Kept in memory; the kept part comes from the store in the background.
    const std::vector<CheckRecord>& records() const { return records_; }
    // The last check's outcome as the learner was told it; nothing before the first check and
    // after another learner was chosen.
    const std::optional<CheckRecord>& lastCheck() const { return lastCheck_; }
    // Counts the checks of this run, so that the window says each new one once.
    int checkSerial() const { return checkSerial_; }

    // Who practises: empty for "ohne Namen". Choosing a name keeps it, on this computer as the
    // one chosen last, and shows their record; nothing here asks for a password.
    const QString& learner() const { return learner_; }
    void setLearner(const QString& name);
    // Choosing in "Wer übt?": "ohne Namen", a new name and the learner chosen last on this
    // computer are free; another learner's earlier records open only with the teacher's
    // password, asked for over `parent`. False when the choice was refused or cancelled.
    bool chooseLearner(const QString& name, QWidget* parent);
    // A name typed as new: a name kept already is chosen as `chooseLearner` chooses it, once the
    // store has said so; "ohne Namen" is refused with a message.
    void chooseNewLearner(const QString& name, QWidget* parent);
    // The learner chosen last on this computer; empty for "ohne Namen".
    static QString lastChosenLearner();
    // The names kept so far, as last read (without "ohne Namen"); empty before the first read.
    const QStringList& knownLearners() const { return names_; }
    // Reads the names again in the background; learnersChanged() follows when they differ.
    void refreshLearners();
    // Worksheet exercises from the learner's wrong checks, the latest first, at most `count`.
    std::vector<WorksheetExercise> mistakeExercises(int count) const;
    StoreThread& keeper() const { return *keeper_; }
    // The teacher's own login on a class server, while the overview is open.
    TeacherSession& teacherSession() const { return *teacherSession_; }
    // The last trouble with keeping the practice, in German; empty while all is well.
    const QString& storeProblem() const { return storeProblem_; }
    // What the aid has to say to the learner in its status line (a learner chosen again at the
    // start, a choice refused); empty when nothing.
    const QString& notice() const { return notice_; }
    // The teacher's password hash that holds: an administrator's system-wide one, else the one
    // in the database as last read (nullopt while that is not known).
    std::optional<QString> teacherPasswordHash() const;

    // The teacher's overview of the class, behind the teacher's password: asked for, or set
    // at the first use. nullptr until it was opened.
    void openOverview(QWidget* parent);
    OverviewWindow* overview() const;

    // The practice modes of the learner who practises now, remembered for them on this
    // computer. With neither on, the trainer makes its exercises as it always does.
    PracticeModes modes() const;
    void setModes(PracticeModes modes);
    // How the learner stands in each kind of exercise, after their record in memory.
    const LearnerStanding& standing() const;
    // What makes the trainer's exercises while a mode is on.
    const PracticeSource& practiceSource() const { return *source_; }
    // A timed round of ten exercises: the one on the screen is the first, timed from now.
    // Choosing another learner ends it unfinished.
    void startTimedRound();
    bool inTimedRound() const { return !roundId_.empty(); }
    // The answers of the round under way, as given so far.
    const TimedRound& timedRound() const { return round_; }
    // The answers of the learner's latest round of ten that was finished, here or in a run
    // before; empty when there is none.
    std::vector<TimedAnswer> latestRound() const;

    // F2 and Shift+F2, offered in the trainer's window and its context menus.
    QAction* toggleAction() const { return toggleAction_; }
    QAction* focusAction() const { return focusAction_; }
    // Counts the exercises started, so that the window can tell a new one from the same one.
    int exerciseSerial() const { return exerciseSerial_; }

    // The local date and time; tests set a fixed one.
    std::function<QDateTime()> clock;
    // Asks where to save a PDF: caption of the dialog and suggested path; an empty answer
    // cancels. By default the file dialog; tests answer without one.
    std::function<QString(QWidget* parent, const QString& caption, const QString& suggested)> askFileName;
    // Seeds the worksheets' own random generator: the time of day from the platform.
    std::function<std::uint32_t()> worksheetSeed;
    // Where the server's password is kept: the desktop's keyring; tests put a stand-in here.
    std::unique_ptr<SecretKeeper> secrets;

signals:
    void learnerChanged();
    // The names read from the store differ from those read before.
    void learnersChanged();
    // The chosen learner's kept checks were read: records() holds them now.
    void recordRead();
    void noticeChanged();
    // The modes, the standing or the timed round changed.
    void practiceChanged();

protected:
    // The trainer's window closing: says how many checks wait and where.
    // Asked as the trainer's window closes: the checks that still wait are told of.
    bool mayClose();
    // Waits at most `ms` for the checks of this run to reach the store; true when they have.
    bool waitForSaves(int ms);

private:
    void exerciseStarted();
    void checkMade(const CheckOutcome& outcome);
    void refreshWindow();
    void updateToggleText();
    // Reads the chosen learner's kept checks in the background and adds this run's to them.
    // Who practises from now; `asNew`: a name typed as new, whose records the store is asked
    // about first.
    void takeLearner(const QString& name, bool asNew);
    // A name typed as new is first asked of the store: one kept already is not opened.
    void loadHistory(bool asNew = false);
    void showHistory();
    void refreshTeacherHash();
    // At the start: the learner chosen last on this computer once the store knows the name.
    void chooseRemembered(const QStringList& names, bool read);
    void setNotice(const QString& text);
    // The standing read anew from the learner's record in memory.
    void updateStanding();
    // A read failed: it is tried again once the store answers, or after a while.
    void readFailed();
    bool teacherAllows(const QString& name, QWidget* parent);
    // The overview behind the password, once the hash that holds is known.
    void openOverviewWith(QWidget* parent, const QString& hash);
    void showOverview(QWidget* parent, bool signedIn = false);

    TrainerHost& host_;
    QWidget& trainerWindow_;
    QPointer<LearningAidWindow> window_;
    QPointer<OverviewWindow> overview_;
    StoreThread* keeper_ = nullptr;
    TeacherSession* teacherSession_ = nullptr;
    QAction* toggleAction_ = nullptr;
    QAction* focusAction_ = nullptr;
    // Every check of this run, under whatever name: they are in the record before the store
    // has them, and stay there when it cannot be read.
    std::vector<StoredCheck> runChecks_;
    // The chosen learner's checks: those kept before this run, then this run's.
    std::vector<StoredCheck> history_;
    // Those kept before this run, as the store gave them.
    std::vector<StoredCheck> stored_;
    // The learner chosen before the one typed as new, to go back to when the store knows that name.
    QString previousLearner_;
    // A read of the store failed: the names and the record are read again once it answers.
    bool readFailed_ = false;
    QTimer readRetry_;
    // The learner's kept checks are not read (a name typed as new that the store could not
    // confirm): the record holds this run's only.
    bool historyClosed_ = false;
    bool overviewAsked_ = false;
    // The trainer's window is closing and waits for the store.
    bool closing_ = false;
    std::vector<CheckRecord> records_;
    std::optional<CheckRecord> lastCheck_;
    QString learner_;
    // Counts the choices of a learner, so that an answer for an earlier one is dropped.
    int learnerSerial_ = 0;
    QStringList names_;
    bool namesRead_ = false;
    // The learner chosen last on this computer, until the store has said whether it knows them.
    std::optional<QString> remembered_;
    // The learner chosen last on this computer, as kept in the user's settings.
    QString lastChosen_;
    QThreadPool settingsWriter_;
    std::optional<QString> storedHash_;
    QString storeProblem_;
    QString notice_;
    int exerciseSerial_ = 0;
    int exerciseLevel_ = 0;
    int toldWaitingAtClose_ = 0;
    // The exercise the last check judged: a further check of it is a repeat.
    int checkedExercise_ = -1;
    int checkSerial_ = 0;
    std::unique_ptr<PracticeSource> source_;
    // The modes chosen for each learner, read once at the start ("ohne Namen" as an empty name).
    QHash<QString, PracticeModes> modesByLearner_;
    // How the exercise on the screen was made.
    PracticeModes exerciseModes_;
    int sourceMade_ = 0;  // the source's count at the exercise before
    std::string roundId_;
    TimedRound round_;
    QElapsedTimer roundClock_;  // since the exercise of the round came on the screen
};

// Attaches the aid to the trainer's window, keeping the practice at `location`, each check
// in `journalFile` first.
LearningAid& attachLernhilfe(TrainerHost& host, const StoreLocation& location, const QString& journalFile);
// Where the aid's settings keep the practice (PostgreSQL's password from the keyring), and
// where the checks wait on this computer until the store has them.
StoreLocation configuredStoreLocation(SecretKeeper& secrets);
// Keeps where the practice is kept in the aid's settings and the server's password in the
// keyring; the reason in German when that fails. Takes effect at the next start.
std::optional<QString> configureStoreLocation(const StoreLocation& location, SecretKeeper& secrets);
QString configuredJournalFile();

} // namespace quobel
