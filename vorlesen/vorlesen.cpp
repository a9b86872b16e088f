#include "vorlesen/vorlesen.h"
#include "exercise/amount.h"
#include "exercise/amountwords.h"
#include "vorlesen/screenreader.h"
#include "vorlesen/speechdoutput.h"
#include "vorlesen/vorlesensettings.h"

#include "app/trainerhost.h"
#include "components/announcer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace quobel {

namespace {

constexpr int kIconSize = 24;
constexpr int kNarrowIconSize = 15;
constexpr int kButtonHeight = 32;
constexpr int kNarrowButton = 21;
constexpr int kWideButton = 120;
const QString kQuietBesideScreenReader =
    QStringLiteral("Vorlesen bleibt still, solange ein Bildschirmleser vorliest.");

// A loudspeaker, drawn rather than loaded: the addition brings no pictures of its own into the
// trainer's assets. On, it sends out two sound waves; off, it is crossed out in red, so that
// the two states differ in shape and colour, not in a shade of grey.
QIcon speakerIcon(bool on)
{
    QPixmap pixmap(kIconSize * 2, kIconSize * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kIconSize / 16.0, kIconSize / 16.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    QPainterPath body;
    body.moveTo(1, 6);
    body.lineTo(4, 6);
    body.lineTo(8, 2);
    body.lineTo(8, 14);
    body.lineTo(4, 10);
    body.lineTo(1, 10);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    if (on) {
        p.setPen(QPen(QColor(0, 140, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(5.5, 5, 5, 6), -55 * 16, 110 * 16);
        p.drawArc(QRectF(5.5, 1.5, 9.5, 13), -55 * 16, 110 * 16);
    } else {
        p.setPen(QPen(QColor(210, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 5), QPointF(15, 11));
        p.drawLine(QPointF(15, 5), QPointF(10, 11));
    }
    return QIcon(pixmap);
}

} // namespace

Vorlesen::Vorlesen(TrainerHost& host, SpeechFactory makeSpeech, std::unique_ptr<ScreenReaderProbe> probe)
    : QObject(&host.trainerWindow()), host_(host), makeSpeech_(std::move(makeSpeech)), probe_(std::move(probe))
{
    setObjectName(QStringLiteral("Vorlesen"));
    action_ = new QAction(speakerIcon(false), QStringLiteral("Vorlesen"), this);
    action_->setObjectName(QStringLiteral("Vorlesen"));
    action_->setCheckable(true);
    action_->setShortcut(QKeySequence(Qt::Key_F3));
    // The key works in every window of the program, the learning aid's and the help's too.
    action_->setShortcutContext(Qt::ApplicationShortcut);
    action_->setToolTip(QStringLiteral("Vorlesen ein oder aus (Taste %1)").arg(keyText()));
    action_->setStatusTip(QStringLiteral("Liest die Übung, das Geld in der Hand und das Ergebnis jeder Prüfung "
                                         "laut vor; Taste %1")
                              .arg(keyText()));
    button_ = host_.addAdditionToolButton(action_);
    toolBar_ = button_->parentWidget();
    toolBar_->installEventFilter(this);
    showState();

    if (VorlesenSettings(host_).on()) {
        action_->setChecked(true);
        // The engine is made now, in the background, so that the first line is said at once.
        switched(true);
    }
    connect(action_, &QAction::toggled, this, &Vorlesen::showState);
    connect(action_, &QAction::triggered, this, [this](bool on) {
        // Only the user's choice is remembered, never a switch-off after a failure.
        VorlesenSettings(host_).setOn(on);
        switched(on);
        answerKey(on);
    });
    connect(&host_.announcer(), &Announcer::said, this, &Vorlesen::speak);
    connect(host_.trainerEvents(), &TrainerEvents::checkMade, this, [this](const CheckOutcome& outcome) {
        // The box's answers, as its buttons offer them: Enter presses the default button,
        // Escape the other.
        const QString keys = outcome.verdict == Verdict::Right
                                 ? QStringLiteral(" Ja mit der Eingabetaste, Nein mit Escape.")
                                 : QStringLiteral(" Weiter mit der Eingabetaste.");
        speak(outcome.message + keys);
    });
    connect(qApp, &QApplication::focusChanged, this, &Vorlesen::focusChanged);
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
Vorlesen::~Vorlesen() = default;

QString Vorlesen::keyText()
{
    return QStringLiteral("F3");
}

bool Vorlesen::isOn() const
{
    return action_->isChecked();
}

// trigger() flips the state, hence the comparison first. It runs the same path as a click, so the
// choice is also saved.
void Vorlesen::setOn(bool on)
{
    if (on != isOn())
        action_->trigger();
}

void Vorlesen::switched(bool on)
{
    // Switched off, the engine stays connected: it says that reading aloud is off, and
    // switched on again it speaks at once.
    if (!on || speech_)
        return;
    speech_ = makeSpeech_();
    connect(speech_.get(), &SpeechOutput::failed, this, &Vorlesen::speechFailed);
}

void Vorlesen::answerKey(bool on)
{
    if (screenReaderSpeaks()) {
        // Through the screen reader: a learner who pressed the key hears what it did.
        quietTold_ = on;
        host_.announcer().announce(on ? QStringLiteral("Vorlesen ist an. ") + kQuietBesideScreenReader
                                          : QStringLiteral("Vorlesen ist aus."));
        return;
    }
    if (!on) {
        sayOwn(QStringLiteral("Vorlesen ist aus."));
        return;
    }
    const TrainerView view = host_.snapshot();
    sayOwn(QStringLiteral("Vorlesen ist an. Der Kunde muss %1 zahlen und gibt dir %2.")
               .arg(QString::fromStdString(amountInWords(toCents(view.due), GrammaticalCase::Accusative)),
                    QString::fromStdString(amountInWords(toCents(view.given), GrammaticalCase::Accusative))));
}

bool Vorlesen::screenReaderSpeaks()
{
    const bool speaks = probe_ && probe_->screenReaderRunning();
    if (!speaks)
        quietTold_ = false;
    return speaks;
}

void Vorlesen::speak(const QString& line)
{
    if (!isOn() || !speech_ || line.isEmpty())
        return;
    if (screenReaderSpeaks()) {
        if (!quietTold_) {
            quietTold_ = true;
            host_.announcer().announce(kQuietBesideScreenReader);
        }
        return;
    }
    sayOwn(line);
}

void Vorlesen::sayOwn(const QString& line)
{
    if (!speech_)
        return;
    const QString text = QString::fromStdString(spokenText(line.toStdString()));
    speech_->say(text);
    emit spoken(text);
}

void Vorlesen::showState()
{
    const bool on = isOn();
    action_->setIcon(speakerIcon(on));
    if (!button_)
        return;
    // The whole free end of the toolbar, as high as the toolbar: 21 pixels wide beside "Hilfe"
    // in the window's own size, with the picture alone; wider in the maximised view, with the
    // state in words too.
    QWidget* toolBar = button_->parentWidget();
    const int left = button_->x();
    const int width = std::clamp(toolBar->width() - left - 1, kNarrowButton, kWideButton);
    button_->setGeometry(left, 1, width, std::max(kButtonHeight, toolBar->height() - 1));
    const bool words = width >= kWideButton;
    button_->setIconSize(words ? QSize(kIconSize, kIconSize) : QSize(kNarrowIconSize, kNarrowIconSize));
    // The button shows the action's icon text beside the picture where it has room.
    action_->setIconText(on ? QStringLiteral("Vorlesen: an") : QStringLiteral("Vorlesen: aus"));
    button_->setToolButtonStyle(words ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

bool Vorlesen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == toolBar_ && button_)
        showState();
    return QObject::eventFilter(watched, event);
}

void Vorlesen::focusChanged(QWidget* old, QWidget* now)
{
    // Moving between the buttons of a box says the button; the box itself was said as it
    // came, with its default button.
    auto* button = qobject_cast<QAbstractButton*>(now);
    if (!button || !old || old->window() != now->window() || !qobject_cast<QMessageBox*>(now->window()))
        return;
    speak(button->text().remove(QLatin1Char('&')));
}

void Vorlesen::speechFailed(const QString& reason)
{
    // The output that failed goes once its signal has returned; the trainer goes on silently.
    if (speech_)
        speech_.release()->deleteLater();
    action_->setChecked(false);
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Vorlesen"),
                                QStringLiteral("Vorlesen geht auf diesem Computer nicht.\n\n%1\n\nDas Programm "
                                               "arbeitet ohne Vorlesen weiter.")
                                    .arg(reason),
                                QMessageBox::NoButton, &host_.trainerWindow());
    box->setObjectName(QStringLiteral("VorlesenFehler"));
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Shown without a loop of its own: the failure may be reported in the middle of a pause.
    box->open();
}

Vorlesen& attachVorlesen(TrainerHost& host)
{
    return *new Vorlesen(
        host, [] { return std::make_unique<SpeechdOutput>(); },
        std::make_unique<AtSpiScreenReaderProbe>([&host] { return VorlesenSettings(host).namedScreenReaders(); }));
}

} // namespace quobel
