#include "lernhilfe/learningaid.h"

#include "app/quobelp.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/practicekeeper.h"
#include "lernhilfe/secrets.h"
#include "money/denominations.h"
#include "platform/platform.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

namespace quobel {

namespace {

QString defaultFileName(QWidget* parent, const QString& caption, const QString& suggested)
{
    // The dialog adds ".pdf" itself, so that its question before overwriting names the file
    // that will really be written.
    QFileDialog dialog(parent, caption, suggested, QStringLiteral("PDF-Dateien (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                 : QString();
}

Verdict verdictOf(CheckVerdict verdict)
{
    switch (verdict) {
    case CheckVerdict::Right:
        return Verdict::Right;
    case CheckVerdict::TooMuch:
        return Verdict::TooMuch;
    case CheckVerdict::TooLittle:
        return Verdict::TooLittle;
    }
    return Verdict::Right;
}

QSettings aidSettings()
{
    return QSettings(QStringLiteral("Quobel"), QStringLiteral("Lernhilfe"));
}

} // namespace

Pieces piecesOfTags(const QStringList& tags)
{
    Pieces pieces;
    for (const QString& tag : tags)
        if (const auto row = rowOfPictureName(tag.toStdString()))
            ++pieces.count[*row];
    return pieces;
}

LearningAid::LearningAid(TMainForm& form, const StoreLocation& location, const QString& queueFile)
    : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("LernhilfeSteuerung"));
    clock = &QDateTime::currentDateTime;
    askFileName = &defaultFileName;
    worksheetSeed = [] { return static_cast<std::uint32_t>(platform().utcMillisecondsOfDay()); };

    keeper_ = new PracticeKeeper(location, queueFile, this);
    connect(keeper_, &PracticeKeeper::problem, this, [this](const QString& message) {
        storeProblem_ = message;
        refreshWindow();
    });
    connect(keeper_, &PracticeKeeper::allSaved, this, [this] {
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
    form_.addAdditionCommand(toggleAction_);
    form_.addAdditionCommand(focusAction_);

    TrainerEvents* events = form_.trainerEvents();
    connect(events, &TrainerEvents::exerciseStarted, this, &LearningAid::exerciseStarted);
    connect(events, &TrainerEvents::handChanged, this, &LearningAid::refreshWindow);
    connect(events, &TrainerEvents::checkMade, this, &LearningAid::checkMade);
    // Every run begins "ohne Namen": at a shared computer the next child is not taken for the last.
}

LearningAid::~LearningAid() = default;

LearningAid* LearningAid::of(const TMainForm& form)
{
    return form.findChild<LearningAid*>(QString(), Qt::FindDirectChildrenOnly);
}

LearningAidWindow* LearningAid::window() const
{
    return window_;
}

QWidget& LearningAid::trainerWindow() const
{
    return form_;
}

void LearningAid::exerciseStarted()
{
    ++exerciseSerial_;
    exerciseLevel_ = form_.snapshot().level;
    refreshWindow();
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
    record.verdict = verdictOf(outcome.verdict);
    record.difference = toCents(outcome.difference);
    records_.push_back(record);
    lastCheck_ = record;
    keeper_->save({QUuid::createUuid().toString(QUuid::WithoutBraces), learner_, at, record});
    refreshWindow();
}

void LearningAid::refreshWindow()
{
    // A closed window catches up when it is opened again.
    if (window_ && window_->isVisible())
        window_->scheduleRefresh();
}

TrainerSnapshot LearningAid::snapshot() const
{
    const TrainerView view = form_.snapshot();
    TrainerSnapshot s;
    s.due = toCents(view.due);
    s.given = toCents(view.given);
    s.inHand = toCents(view.inHand);
    s.level = exerciseLevel_;
    // A piece that is being carried counts as in the hand, as the trainer's hand total counts
    // it from the press on; at its drop it becomes the picture that lies there.
    QStringList tags = view.handTags;
    if (!view.carriedTag.isEmpty())
        tags << view.carriedTag;
    s.pieces = piecesOfTags(tags);
    return s;
}

void LearningAid::setLearner(const QString& name)
{
    const QString chosen = name == withoutNameText() ? QString() : name;
    if (!chosen.isEmpty())
        keeper_->call([&chosen](PracticeStore& store) { return store.addLearner(chosen); });
    learner_ = chosen;
    // The record shows what this learner did today, including earlier runs.
    const QDate today = clock().date();
    // Queued after every check handed over before, so those are among them.
    const auto kept = keeper_->call([this, today](PracticeStore& store) { return store.checks(learner_, today, today); });
    records_.clear();
    if (kept)
        for (const StoredCheck& c : *kept)
            records_.push_back(c.record);
    emit learnerChanged();
    refreshWindow();
}

QStringList LearningAid::knownLearners()
{
    const auto names = keeper_->call([](PracticeStore& store) { return store.learners(); });
    return names ? *names : QStringList();
}

void LearningAid::toggle()
{
    if (isOpen())
        close();
    else
        open();
}

bool LearningAid::isOpen() const
{
    return window_ && window_->isVisible();
}

void LearningAid::updateToggleText()
{
    toggleAction_->setText(isOpen() ? QStringLiteral("Lernhilfe schließen") : QStringLiteral("Lernhilfe öffnen"));
}

void LearningAid::open()
{
    if (!window_)
        window_ = new LearningAidWindow(*this);
    if (!window_->isVisible())
        window_->showBesideTrainer();
    updateToggleText();
}

void LearningAid::close()
{
    if (!isOpen())
        return;
    const bool hadFocus = window_->isActiveWindow();
    window_->hide();
    if (hadFocus)
        form_.activateWindow();
    updateToggleText();
}

void LearningAid::switchFocus()
{
    if (isOpen() && window_->isActiveWindow()) {
        form_.activateWindow();
        return;
    }
    open();
    window_->takeFocus();
}

void attachLernhilfe(TMainForm& form, const StoreLocation& location, const QString& queueFile)
{
    if (!LearningAid::of(form))
        new LearningAid(form, location, queueFile);
}

StoreLocation configuredStoreLocation()
{
    QSettings settings = aidSettings();
    StoreLocation location;
    location.file = settings.value(QStringLiteral("Speicher/Datei"), defaultDatabaseFile()).toString();
    if (settings.value(QStringLiteral("Speicher/Art")).toString() == QLatin1String("PostgreSQL")) {
        location.engine = StoreLocation::Engine::PostgreSQL;
        location.host = settings.value(QStringLiteral("Server/Rechner")).toString();
        location.port = settings.value(QStringLiteral("Server/Port"), 5432).toInt();
        location.database = settings.value(QStringLiteral("Server/Datenbank")).toString();
        location.user = settings.value(QStringLiteral("Server/Benutzer")).toString();
        location.password = desktopKeyring()->read(serverPasswordKey(location.user, location.host, location.database));
    }
    return location;
}

QString configuredQueueFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("warteschlange.sqlite"));
}

} // namespace quobel
