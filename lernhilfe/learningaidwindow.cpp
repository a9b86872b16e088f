#include "lernhilfe/learningaidwindow.h"

#include "components/accessibility.h"
#include "components/announcer.h"
#include "components/keyboardaccess.h"
#include "components/onscreen.h"
#include "components/pushbutton.h"
#include "components/qtext.h"
#include "lernhilfe/aidplacement.h"
#include "lernhilfe/aidwidgets.h"
#include "lernhilfe/checkpanel.h"
#include "lernhilfe/countingpanel.h"
#include "lernhilfe/handpanel.h"
#include "lernhilfe/learnerpanel.h"
#include "lernhilfe/practicepanel.h"
#include "lernhilfe/recordpanel.h"
#include "lernhilfe/worksheetpanel.h"
#include "money/denominations.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QHideEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quobel {

namespace {

constexpr int kWidth = 560;
constexpr int kSmallestWidth = 300;
constexpr int kSmallestHeight = 200;
constexpr int kHeight = 760;
// Long enough for a platform that activates every window it shows; far too short for a user
// to have switched windows on purpose.
constexpr int kUnaskedActivationMs = 500;

constexpr const char* kTabOrder[] = {
    "learnerBox",     "newLearnerButton", "compareButton",       "nextStepButton",      "handList",
    "countingSteps",  "showMoneyButton",  "recordTable",         "saveRecordButton",    "worksheetCount",
    "worksheetLevel", "largePrint",       "worksheetSource",     "saveWorksheetButton", "savePlayMoneyButton",
    "teacherButton",
};

// A key as it is printed on a German keyboard: "Strg+E", "Umschalt+F2".
QString germanKeyText(const QKeySequence& key)
{
    QString text = key.toString(QKeySequence::PortableText);
    text.replace(QLatin1String("Ctrl+"), QLatin1String("Strg+"));
    text.replace(QLatin1String("Shift+"), QLatin1String("Umschalt+"));
    return text;
}

} // namespace

