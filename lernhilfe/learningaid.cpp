#include "lernhilfe/learningaid.h"

#include "app/quobelp.h"
#include "lernhilfe/aidsettings.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/overviewwindow.h"
#include "lernhilfe/practicekeeper.h"
#include "lernhilfe/secrets.h"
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
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>
#include <QWindow>

namespace quobel {

namespace {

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

void warn(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Lernhilfe"), text, QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

constexpr int kShortestTeacherPassword = 6;
// How long closing waits for the last checks to reach the store before it tells of them.
constexpr int kCloseWaitMs = 1500;

// Asks for a new teacher's password, twice; empty when the teacher cancels.
QString askNewTeacherPassword(QWidget* parent)
{
    for (;;) {
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("newTeacherPassword"));
        dialog.setWindowTitle(QStringLiteral("Passwort der Lehrkraft festlegen"));
        auto* layout = new QFormLayout(&dialog);
        layout->addRow(new QLabel(QStringLiteral("Die Übersicht der Klasse öffnet nur mit diesem Passwort. Es muss "
                                                 "mindestens %1 Zeichen lang sein.")
                                      .arg(kShortestTeacherPassword),
                                  &dialog));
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

} // namespace

Pieces piecesOfTags(const QStringList& tags)
{
    Pieces pieces;
    for (const QString& tag : tags)
        if (const auto row = rowOfName(tag.toStdString()))
            ++pieces.count[*row];
    return pieces;
}

LearningAid::LearningAid(TMainForm& form, const StoreLocation& location, const QString& journalFile)
    : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("LernhilfeSteuerung"));
    clock = &QDateTime::currentDateTime;
    askFileName = &defaultFileName;
    worksheetSeed = [] { return static_cast<std::uint32_t>(platform().utcMillisecondsOfDay()); };

