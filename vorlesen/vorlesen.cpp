/*
 * Turns the trainer's announced lines and check verdicts into speech. Both arrive in speak(),
 * which drops them while there is no speech output or a screen reader runs, and otherwise puts
 * amounts into words and hands the text on. The output exists only while reading aloud is on; the
 * checkable action holds the state the user sees. A trigger of the action saves the choice and
 * creates or removes the output, whereas setChecked() alone moves only the check mark, a
 * difference that start-up and failure handling rely on.
 */
#include "vorlesen/vorlesen.h"
#include "vorlesen/amountwords.h"
#include "vorlesen/qtspeech.h"
#include "vorlesen/screenreader.h"

#include "app/quobelp.h"
#include "app/trainerinterface.h"
#include "components/announcer.h"

#include <QAction>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>

#include <cmath>

namespace quobel {

namespace {

constexpr char kSettingsKey[] = "Vorlesen/an";

// The user's setting, under the program's name: ~/.config/Quobel/Quobel.conf.
bool remembered()
{
    return QSettings(QStringLiteral("Quobel"), QStringLiteral("Quobel")).value(QLatin1String(kSettingsKey), false).toBool();
}

void remember(bool on)
{
    QSettings(QStringLiteral("Quobel"), QStringLiteral("Quobel")).setValue(QLatin1String(kSettingsKey), on);
}
constexpr int kIconSize = 16;

// A loudspeaker with two sound waves, drawn rather than loaded: the addition brings no
// pictures of its own into the trainer's assets.
QIcon speakerIcon()
{
    // 32 by 32 device pixels at ratio 2, so the drawing below uses coordinates from 0 to 16.
    QPixmap pixmap(kIconSize * 2, kIconSize * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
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
    p.setPen(QPen(QColor(0, 0, 0), 1.5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree: from 50 degrees below the right-hand side,
    // 100 degrees upwards, which opens the wave evenly to the right.
    p.drawArc(QRectF(6, 5, 5, 6), -50 * 16, 100 * 16);
    p.drawArc(QRectF(6, 2, 9, 12), -50 * 16, 100 * 16);
    return QIcon(pixmap);
}

// Rounds because euros in binary fall just beside the cent: 0.29 * 100 gives 28.999..., which a
// plain cast would cut to 28.
long long centsOf(double euros)
{
    return std::llround(euros * 100);
}

} // namespace

Vorlesen::Vorlesen(TMainForm& form, SpeechFactory makeSpeech, std::unique_ptr<ScreenReaderProbe> probe)
    : QObject(&form), form_(form), makeSpeech_(std::move(makeSpeech)), probe_(std::move(probe))
{
    setObjectName(QStringLiteral("Vorlesen"));
    action_ = new QAction(speakerIcon(), QStringLiteral("Vorlesen"), this);
    action_->setObjectName(QStringLiteral("Vorlesen"));
    action_->setCheckable(true);
    action_->setShortcut(QKeySequence(Qt::Key_F3));
    // The key works in every window of the program, the learning aid's and the help's too.
    action_->setShortcutContext(Qt::ApplicationShortcut);
    action_->setToolTip(QStringLiteral("Vorlesen ein oder aus (Taste %1)").arg(keyText()));
    action_->setStatusTip(QStringLiteral("Liest die Übung, das Geld in der Hand und das Ergebnis jeder Prüfung "
                                         "laut vor; Taste %1")
                              .arg(keyText()));
    button_ = form.addAdditionToolButton(action_);

    // setChecked() does not emit triggered, so switched() is called directly; a start with reading
    // aloud on neither writes the setting again nor speaks the greeting.
    if (remembered()) {
        action_->setChecked(true);
        switched(true);
    }
    connect(action_, &QAction::triggered, this, [this](bool on) {
        // Only the user's choice is remembered, never a switch-off after a failure.
        remember(on);
        // Must come before speak(), which drops its line while speech_ is empty.
        switched(on);
        if (on) {
            // Lines announced while speech was off are lost, so the amounts come from the current
            // state: 3.45 due becomes 345 cents, then "drei Euro fünfundvierzig".
            const TrainerView view = form_.snapshot();
            speak(QStringLiteral("Vorlesen ist an. Der Kunde muss %1 zahlen und gibt dir %2.")
                      .arg(QString::fromStdString(amountInWords(centsOf(view.due))),
                           QString::fromStdString(amountInWords(centsOf(view.given)))));
        }
    });
    connect(&Announcer::of(&form_), &Announcer::said, this, &Vorlesen::speak);
    connect(form_.trainerEvents(), &TrainerEvents::checkMade, this,
            [this](const CheckOutcome& outcome) { speak(outcome.message); });
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
Vorlesen::~Vorlesen() = default;

Vorlesen* Vorlesen::of(const TMainForm& form)
{
    return form.findChild<Vorlesen*>(QString(), Qt::FindDirectChildrenOnly);
}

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
    if (!on) {
        if (speech_)
            speech_->stop();
        // Destroying a QtSpeechOutput can hold the window for up to two seconds while its thread
        // ends.
        speech_.reset();
        return;
    }
    if (speech_)
        return;
    speech_ = makeSpeech_();
    // Connected only after the factory returns. QtSpeechOutput reports failures from its own
    // thread through the event loop, so none is missed in between.
    connect(speech_.get(), &SpeechOutput::failed, this, &Vorlesen::speechFailed);
}

void Vorlesen::speak(const QString& line)
{
    if (!speech_ || line.isEmpty())
        return;
    // Asked after the cheaper tests, since the probe may block on D-Bus. A line dropped here is
    // not kept for later.
    if (probe_ && probe_->screenReaderRunning())
        return;
    const QString text = QString::fromStdString(spokenText(line.toStdString()));
    speech_->say(text);
    emit spoken(text);
}

void Vorlesen::speechFailed(const QString& reason)
{
    // The output that failed goes once its signal has returned; the trainer goes on silently.
    if (speech_)
        speech_.release()->deleteLater();
    // Emits no triggered, so the stored setting stays on and the next start tries again. With
    // speech_ empty, switching on by hand also makes a new output.
    action_->setChecked(false);
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Vorlesen"),
                                QStringLiteral("Vorlesen geht auf diesem Computer nicht.\n\n%1\n\nDas Programm "
                                               "arbeitet ohne Vorlesen weiter.")
                                    .arg(reason),
                                QMessageBox::NoButton, &form_);
    box->setObjectName(QStringLiteral("VorlesenFehler"));
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Shown without a loop of its own: the failure may be reported in the middle of a pause.
    box->open();
}

void attachVorlesen(TMainForm& form)
{
    // A second instance would connect to the same signals and say each line twice.
    if (Vorlesen::of(form))
        return;
    // Owned by the form, its QObject parent. The factory runs at each switch-on, not here, unless
    // the remembered setting is on.
    new Vorlesen(
        form, [] { return std::make_unique<QtSpeechOutput>(); }, std::make_unique<AtSpiScreenReaderProbe>());
}

} // namespace quobel