LearningAidWindow::LearningAidWindow(LearningAid& aid) : QWidget(&aid.trainerWindow(), Qt::Window), aid_(aid)
{
    setObjectName(QStringLiteral("Lernhilfe"));
    setWindowTitle(QStringLiteral("Lernhilfe"));
    describe(this, QStringLiteral("Lernhilfe"),
             QStringLiteral("Zählt das Geld in der Hand, zeigt das Hochzählen und erklärt die letzte Prüfung"));
    // Opening the aid must not take the keyboard from the trainer.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Its placement keeps it on the screen, beside the trainer or clear of its money.
    placesItself(this);
    resize(kWidth, kHeight);
    followTimer_.setSingleShot(true);
    followTimer_.setInterval(50);
    connect(&followTimer_, &QTimer::timeout, this, &LearningAidWindow::followTrainer);
    aid_.trainerWindow().installEventFilter(this);

    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(0);
    connect(&refreshTimer_, &QTimer::timeout, this, &LearningAidWindow::refresh);

    // Everything scrolls where the screen leaves the aid less room than it would like.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Narrower than its contents (the two columns of the hand) it scrolls sideways too, rather
    // than cut them off.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    describe(scroll, QStringLiteral("Lernhilfe"), QStringLiteral("Alles, was die Lernhilfe zeigt"));
    outer->addWidget(scroll);
    content_ = new QWidget(scroll);
    auto* content = content_;
    content->setObjectName(QStringLiteral("content"));
    scroll->setWidget(content);
    // Wherever the focus goes inside the aid (Tab, a key, the aid coming up with its focus on
    // "Vergleichen"), the part with the focus and its frame are scrolled into sight.
    connect(qApp, &QApplication::focusChanged, scroll, [scroll, content](QWidget*, QWidget* now) {
        if (now && now != content && content->isAncestorOf(now))
            scroll->ensureWidgetVisible(now, kFocusFrameWidth + 6, kFocusFrameWidth + 6);
    });
    auto* layout = new QVBoxLayout(content);

    // 0. Who practises.
    learnerPanel_ = new LearnerPanel(aid_, this);
    layout->addWidget(learnerPanel_);
    const auto recordAnew = [this] {
        recordPanel_->anew();
        scheduleRefresh();
    };
    connect(&aid_, &LearningAid::learnerChanged, this, [this, recordAnew] {
        learnerPanel_->fillLearners();
        recordAnew();
    });
    connect(&aid_, &LearningAid::recordRead, this, recordAnew);
    connect(&aid_, &LearningAid::noticeChanged, this, [this] { status_->setText(aid_.notice()); });

    exerciseLabel_ = makeLabel(this, "exerciseLabel", QStringLiteral("Übung"));
    layout->addWidget(exerciseLabel_);

    // 1. The hand, counted.
    handPanel_ = new HandPanel(aid_, icons_, this);
    connect(handPanel_, &HandPanel::compareToggled, this, &LearningAidWindow::refresh);
    layout->addWidget(handPanel_, 3);

    // 2. Counting up.
    countingPanel_ = new CountingPanel(aid_, icons_, this);
    connect(countingPanel_, &CountingPanel::stepTaken, this, &LearningAidWindow::refresh);
    layout->addWidget(countingPanel_, 3);

    // 3. After a check.
    checkPanel_ = new CheckPanel(aid_, icons_, this);
    connect(checkPanel_, &CheckPanel::moneyToggled, this, &LearningAidWindow::refresh);
    layout->addWidget(checkPanel_);

    // 4. The record.
    recordPanel_ = new RecordPanel(aid_, this);
    layout->addWidget(recordPanel_, 3);

    // 5. Worksheets.
    worksheetPanel_ = new WorksheetPanel(aid_, this);
    layout->addWidget(worksheetPanel_);

    teacherButton_ = makeButton(this, "teacherButton", QStringLiteral("Für Lehrkräfte …"),
                                QStringLiteral("Die Übersicht der Klasse, nur mit dem Passwort der Lehrkraft"));
    connect(teacherButton_, &QPushButton::clicked, this, [this] { aid_.openOverview(this); });
    layout->addWidget(teacherButton_);
    // The practice modes and the timed round, below all that was there before them.
    practicePanel_ = new PracticePanel(aid_, this);
    layout->addWidget(practicePanel_);

    status_ = makeLabel(this, "status", QStringLiteral("Meldung"));
    recordPanel_->setStatusLine(status_);
    worksheetPanel_->setStatusLine(status_);
    status_->setText(aid_.notice());
    layout->addWidget(status_);
    layout->addWidget(practicePanel_->lines());

    // F2 closes the aid as it opened it; Shift+F2 goes back to the trainer.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, &aid_, &LearningAid::close);
    auto* shiftF2 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2), this);
    connect(shiftF2, &QShortcut::activated, &aid_, &LearningAid::switchFocus);
    answerTrainerKeys();

    // The keyboard goes across the panels: the buttons of the hand and of the counting before
    // their lists, and in reading order "Zeig mir das richtige Geld" after the counting, before
    // the record. The panels' controls are known here by their names, as a user's tool knows them.
    QWidget* before = nullptr;
    for (const char* name : kTabOrder) {
        auto* next = findChild<QWidget*>(QLatin1String(name));
        Q_ASSERT_X(next, "LearningAidWindow", name);
        if (before && next)
            setTabOrder(before, next);
        before = next;
    }
    practicePanel_->takeTabOrder(teacherButton_, nullptr);
}

int LearningAidWindow::preferredWidth() const
{
    // As wide as its widest row beside the scroll bar, so that it scrolls sideways only where
    // the screen leaves it less.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return std::max(kWidth, content_->minimumSizeHint().width() + bar + 2);
}

// The height without the frame. The constant is a floor: a content hint of 600 gives 760, a hint
// of 900 gives 900.
int LearningAidWindow::preferredHeight() const
{
    // All of it without scrolling, where the screen has room.
    return std::max(kHeight, content_->sizeHint().height());
}