    secrets = desktopKeyring();
    keeper_ = new PracticeKeeper(location, journalFile, this);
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
    form_.installEventFilter(this);
    // Every run begins "ohne Namen": at a shared computer the next child is not taken for the last.
}

LearningAid::~LearningAid() = default;

bool LearningAid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &form_ || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    // A check made a moment ago is usually in the store by now; those that wait longer are
    // told of, once for as many as wait in the journal, and every time they would be lost.
    if (keeper_->waitUntilSaved(kCloseWaitMs))
        return QObject::eventFilter(watched, event);
    const int waiting = keeper_->waiting();
    const QString where = QDir::toNativeSeparators(keeper_->journalFile());
    if (waiting <= 0 || (waiting == toldWaitingAtClose_ && !where.isEmpty()))
        return QObject::eventFilter(watched, event);
    toldWaitingAtClose_ = waiting;
    const QString count = waiting == 1
                              ? QStringLiteral("Eine Übung ist noch nicht in der Übungsdatenbank.")
                              : QStringLiteral("%1 Übungen sind noch nicht in der Übungsdatenbank.").arg(waiting);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Lernhilfe"), QString(), QMessageBox::NoButton, &form_);
    box.setObjectName(QStringLiteral("wartendeUebungen"));
    if (!where.isEmpty()) {
        box.setText(count + QStringLiteral(" Sie bleiben auf diesem Computer in „%1“ und werden beim nächsten Start "
                                           "von Quobel gespeichert.")
                                .arg(where));
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return QObject::eventFilter(watched, event);
    }
    // Kept nowhere but in memory: the learner may keep the program open until the store is back.
    box.setIcon(QMessageBox::Warning);
    box.setText(count + QStringLiteral(" Sie können auf diesem Computer nicht aufbewahrt werden und gehen verloren, "
                                       "wenn Quobel jetzt endet."));
    QPushButton* stay = box.addButton(QStringLiteral("Nicht beenden"), QMessageBox::RejectRole);
    box.addButton(QStringLiteral("Trotzdem beenden"), QMessageBox::AcceptRole);
    box.setDefaultButton(stay);
    box.exec();
    if (box.clickedButton() == stay || !box.clickedButton()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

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

QList<QRect> LearningAid::keepInSight() const
{
    return form_.snapshot().keepInSight;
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

std::vector<WorksheetExercise> LearningAid::mistakeExercises(int count)
{
    const auto kept = keeper_->call([this](PracticeStore& store) { return store.checks(learner_); });
    std::vector<WorksheetExercise> exercises;
    if (!kept)
        return exercises;
    for (auto c = kept->rbegin(); c != kept->rend() && static_cast<int>(exercises.size()) < count; ++c) {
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

void LearningAid::openOverview(QWidget* parent)
{
    const auto hash = keeper_->call([](PracticeStore& store) { return store.teacherPasswordHash(); });
    if (!hash) {
        warnWithServerSettings(parent, keeper_->call([](PracticeStore& store) { return store.lastResult().message; }), *secrets);
        return;
    }
    if (hash->isEmpty()) {
        // The first use sets the password; only its salted slow hash is kept.
        const QString password = askNewTeacherPassword(parent);
        if (password.isEmpty())
            return;
        const QString made = hashTeacherPassword(password);
        const StoreResult kept = made.isEmpty() ? StoreResult{StoreProblem::Other, QStringLiteral("Das Passwort kann nicht gespeichert werden.")}
                                                : keeper_->call([&made](PracticeStore& store) { return store.setTeacherPasswordHash(made); });
        if (!kept.ok()) {
            warnWithServerSettings(parent, kept.message, *secrets);
            return;
        }
    } else {
        bool ok = false;
        const QString password = QInputDialog::getText(parent, QStringLiteral("Für Lehrkräfte"),
                                                       QStringLiteral("Passwort der Lehrkraft:"), QLineEdit::Password,
                                                       QString(), &ok);
        if (!ok)
            return;
        if (!teacherPasswordMatches(password, *hash)) {
            warn(parent, QStringLiteral("Das Passwort stimmt nicht."));
            return;
        }
    }
    // On a class server the overview reads with the teacher's own login.
    if (!overview_ && !signInTeacher(parent, *this))
        return;
    if (!overview_) {
        overview_ = new OverviewWindow(*this, window_ ? static_cast<QWidget*>(window_) : &form_);
        endTeacherSessionWith(*overview_, *this);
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

void attachLernhilfe(TMainForm& form, const StoreLocation& location, const QString& journalFile)
{
    if (!LearningAid::of(form))
        new LearningAid(form, location, journalFile);
}

StoreLocation configuredStoreLocation(SecretKeeper& secrets)
{
    // Read through aidSetting(): what an administrator set system-wide holds over the user's file.
    const auto text = [](const char* key) { return aidSetting(QLatin1String(key)).toString().trimmed(); };
    StoreLocation location;
    location.file = aidSetting(QStringLiteral("Speicher/Datei"), defaultDatabaseFile()).toString();
    if (text("Speicher/Art") == QLatin1String("PostgreSQL")) {
        location.engine = StoreLocation::Engine::PostgreSQL;
        location.host = text("Server/Rechner");
        location.service = text("Server/Dienst");
        // With a service, its own port counts unless one is set here.
        location.port = aidSetting(QStringLiteral("Server/Port"), location.service.isEmpty() ? 5432 : 0).toInt();
        location.database = text("Server/Datenbank");
        location.user = text("Server/Benutzer");
        location.sslMode = text("Server/SSL");
        location.rootCertificate = text("Server/Stammzertifikat");
        location.clientCertificate = text("Server/Zertifikat");
        location.clientKey = text("Server/Schluessel");
        location.passwordFile = text("Server/Passwortdatei");
        // Nothing in the keyring (or no keyring at all): libpq reads the password file.
        location.password = secrets.read(serverPasswordKey(location));
    }
    return location;
}

std::optional<QString> configureStoreLocation(const StoreLocation& location, SecretKeeper& secrets)
{
    QSettings settings = aidSettings();
    if (location.engine == StoreLocation::Engine::PostgreSQL) {
        settings.setValue(QStringLiteral("Speicher/Art"), QStringLiteral("PostgreSQL"));
        const auto keep = [&settings](const char* key, const QString& value) {
            if (value.isEmpty())
                settings.remove(QLatin1String(key));
            else
                settings.setValue(QLatin1String(key), value);
        };
        keep("Server/Rechner", location.host);
        if (location.port > 0)
            settings.setValue(QStringLiteral("Server/Port"), location.port);
        else
            settings.remove(QStringLiteral("Server/Port"));
        keep("Server/Datenbank", location.database);
        keep("Server/Benutzer", location.user);
        keep("Server/Dienst", location.service);
        keep("Server/SSL", location.sslMode);
        keep("Server/Stammzertifikat", location.rootCertificate);
        keep("Server/Zertifikat", location.clientCertificate);
        keep("Server/Schluessel", location.clientKey);
        keep("Server/Passwortdatei", location.passwordFile);
    } else {
        settings.setValue(QStringLiteral("Speicher/Art"), QStringLiteral("SQLite"));
    }
    settings.sync();
    if (settings.status() != QSettings::NoError)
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
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("wartende-uebungen.journal"));
}

} // namespace quobel
