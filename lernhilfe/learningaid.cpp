#include "lernhilfe/learningaid.h"

#include "components/announcer.h"
#include "components/warningbox.h"
#include "lernhilfe/aidsettings.h"
#include "lernhilfe/learnerfigures.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/overviewwindow.h"
#include "lernhilfe/storethread.h"
#include "lernhilfe/savefolder.h"
#include "lernhilfe/practicesource.h"
#include "lernhilfe/keyring.h"
#include "lernhilfe/serverdialog.h"
#include "lernhilfe/teacherlogin.h"
#include "lernhilfe/teacherpassword.h"
#include "money/denominations.h"
#include "platform/platform.h"

#include <QAction>
#include <QDir>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QUuid>
#include <QWindow>

#include <algorithm>
#include <set>

namespace quobel {

namespace {

// The suffix of the suggested name decides both the filter and the suffix added to a typed name: a
// name ending in .csv gives the CSV filter, one without a suffix gets "pdf". An empty result means
// that the user cancelled.
QString defaultFileName(QWidget* parent, const QString& caption, const QString& suggested)
{
    // The dialog adds the suffix itself, so that its question before overwriting names the
    // file that will really be written.
    const QString suffix = QFileInfo(suggested).suffix().toLower();
    QFileDialog dialog(parent, caption, suggested,
                       suffix == QLatin1String("csv") ? QStringLiteral("CSV-Dateien (*.csv)")
                                                      : QStringLiteral("PDF-Dateien (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix.isEmpty() ? QStringLiteral("pdf") : suffix);
    dialog.selectFile(suggested);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                 : QString();
}

void warn(QWidget* parent, const QString& text)
{
    showWarning(parent, QStringLiteral("Lernhilfe"), text);
}

constexpr int kShortestTeacherPassword = 6;
// How long closing waits for the last checks to reach the store before it tells of them.
constexpr int kCloseWaitMs = 1500;

// What the store says of a learner's kept checks.
struct HistoryAnswer {
    std::optional<std::vector<StoredCheck>> checks;
    bool existed = false;  // a name typed as new was kept already
    bool added = false;    // a name typed as new is kept now
};

// Asks for a new teacher's password, twice; empty when the teacher cancels.
QString askNewTeacherPassword(QWidget* parent)
{
    for (;;) {
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("newTeacherPassword"));
        dialog.setWindowTitle(QStringLiteral("Passwort der Lehrkraft festlegen"));
        auto* layout = new QFormLayout(&dialog);
        auto* intro = new QLabel(QStringLiteral("Das Passwort legt die Lehrkraft fest, nicht ein Kind: Die Übersicht der "
                                                "Klasse und die früheren Übungen eines anderen Kindes öffnen nur mit ihm. "
                                                "Es muss mindestens %1 Zeichen lang sein. (Eine Schule kann es auch für "
                                                "alle Computer festlegen; die Anleitung der Lernhilfe sagt, wie.)")
                                     .arg(kShortestTeacherPassword),
                                 &dialog);
        intro->setWordWrap(true);
        layout->addRow(intro);
        auto* first = new QLineEdit(&dialog);
        first->setObjectName(QStringLiteral("password"));
        first->setEchoMode(QLineEdit::Password);
        first->setAccessibleName(QStringLiteral("Neues Passwort"));
        auto* second = new QLineEdit(&dialog);
        second->setObjectName(QStringLiteral("repeated"));
        second->setEchoMode(QLineEdit::Password);
        second->setAccessibleName(QStringLiteral("Passwort wiederholen"));
        layout->addRow(QStringLiteral("&Passwort:"), first);
        layout->addRow(QStringLiteral("&Wiederholen:"), second);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addRow(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        first->setFocus();
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        if (first->text() != second->text())
            warn(parent, QStringLiteral("Die beiden Passwörter sind verschieden. Bitte noch einmal."));
        else if (first->text().size() < kShortestTeacherPassword)
            warn(parent, QStringLiteral("Das Passwort ist zu kurz: mindestens %1 Zeichen.").arg(kShortestTeacherPassword));
        else
            return first->text();
    }
}

// How a learner's checks are read into the standing: only the latest count, and a few more
// than the look-back, for the repeats among them.
constexpr std::size_t kStandingChecks = 2 * static_cast<std::size_t>(kLookBack);

// How long a read that failed waits before it is tried again.
constexpr int kReadRetryMs = 5000;
// How long the store waits at most for the first exercise on the screen before it opens.
constexpr int kStoreOpensAtLatestMs = 1000;

} // namespace

LearningAid::LearningAid(TrainerHost& host, const StoreLocation& location, const QString& journalFile)
    : QObject(&host.trainerWindow()), host_(host), trainerWindow_(host.trainerWindow())
{
    setObjectName(QStringLiteral("LernhilfeSteuerung"));
    clock = &QDateTime::currentDateTime;
    askFileName = &defaultFileName;
    worksheetSeed = [] { return static_cast<std::uint32_t>(platform().utcMillisecondsOfDay()); };

    secrets = desktopKeyring();
    // The modes' own generator, seeded like the trainer's, so that no two runs go alike.
    source_ = std::make_unique<PracticeSource>(static_cast<std::uint32_t>(platform().utcMillisecondsOfDay()) ^ 0x5bd1e995u);
    // Read once here; written beside the GUI's thread as they are chosen.
    modesByLearner_ = AidSettings().practiceModes();
    keeper_ = new StoreThread(location, journalFile, this, StoreThread::Start::WhenOpened);
    teacherSession_ = new TeacherSession(*keeper_, this);
    connect(keeper_, &StoreThread::problem, this, [this](const QString& message) {
        storeProblem_ = message;
        refreshWindow();
    });
    connect(keeper_, &StoreThread::allSaved, this, [this] {
        if (!storeProblem_.isEmpty()) {
            storeProblem_.clear();
            refreshWindow();
        }
    });

    // F2 is the aid's key in the trainer; Shift+F2 takes the keyboard across. Both are offered
    // in the trainer's context menus too.
    toggleAction_ = new QAction(this);
    toggleAction_->setObjectName(QStringLiteral("LernhilfeF2"));
    toggleAction_->setShortcut(QKeySequence(Qt::Key_F2));
    connect(toggleAction_, &QAction::triggered, this, &LearningAid::toggle);
    focusAction_ = new QAction(QStringLiteral("Tastatur zur Lernhilfe"), this);
    focusAction_->setObjectName(QStringLiteral("LernhilfeShiftF2"));
    focusAction_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2));
    connect(focusAction_, &QAction::triggered, this, &LearningAid::switchFocus);
    updateToggleText();
    host_.addAdditionCommand(toggleAction_);
    host_.addAdditionCommand(focusAction_);