void LearningAidWindow::placeBesideTrainer()
{
    const QWidget& form = aid_.trainerWindow();
    const QRect trainer = form.frameGeometry();
    const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : trainer;
    // Before this window was first shown its frame is not known; the trainer's is a fair guess.
    const QSize frame = frameSize_.isValid() ? frameSize_ : trainer.size() - form.size();
    std::vector<ScreenRect> keep;
    // The trainer's title bar before all: its close button, and where the learner takes it to
    // move or maximise it.
    const int titleHeight = form.geometry().top() - trainer.top();
    if (titleHeight > 0)
        keep.push_back({trainer.x(), trainer.y(), trainer.width(), titleHeight});
    for (const QRect& r : aid_.keepInSight())
        keep.push_back({r.x(), r.y(), r.width(), r.height()});
    const ScreenRect at = placeClearOf({trainer.x(), trainer.y(), trainer.width(), trainer.height()},
                                       {area.x(), area.y(), area.width(), area.height()}, keep,
                                       {kSmallestWidth + frame.width(), kSmallestHeight + frame.height()},
                                       {preferredWidth() + frame.width(), preferredHeight() + frame.height()});
    resize(at.width - frame.width(), at.height - frame.height());
    move(at.left, at.top);
    placedFor_ = trainer;
}

void LearningAidWindow::answerTrainerKeys()
{
    // The trainer's own keys ("Neue Übung", "Einstellung", "Hilfe") work in the trainer's window;
    // the aid never changes the trainer. Pressed here they say where they work, not nothing.
    // F2 and Shift+F2 have their own meaning here, the pieces' keys work everywhere.
    const QList<QKeySequence> own{QKeySequence(Qt::Key_F2), QKeySequence(Qt::SHIFT | Qt::Key_F2)};
    for (QAction* action : aid_.trainerWindow().actions()) {
        const QKeySequence key = action->shortcut();
        if (key.isEmpty() || action->shortcutContext() != Qt::WindowShortcut || own.contains(key))
            continue;
        auto* shortcut = new QShortcut(key, this);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, [this, action, key] {
            aid_.announcer().announce(QStringLiteral("%1, „%2“, geht nur im Trainer. Umschalt+F2 bringt die Tastatur dorthin.")
                                             .arg(germanKeyText(key), action->text().remove(QLatin1Char('&'))));
        });
    }
}

QString LearningAidWindow::openedLine()
{
    if (!std::exchange(openedToBeSaid_, false) || !isVisible())
        return QString();
    // Where the keyboard stayed, by the name a screen reader knows the control by.
    const QWidget* focus = aid_.trainerWindow().isActiveWindow() ? QApplication::focusWidget() : nullptr;
    const QString at = focus && !focus->accessibleName().isEmpty()
                           ? QStringLiteral(" bei „%1“").arg(focus->accessibleName())
                           : QString();
    return QStringLiteral("Die Lernhilfe ist offen. Die Tastatur bleibt im Trainer%1; Umschalt+F2 bringt sie in die Lernhilfe.").arg(at);
}

void LearningAidWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    openedToBeSaid_ = false;
    // Closed by F2 or Escape; not when the trainer goes and takes it along.
    if (!event->spontaneous() && aid_.trainerWindow().isVisible() && !QCoreApplication::closingDown())
        aid_.announcer().announce(QStringLiteral("Die Lernhilfe ist geschlossen."));
}

void LearningAidWindow::showBesideTrainer()
{
    // Said with whatever else is said now, unless the keyboard came along (Shift+F2): then the
    // screen reader says the window and the control that has the keyboard itself.
    openedToBeSaid_ = true;
    aid_.announcer().announceAfter(this, [this] { return openedLine(); });
    // The first time, and whenever the trainer has moved since; otherwise where the user left it.
    if (placedFor_ != aid_.trainerWindow().frameGeometry())
        placeBesideTrainer();
    refresh();
    // Some platforms activate every window they show, whatever it asks for.
    if (aid_.trainerWindow().isActiveWindow())
        returnActivation_.setRemainingTime(kUnaskedActivationMs);
    show();
    raise();
}