    TrainerEvents* events = host_.trainerEvents();
    connect(events, &TrainerEvents::exerciseStarted, this, &LearningAid::exerciseStarted);
    connect(events, &TrainerEvents::handChanged, this, &LearningAid::refreshWindow);
    connect(events, &TrainerEvents::checkMade, this, &LearningAid::checkMade);
    // The store, with its database driver, opens once the first exercise is on the screen (from
    // the queue, after the paint that shows it), so that the start does not wait for it; at the
    // latest a moment later, for a trainer that shows none.
    connect(events, &TrainerEvents::exerciseStarted, keeper_,
            [keeper = keeper_] { QTimer::singleShot(0, keeper, &StoreThread::open); });
    QTimer::singleShot(kStoreOpensAtLatestMs, keeper_, &StoreThread::open);
    host_.addCloseGuard([aid = QPointer<LearningAid>(this)] { return !aid || aid->mayClose(); });

    // Reads wait in the background; what failed is read again once the store answers, or after
    // a while.
    readRetry_.setSingleShot(true);
    readRetry_.setInterval(kReadRetryMs);
    const auto readAgain = [this] {
        if (!readFailed_)
            return;
        readFailed_ = false;
        readRetry_.stop();
        refreshLearners();
        loadHistory();
        refreshTeacherHash();
    };
    connect(keeper_, &StoreThread::allSaved, this, readAgain);
    connect(&readRetry_, &QTimer::timeout, this, readAgain);
    // The learner chosen last on this computer practises on, once the store has said that it
    // still knows the name (a learner the teacher has deleted is not brought back); until then,
    // and without such a learner, "ohne Namen" with that record's day.
    lastChosen_ = lastChosenLearner();
    if (!lastChosen_.isEmpty())
        remembered_ = lastChosen_;
    // One writer for the settings, so that two choices in quick succession land in order.
    settingsWriter_.setMaxThreadCount(1);
    refreshLearners();
    loadHistory();
    refreshTeacherHash();
    setModes(modesByLearner_.value(learner_));
}

LearningAid::~LearningAid()
{
    // The learner chosen last is in the settings before the program ends.
    settingsWriter_.waitForDone();
}

bool LearningAid::waitForSaves(int ms)
{
    // The keeper says so from its thread, through the event loop: the window goes on painting
    // meanwhile. Keys and clicks wait until the trainer has decided whether it closes.
    keeper_->open();
    QEventLoop loop;
    QTimer late;
    late.setSingleShot(true);
    connect(&late, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(keeper_, &StoreThread::allSaved, &loop, &QEventLoop::quit);
    if (keeper_->waiting() <= 0)
        return true;
    late.start(ms);
    // With the program already quitting no loop runs: then the keeper is waited for here.
    if (loop.exec(QEventLoop::ExcludeUserInputEvents) != 0)
        return keeper_->waitUntilSaved(ms);
    return keeper_->waiting() <= 0;
}

bool LearningAid::mayClose()
{
    // Asked again while the first question still waits (the desktop closing the window
    // once more): the first one answers.
    if (closing_)
        return false;
    // A check made a moment ago is usually in the store by now; those that wait longer are
    // told of, once for as many as wait in the journal, and every time they would be lost.
    closing_ = true;
    const bool saved = waitForSaves(kCloseWaitMs);
    closing_ = false;
    if (saved)
        return true;
    const int waiting = keeper_->waiting();
    const QString where = QDir::toNativeSeparators(keeper_->journalFile());
    if (waiting <= 0 || (waiting == toldWaitingAtClose_ && !where.isEmpty()))
        return true;
    toldWaitingAtClose_ = waiting;
    const QString count = waiting == 1
                              ? QStringLiteral("Eine Übung ist noch nicht in der Übungsdatenbank.")
                              : QStringLiteral("%1 Übungen sind noch nicht in der Übungsdatenbank.").arg(waiting);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Lernhilfe"), QString(), QMessageBox::NoButton, &host_.trainerWindow());
    box.setObjectName(QStringLiteral("wartendeUebungen"));
    if (!where.isEmpty()) {
        box.setText(count + QStringLiteral(" Sie bleiben auf diesem Computer in „%1“ und werden beim nächsten Start "
                                           "von Quobel gespeichert.")
                                .arg(where));
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return true;
    }
    // Kept nowhere but in memory: the learner may keep the program open until the store is back.
    box.setIcon(QMessageBox::Warning);
    box.setText(count + QStringLiteral(" Sie können auf diesem Computer nicht aufbewahrt werden und gehen verloren, "
                                       "wenn Quobel jetzt endet."));
    QPushButton* stay = box.addButton(QStringLiteral("Nicht beenden"), QMessageBox::RejectRole);
    box.addButton(QStringLiteral("Trotzdem beenden"), QMessageBox::AcceptRole);
    box.setDefaultButton(stay);
    box.exec();
    if (box.clickedButton() == stay || !box.clickedButton())
        return false;
    return true;
}

LearningAidWindow* LearningAid::window() const
{
    return window_;
}

QWidget& LearningAid::trainerWindow() const
{
    // Kept from the start: the aid's windows ask for it while the trainer's window takes them
    // down with it, when the host itself is no longer there to ask.
    return trainerWindow_;
}

Announcer& LearningAid::announcer() const
{
    return host_.announcer();
}

void LearningAid::exerciseStarted()
{
    ++exerciseSerial_;
    exerciseLevel_ = host_.snapshot().level;
    // Made by the modes when the source made one since the exercise before; else by the
    // trainer's own generator.
    exerciseModes_ = source_->made() != sourceMade_ ? source_->lastModes() : PracticeModes{};
    sourceMade_ = source_->made();
    if (inTimedRound())
        roundClock_.restart();
    refreshWindow();
}

PracticeModes LearningAid::modes() const
{
    return source_->modes();
}

void LearningAid::setModes(PracticeModes modes)
{
    const bool changed = modes != source_->modes();
    source_->setModes(modes);
    // Without a mode the trainer's generator makes every exercise, untouched by the aid.
    host_.setExerciseSource(modes.any() ? source_.get() : nullptr);
    if (modesByLearner_.value(learner_) != modes) {
        modesByLearner_.insert(learner_, modes);
        settingsWriter_.start([learner = learner_, modes] { AidSettings().setPracticeModes(learner, modes); });
    }
    if (changed)
        emit practiceChanged();
}

const LearnerStanding& LearningAid::standing() const
{
    return source_->standing();
}

void LearningAid::updateStanding()
{
    std::vector<CheckRecord> latest;
    const std::size_t from = history_.size() > kStandingChecks ? history_.size() - kStandingChecks : 0;
    latest.reserve(history_.size() - from);
    for (std::size_t i = from; i < history_.size(); ++i)
        latest.push_back(history_[i].record);
    source_->setRecord(latest);
    emit practiceChanged();
}

void LearningAid::startTimedRound()
{
    roundId_ = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    round_ = TimedRound();
    roundClock_.start();
    emit practiceChanged();
}

std::vector<TimedAnswer> LearningAid::latestRound() const
{
    std::vector<CheckRecord> inOrder;
    for (const StoredCheck& c : history_)
        if (!c.record.round.empty())
            inOrder.push_back(c.record);
    auto rounds = finishedRoundAnswers(inOrder);
    return rounds.empty() ? std::vector<TimedAnswer>{} : std::move(rounds.back());
}

void LearningAid::checkMade(const CheckOutcome& outcome)
{
    // Taken now: the hand is emptied as soon as the check is over. The verdict is the one the
    // learner is told.
    const TrainerSnapshot now = snapshot();
    CheckRecord record;
    const QDateTime at = clock();
    record.secondsOfDay = at.time().msecsSinceStartOfDay() / 1000;
    record.level = now.level;
    record.due = now.due;
    record.given = now.given;
    record.inHand = now.inHand;
    record.pieces = now.pieces;
    record.verdict = outcome.verdict;
    record.difference = toCents(outcome.difference);
    // The trainer counts one result for each exercise: a further check of the same one (after a
    // right check answered "Nein") is kept as a repeat, so that the figures count it once.
    record.repeat = checkedExercise_ == exerciseSerial_;
    checkedExercise_ = exerciseSerial_;
    record.kinds = kindsOf(record.due, record.given);
    record.modes = exerciseModes_;
    std::optional<RoundSummary> finished;
    if (inTimedRound()) {
        // The time the first check of each exercise took; a repeat belongs to the round but
        // adds no answer.
        record.round = roundId_;
        record.answerMs = roundClock_.elapsed();
        if (!record.repeat) {
            round_.add({record.answerMs, record.verdict == Verdict::Right});
            if (round_.complete()) {
                finished = round_.summary();
                roundId_.clear();
            }
        }
    }
    ++checkSerial_;
    const StoredCheck kept{QUuid::createUuid().toString(QUuid::WithoutBraces), learner_, at, record};
    runChecks_.push_back(kept);
    history_.push_back(kept);
    records_.push_back(record);
    lastCheck_ = record;
    keeper_->save(kept);
    updateStanding();
    if (finished)
        host_.announcer().announce(QStringLiteral("Die Runde ist fertig. ") + QString::fromStdString(summaryText(*finished)));
    refreshWindow();
}

// window_ is a QPointer and reads as null before the first opening and after the window was
// deleted, so this can be called at any time.
void LearningAid::refreshWindow()
{
    // A closed window catches up when it is opened again.
    if (window_ && window_->isVisible())
        window_->scheduleRefresh();
}

TrainerSnapshot LearningAid::snapshot() const
{
    const TrainerView view = host_.snapshot();
    TrainerSnapshot s;
    s.due = toCents(view.due);
    s.given = toCents(view.given);
    s.inHand = toCents(view.inHand);
    s.level = exerciseLevel_;
    // A piece that is being carried counts as in the hand, as the trainer's hand total counts
    // it from the press on; at its drop it becomes the picture that lies there.
    std::vector<std::string> tags;
    for (const QString& tag : view.handTags)
        tags.push_back(tag.toStdString());
    if (!view.carriedTag.isEmpty())
        tags.push_back(view.carriedTag.toStdString());
    s.pieces = piecesOfNames(tags);
    return s;
}

QList<QRect> LearningAid::keepInSight() const
{
    return host_.snapshot().keepInSight;
}

void LearningAid::setLearner(const QString& name)
{
    takeLearner(name, false);
}

void LearningAid::takeLearner(const QString& name, bool asNew)
{
    const QString chosen = name == withoutNameText() ? QString() : name;
    remembered_.reset();
    ++learnerSerial_;
    if (chosen != learner_) {
        // The last check was another child's: its diagnosis is not theirs.
        lastCheck_.reset();
        checkedExercise_ = -1;
        previousLearner_ = learner_;
    }
    const bool another = chosen != learner_;
    learner_ = chosen;
    historyClosed_ = false;
    if (another && inTimedRound()) {
        // A round is one learner's: the next one starts their own.
        roundId_.clear();
        round_ = TimedRound();
    }
    setModes(modesByLearner_.value(chosen));
    // Chosen again at the next start on this computer; a settings file that cannot be written
    // only loses that. Written beside the GUI's thread: a home folder on a network share may
    // take its time.
    lastChosen_ = chosen;
    settingsWriter_.start([chosen] { AidSettings().setLastLearner(chosen); });
    if (!notice_.isEmpty())
        setNotice(QString());
    if (!chosen.isEmpty() && !names_.contains(chosen)) {
        names_ << chosen;
        emit learnersChanged();
    }
    // The record at once from this run's checks; the kept ones follow from the store.
    stored_.clear();
    showHistory();
    emit learnerChanged();
    loadHistory(asNew);
    refreshWindow();
}

bool LearningAid::chooseLearner(const QString& name, QWidget* parent)
{
    const QString chosen = name == withoutNameText() ? QString() : name;
    if (chosen == learner_)
        return true;
    if (!chosen.isEmpty() && !names_.contains(chosen)) {
        chooseNewLearner(chosen, parent);
        return chosen == learner_;
    }
    // Another child's earlier records open only with the teacher's password; "ohne Namen" and
    // the learner chosen last on this computer are free.
    if (!chosen.isEmpty() && chosen != lastChosen_ && !teacherAllows(chosen, parent))
        return false;
    setLearner(chosen);
    return true;
}

void LearningAid::chooseNewLearner(const QString& name, QWidget* parent)
{
    const QString typed = name.simplified();
    if (typed.isEmpty() || typed == learner_)
        return;
    if (typed.compare(withoutNameText(), Qt::CaseInsensitive) == 0) {
        warn(parent, QStringLiteral("Den Namen „%1“ gibt es schon: So heißen die Übungen ohne Namen. "
                                    "Bitte gib deinen eigenen Namen ein.")
                         .arg(withoutNameText()));
        return;
    }
    if (names_.contains(typed)) {
        chooseLearner(typed, parent);
        return;
    }
    // New as far as the names read last show; the store is asked before any earlier record of
    // that name opens (another computer may have kept it since).
    takeLearner(typed, true);
}

QString LearningAid::lastChosenLearner()
{
    return AidSettings().lastLearner();
}

void LearningAid::refreshLearners()
{
    keeper_->request(this, [](PracticeStore& store) { return store.learners(); },
                     [this](std::optional<QStringList> names) {
                         if (names) {
                             // "ohne Namen" is the box's first entry of its own.
                             names->removeAll(withoutNameText());
                             if (!learner_.isEmpty() && !names->contains(learner_))
                                 *names << learner_;
                             if (!namesRead_ || *names != names_) {
                                 namesRead_ = true;
                                 names_ = *names;
                                 emit learnersChanged();
                             }
                         } else {
                             readFailed();
                         }
                         if (remembered_)
                             chooseRemembered(names_, names.has_value());
                     });
}

void LearningAid::chooseRemembered(const QStringList& names, bool read)
{
    const QString name = *remembered_;
    remembered_.reset();
    // Someone has chosen in the meantime; or the store no longer knows the name.
    if (learnerSerial_ != 0 || (read && !names.contains(name)))
        return;
    setLearner(name);
    setNotice(QStringLiteral("Es übt %1, wie zuletzt an diesem Computer. Wer sonst übt, wählt bei „Wer übt?“ "
                             "den eigenen Namen.")
                  .arg(name));
    host_.announcer().announce(notice_);
}

void LearningAid::readFailed()
{
    readFailed_ = true;
    if (!readRetry_.isActive())
        readRetry_.start();
}

void LearningAid::setNotice(const QString& text)
{
    notice_ = text;
    emit noticeChanged();
}

void LearningAid::loadHistory(bool asNew)
{
    // A name typed as new that the store could not confirm then: what the store keeps under
    // it now may be another child's.
    if (historyClosed_ && !asNew)
        return;
    const int serial = learnerSerial_;
    const QString who = learner_;
    keeper_->request(
        this,
        [who, asNew](PracticeStore& store) {
            HistoryAnswer answer;
            if (asNew) {
                // Asked before any check of this run is written under the name, which would
                // keep it: a name kept now was kept before.
                const auto names = store.learners();
                if (!names)
                    return answer;
                if (names->contains(who)) {
                    answer.existed = true;
                    return answer;
                }
                answer.added = store.addLearner(who).ok();
            }
            answer.checks = store.checks(who);
            return answer;
        },
        [this, serial, asNew, who](HistoryAnswer answer) {
            if (serial != learnerSerial_)
                return;
            if (answer.existed) {
                // Kept by another computer since the names were read: the name is not new, and
                // its records stay closed.
                setLearner(previousLearner_);
                warn(window_, QStringLiteral("Den Namen „%1“ gibt es schon. Die Übungen unter diesem Namen öffnen "
                                             "nur mit dem Passwort der Lehrkraft: Wähle ihn bei „Wer übt?“.")
                                  .arg(who));
                refreshLearners();
                return;
            }
            if (!answer.checks) {
                readFailed();
                // A name typed as new that the store could not confirm: its kept records, if
                // it has any, are never read in this choice.
                historyClosed_ = asNew;
                return;
            }
            stored_ = std::move(*answer.checks);
            showHistory();
            emit recordRead();
            refreshWindow();
            if (answer.added)
                refreshLearners();
        });
}

void LearningAid::showHistory()
{
    // The kept checks, then this run's that the store does not have yet, oldest first.
    std::set<QString> kept;
    for (const StoredCheck& c : stored_)
        kept.insert(c.uid);
    history_ = stored_;
    for (const StoredCheck& c : runChecks_)
        if (c.learner == learner_ && !kept.count(c.uid))
            history_.push_back(c);
    std::stable_sort(history_.begin(), history_.end(),
                     [](const StoredCheck& a, const StoredCheck& b) { return a.at < b.at; });
    // The record shows what this learner did today, including earlier runs.
    const QDate today = clock().date();
    records_.clear();
    for (const StoredCheck& c : history_)
        if (c.at.date() == today) {
            CheckRecord r = c.record;
            r.secondsOfDay = c.at.time().msecsSinceStartOfDay() / 1000;
            records_.push_back(r);
        }
    updateStanding();
}

std::vector<WorksheetExercise> LearningAid::mistakeExercises(int count) const
{
    std::vector<WorksheetExercise> exercises;
    for (auto c = history_.rbegin(); c != history_.rend() && static_cast<int>(exercises.size()) < count; ++c) {
        if (c->record.verdict == Verdict::Right)
            continue;
        WorksheetExercise w;
        w.due = c->record.due;
        w.given = c->record.given;
        w.change = w.given - w.due;
        w.pieces = fewestPieces(w.change);
        w.level = c->record.level;
        exercises.push_back(w);
    }
    return exercises;
}

void LearningAid::refreshTeacherHash()
{
    keeper_->request(this, [](PracticeStore& store) { return store.teacherPasswordHash(); },
                     [this](std::optional<QString> hash) {
                         if (hash)
                             storedHash_ = hash;
                         else
                             readFailed();
                     });
}

std::optional<QString> LearningAid::teacherPasswordHash() const
{
    // An administrator's hash: a pupil cannot change that file, nor reset it by deleting the
    // database's.
    if (const QString admin = AidSettings().administratorsTeacherHash(); !admin.isEmpty())
        return admin;
    return storedHash_;
}

bool LearningAid::teacherAllows(const QString& name, QWidget* parent)
{
    const auto hash = teacherPasswordHash();
    const QString closed = QStringLiteral("Die Übungen von %1 öffnen nur mit dem Passwort der Lehrkraft.").arg(name);
    if (!hash) {
        refreshTeacherHash();
        warn(parent, closed + QStringLiteral(" Es kann gerade nicht geprüft werden, weil der Speicher der Übungen nicht "
                                             "antwortet. Bitte gleich noch einmal."));
        return false;
    }
    if (hash->isEmpty()) {
        warn(parent, closed + QStringLiteral(" Die Lehrkraft hat noch keines festgelegt (bei „Für Lehrkräfte …“). "
                                             "Bis dahin: einen neuen Namen oder „%1“.")
                                  .arg(withoutNameText()));
        return false;
    }
    bool ok = false;
    const QString password = QInputDialog::getText(parent, QStringLiteral("Passwort der Lehrkraft"),
                                                   closed + QStringLiteral("\nPasswort der Lehrkraft:"),
                                                   QLineEdit::Password, QString(), &ok);
    if (!ok)
        return false;
    if (!teacherPasswordMatches(password, *hash)) {
        warn(parent, QStringLiteral("Das Passwort stimmt nicht."));
        return false;
    }
    return true;
}

// windowHandle() can be null while the widget has no native window, so it is tested before
// isExposed() is called on it.
void LearningAid::toggle()
{
    // An aid that the trainer or another window has covered comes to the front; only one in
    // sight is closed.
    if (isOpen() && window_->windowHandle() && !window_->windowHandle()->isExposed()) {
        window_->raise();
        return;
    }
    if (isOpen())
        close();
    else
        open();
}

bool LearningAid::isOpen() const
{
    return window_ && window_->isVisible();
}

// The text follows isOpen() at the moment of the call, which is why open() and close() call this
// after the window was shown or hidden.
void LearningAid::updateToggleText()
{
    toggleAction_->setText(isOpen() ? QStringLiteral("Lernhilfe schließen") : QStringLiteral("Lernhilfe öffnen"));
}

void LearningAid::open()
{
    if (!window_)
        window_ = new LearningAidWindow(*this);
    if (!window_->isVisible()) {
        // Names another computer has added since, the learner's checks made elsewhere since,
        // and a password the teacher has set since, come in the background.
        refreshTeacherHash();
        refreshLearners();
        loadHistory();
        window_->showBesideTrainer();
    }
    updateToggleText();
}

void LearningAid::close()
{
    if (!isOpen())
        return;
    const bool hadFocus = window_->isActiveWindow();
    window_->hide();
    if (hadFocus)
        host_.trainerWindow().activateWindow();
    updateToggleText();
}

void LearningAid::switchFocus()
{
    if (isOpen() && window_->isActiveWindow()) {
        host_.trainerWindow().activateWindow();
        return;
    }
    open();
    window_->takeFocus();
}

void LearningAid::openOverview(QWidget* parent)
{
    // One question at a time, however often the button is pressed while the store answers.
    if (overviewAsked_)
        return;
    // An administrator's hash holds over the database's; the database's is read in the
    // background, and the question follows once it is there.
    if (const QString admin = AidSettings().administratorsTeacherHash(); !admin.isEmpty()) {
        openOverviewWith(parent, admin);
        return;
    }
    overviewAsked_ = true;
    const QPointer<QWidget> over(parent);
    keeper_->request(
        this,
        [](PracticeStore& store) {
            const auto hash = store.teacherPasswordHash();
            // A pupil's or a class login may not write the hash; the first use must not ask
            // for a password that cannot be kept.
            QString refusal;
            if (!hash)
                refusal = store.lastResult().message;
            else if (hash->isEmpty() && !store.changesLearners()) {
                const QString user = store.location().user;
                refusal = QStringLiteral("Für die Übersicht ist noch kein Passwort der Lehrkraft festgelegt, und mit "
                                         "der Anmeldung %1dieses Computers kann es nicht festgelegt werden. Die "
                                         "Verwaltung der Schule legt es für alle Computer fest (die Anleitung der "
                                         "Lernhilfe sagt, wie), oder eine Lehrkraft an einem Computer, dessen "
                                         "Lernhilfe mit ihrer eigenen Anmeldung läuft.")
                              .arg(user.isEmpty() ? QString() : QStringLiteral("„%1“ ").arg(user));
            }
            return std::make_pair(refusal.isEmpty() ? hash : std::nullopt, refusal);
        },
        [this, over](std::pair<std::optional<QString>, QString> answer) {
            overviewAsked_ = false;
            if (!answer.first) {
                warnWithServerSettings(over, answer.second, *secrets);
                return;
            }
            storedHash_ = answer.first;
            openOverviewWith(over, *answer.first);
        });
}

void LearningAid::openOverviewWith(QWidget* parent, const QString& hash)
{
    if (hash.isEmpty()) {
        // The first use sets the password; only its salted slow hash is kept.
        const QString password = askNewTeacherPassword(parent);
        if (password.isEmpty())
            return;
        const QString made = hashTeacherPassword(password);
        if (made.isEmpty()) {
            warn(parent, QStringLiteral("Das Passwort kann nicht gespeichert werden."));
            return;
        }
        const QPointer<QWidget> over(parent);
        keeper_->request(this, [made](PracticeStore& store) { return store.setTeacherPasswordHash(made); },
                         [this, over, made](StoreResult kept) {
                             if (!kept.ok()) {
                                 warnWithServerSettings(over, kept.message, *secrets);
                                 return;
                             }
                             storedHash_ = made;
                             showOverview(over);
                         });
        return;
    }
    bool ok = false;
    const QString password = QInputDialog::getText(parent, QStringLiteral("Für Lehrkräfte"),
                                                   QStringLiteral("Passwort der Lehrkraft:"), QLineEdit::Password,
                                                   QString(), &ok);
    if (!ok)
        return;
    if (!teacherPasswordMatches(password, hash)) {
        warn(parent, QStringLiteral("Das Passwort stimmt nicht."));
        return;
    }
    showOverview(parent);
}

void LearningAid::showOverview(QWidget* parent, bool signedIn)
{
    // On a class server the overview reads with the teacher's own login, asked for once the
    // keeper has said where the practice is.
    if (!overview_ && !signedIn) {
        const QPointer<QWidget> over(parent);
        teacherSession_->signIn(parent, *secrets, [this, over] { showOverview(over, true); });
        return;
    }
    if (!overview_) {
        StoreThread* teacher = teacherSession_->keeper();
        overview_ = new OverviewWindow(*this, teacher ? *teacher : *keeper_,
                                       window_ ? static_cast<QWidget*>(window_) : &host_.trainerWindow());
        teacherSession_->endWith(*overview_);
        // The teacher may have renamed, merged or deleted learners: the names are read again,
        // and a learner who is gone no longer practises here.
        connect(overview_, &QObject::destroyed, this, [this] {
            keeper_->request(this, [](PracticeStore& store) { return store.learners(); },
                             [this](std::optional<QStringList> names) {
                                 if (names && !learner_.isEmpty() && !names->contains(learner_))
                                     setLearner(QString());
                                 refreshLearners();
                                 loadHistory();
                             });
        });
    } else {
        overview_->reload();
    }
    overview_->show();
    overview_->raise();
    overview_->activateWindow();
}

OverviewWindow* LearningAid::overview() const
{
    return overview_;
}

LearningAid& attachLernhilfe(TrainerHost& host, const StoreLocation& location, const QString& journalFile)
{
    return *new LearningAid(host, location, journalFile);
}

StoreLocation configuredStoreLocation(SecretKeeper& secrets)
{
    // What an administrator set system-wide holds over the user's file.
    StoreLocation location = AidSettings().storeLocation();
    // Nothing in the keyring (or no keyring at all): libpq reads the password file.
    if (location.engine == StoreLocation::Engine::PostgreSQL)
        location.password = secrets.read(serverPasswordKey(location));
    return location;
}

std::optional<QString> configureStoreLocation(const StoreLocation& location, SecretKeeper& secrets)
{
    if (!AidSettings().setStoreLocation(location))
        return QStringLiteral("Die Einstellungen der Lernhilfe können nicht gespeichert werden.");
    // The password goes to the keyring only, and only when one was typed: an empty field keeps
    // the one stored. The settings are kept first, so that a desktop without a keyring loses
    // none of them.
    if (location.engine == StoreLocation::Engine::PostgreSQL && !location.password.isEmpty()) {
        QString error;
        if (!secrets.write(serverPasswordKey(location), location.password, &error))
            return QStringLiteral("Die Einstellungen sind gespeichert, das Passwort aber nicht. %1\n\nOhne Schlüsselbund "
                                  "liest Quobel das Passwort aus der Passwortdatei ~/.pgpass: eine Zeile "
                                  "„%2:%3:%4:%5:PASSWORT“, die nur du lesen darfst (chmod 600 ~/.pgpass). Oder die "
                                  "Verwaltung des Servers richtet einen Dienst in pg_service.conf oder ein "
                                  "Client-Zertifikat ein.")
                .arg(error, location.host.isEmpty() ? QStringLiteral("*") : location.host,
                     location.port > 0 ? QString::number(location.port) : QStringLiteral("*"),
                     location.database.isEmpty() ? QStringLiteral("*") : location.database,
                     location.user.isEmpty() ? QStringLiteral("*") : location.user);
    }
    return std::nullopt;
}

QString configuredJournalFile()
{
    // Beside the database; an older program's queue there (warteschlange.sqlite) is taken over.
    return QDir(dataFolder()).filePath(QStringLiteral("wartende-uebungen.journal"));
}

} // namespace quobel