// While hidden nothing is moved and placedFor_ stays old, so the next showBesideTrainer() notices
// the difference and places the window then. A trainer that ends where it began causes no move
// either.
void LearningAidWindow::followTrainer()
{
    if (!isVisible() || placedFor_ == aid_.trainerWindow().frameGeometry())
        return;
    placeBesideTrainer();
    // A maximised trainer must not hide the aid that stands over it.
    raise();
}

// Only watches: the event always goes on to the base class, so the trainer's own handling is not
// held up.
bool LearningAidWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &aid_.trainerWindow()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::Show:
            // After the window manager has finished: a maximise moves and resizes in steps.
            followTimer_.start();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Learns two things from events before the base class handles them: how large the frame is, and
// whether an activation was unasked for.
bool LearningAidWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        // The difference between outer and inner size is the frame. It is stored once the window
        // is visible, because before that the window system may not have reported it; a negative
        // difference is dropped.
        const QSize frame = frameGeometry().size() - size();
        if (isVisible() && frame.width() >= 0 && frame.height() >= 0)
            frameSize_ = frame;
    }
    if (event->type() == QEvent::WindowActivate && !returnActivation_.hasExpired()) {
        // A default QDeadlineTimer has already expired. Clearing it before activateWindow() means
        // one activation is returned per showing, and a click by the user right after it keeps the
        // focus here.
        returnActivation_ = QDeadlineTimer();
        // The trainer gets its own focus widget back with the activation.
        aid_.trainerWindow().activateWindow();
    }
    return QWidget::event(event);
}

void LearningAidWindow::takeFocus()
{
    openedToBeSaid_ = false;
    returnActivation_ = QDeadlineTimer();
    raise();
    activateWindow();
    handPanel_->focusCompare();
}

void LearningAidWindow::scheduleRefresh()
{
    // The comparison is said with the change that asks for this refresh, not a moment after
    // it: a line of its own would cut short what the trainer says of the piece.
    if (handPanel_->comparing() && isVisible())
        handPanel_->sayComparison();
    if (!refreshTimer_.isActive())
        refreshTimer_.start();
}

// Brings the contents up to date by whatever way the window came to be shown.
void LearningAidWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleRefresh();
}

// Escape arrives here when the focused child has not used it, as an open drop-down list would.
// With a modifier held it goes on to the base class.
void LearningAidWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        aid_.close();
        return;
    }
    QWidget::keyPressEvent(event);
}


void LearningAidWindow::refresh()
{
    refreshTimer_.stop();
    if (exerciseSerial_ != aid_.exerciseSerial()) {
        // A new exercise: the aid starts again without giving anything away.
        exerciseSerial_ = aid_.exerciseSerial();
        countingPanel_->newExercise();
        handPanel_->newExercise(exerciseSerial_);
    }
    const TrainerSnapshot s = aid_.snapshot();
    setLine(exerciseLabel_, QStringLiteral("Der Kunde muss %1 zahlen und gibt dir %2.")
                               .arg(toQString(centsText(s.due)), toQString(centsText(s.given))));
    handPanel_->refresh(s);
    countingPanel_->refresh(s);
    checkPanel_->refresh();
    recordPanel_->refresh();
    // A store problem stands in the status line while it lasts, and leaves it once it has
    // cleared (unless something else has been said there since).
    if (const QString& problem = aid_.storeProblem(); !problem.isEmpty()) {
        status_->setText(problem);
        // Said once as it comes, after whatever else is said then, and only while it lasts.
        if (problem != problemShown_)
            aid_.announcer().announceAfter(this, [this, problem] {
                return aid_.storeProblem() == problem ? problem : QString();
            });
        problemShown_ = problem;
    } else if (!problemShown_.isEmpty()) {
        if (status_->text() == problemShown_)
            status_->setText(aid_.notice());
        problemShown_.clear();
    }
}

} // namespace quobel
