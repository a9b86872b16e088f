// Carrying a piece and dropping it into the hand.

#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "components/accessibility.h"
#include "money/denominations.h"
#include "money/droprules.h"
#include "money/pointer.h"
#include "platform/platform.h"
#include "platform/trackedpointer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

using quobel::trainer;

void TMainForm::GeldschieberMouseDown(ImageControl* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    const QPoint p = quobel::platform().cursorPos();
    trainer.StartX = p.x();
    trainer.StartY = p.y();
    // Screen position minus client position: following subtracts it again, so the two
    // origins cancel and the piece keeps its place under the pointer.
    trainer.GriffX = p.x() - Sender->x();
    trainer.GriffY = p.y() - Sender->y();
    trainer.SchiebenAktiv = true;
    // Called for the tray picture that was pressed: the carried copy takes its piece's name.
    if (const auto row = quobel::rowOfTrayPicture(Sender->objectName().toStdString()))
        quobel::describeCarriedPiece(Geldschieber, &quobel::Geldstuecke[*row]);
}

void TMainForm::GeldschieberMouseMove(ImageControl* Sender, Qt::KeyboardModifiers, int, int)
{
    // A move with no button held after the press of a carry: its release went elsewhere.
    if (carriedRow_ && !(QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton))) {
        endPressWithoutRelease();
        return;
    }
    trainer.SchieberBewegt = true;
    if (!trainer.SchiebenAktiv)
        return;
    const QPoint p = quobel::platform().cursorPos();
    Sender->setBounds(p.x() - trainer.GriffX, p.y() - trainer.GriffY, Sender->width(), Sender->height());
}

void TMainForm::GeldschieberMouseUp(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    // From here the piece is on its way into the hand: nothing is carried any more.
    releaseCarriedCopy();
    const std::optional<std::size_t> row = carriedRow_;
    carriedRow_.reset();
    const int carry = carrySerial_;

    // Until its last step the drop is under way: the learner's commands wait for it, and a
    // click that follows at the place the drop put the pointer is meant for the tray.
    const QPoint released = quobel::platform().cursorPos();
    // A quick hand may already be on its way to the next piece, its moves not yet taken. The
    // rules then work on the pointer as it was let go, without moving the real one: moved,
    // it would be taken from under the hand. Where the pointer stands because the program put
    // it there (a click that followed the drop around this one), the hand has not moved.
    const QPoint now = quobel::platform().pointerNow();
    const bool handMovedOn = now != released && !(dropWatch_ && dropWatch_->stillAt(now));
    quobel::PointerWatch watch(released, now);
    const DropUnderway underway(*this, watch, row);
    QPoint rulesPointer = released;
    const auto readPointer = [&]() -> quobel::ScreenPoint {
        if (!handMovedOn)
            return quobel::readPointer();
        return {rulesPointer.x(), rulesPointer.y()};
    };
    const auto setPointer = [&](quobel::ScreenPoint p) {
        if (!handMovedOn)
            quobel::setPointer(p);
        else
            rulesPointer = quobel::reachablePoint(QPoint(p.x, p.y), quobel::desktopArea());
    };

    quobel::DropSituation situation;
    situation.istSchein = trainer.IstSchein;
    situation.griffY = trainer.GriffY;
    situation.schieberLeft = Geldschieber->x();
    situation.hand = quobel::handBounds(*Hand);
    situation.frameLeft = mapToGlobal(QPoint(0, 0)).x() - frameGeometry().x();
    situation.windowTop = frameGeometry().y();
    quobel::applyDropRules(situation, trainer.random, readPointer, setPointer);

    Geldschieber->hide();
    quobel::describeCarriedPiece(Geldschieber, nullptr);
    const quobel::ScreenPoint p = readPointer();
    trainer.AblageX = p.x - trainer.GriffX;
    trainer.AblageY = p.y - trainer.GriffY - Hand->y();
    NeuesImage(trainer.AblageX, trainer.AblageY);
    // A piece taken from the tray in the short pause is being carried now; its carry goes on.
    if (carry != carrySerial_)
        return;
    trainer.SchiebenAktiv = false;
    trainer.SchieberBewegt = false;

    // The new picture is complete before this pause: whatever runs in it finds the hand in order.
    MachPause1->Pause(100);
    // Nor is the pointer pulled away from a piece taken from the tray in this pause, nor from
    // where the learner's hand has moved it since the release: the jump back helps only a
    // hand that waits for it.
    if (carry == carrySerial_ && !handMovedOn && watch.stillAt(quobel::platform().pointerNow()))
        quobel::platform().setCursorPos(QPoint(trainer.StartX, trainer.StartY));
}

TMainForm::DropUnderway::DropUnderway(TMainForm& form, quobel::PointerWatch& watch, std::optional<std::size_t> row)
    : form_(form), outerWatch_(form.dropWatch_), outerRow_(form.droppingRow_)
{
    ++form_.dropsUnderway_;
    form_.dropWatch_ = &watch;
    form_.droppingRow_ = row;
}

TMainForm::DropUnderway::~DropUnderway()
{
    form_.dropWatch_ = outerWatch_;
    form_.droppingRow_ = outerRow_;
    if (--form_.dropsUnderway_ > 0 || form_.afterDrop_.empty())
        return;
    // Run once the drop's handler has returned, from the event loop, each through the gate
    // again: the learner may have taken the next piece in the meantime.
    QTimer::singleShot(0, &form_, [f = &form_] {
        const std::vector<Waiting> waiting = std::exchange(f->afterDrop_, {});
        for (const Waiting& next : waiting) {
            // One of them may have begun another drop: the rest wait for that one in turn.
            if (f->dropUnderway()) {
                f->afterDrop_.push_back(next);
            } else if (next.command) {
                f->whenHandSettled(next.command);
            } else {
                next.key();
            }
        }
    });
}

bool TMainForm::leftButtonHoldsPiece() const
{
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) && (carriedRow_ || trainer.ZiehenAktiv);
}

void TMainForm::whenHandSettled(Command command)
{
    if (dropsUnderway_ > 0) {
        if (std::none_of(afterDrop_.begin(), afterDrop_.end(),
                         [command](const Waiting& waiting) { return waiting.command == command; }))
            afterDrop_.push_back({command, {}});
        return;
    }
    if (leftButtonHoldsPiece())
        return;
    // A carry whose release was lost: its piece goes back to the tray before anything judges
    // or clears the hand.
    const QString pending = trainer.GeldKennung;
    if (putCarriedPieceBack())
        showBetragInHand({quobel::HandChangeKind::PutBack, pending});
    (this->*command)();
}

bool TMainForm::keyWaitsForTheDrop(std::function<void()> key)
{
    if (dropsUnderway_ == 0)
        return false;
    afterDrop_.push_back({nullptr, std::move(key)});
    return true;
}

void TMainForm::watchFollowUpPresses()
{
    // Sees the window's input before any of its controls does.
    class Filter : public QObject {
    public:
        explicit Filter(TMainForm& form) : QObject(&form), form_(form), window_(form) {}

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // The window's own mouse input, the window asked through QWidget: while the window
            // is being destroyed its own events still pass here, when only its QWidget part is
            // left.
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                break;
            default:
                return false;
            }
            if (!watched->isWindowType() || watched != window_.windowHandle())
                return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (form_.passToCarriedCopy(mouse))
                return true;
            return event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseMove
                   && form_.takeFollowUpPress(event);
        }

    private:
        TMainForm& form_;
        QWidget& window_;
    };
    followUpWatch_ = new Filter(*this);
    qApp->installEventFilter(followUpWatch_);
}

bool TMainForm::takeFollowUpPress(QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton)
        return false;
    const QPoint at = press->globalPosition().toPoint();
    // The second press of a double-click comes twice, as a press and as a double-click.
    if (event->type() == QEvent::MouseButtonDblClick && followUpTaken_ && *followUpTaken_ == at) {
        followUpTaken_.reset();
        return true;
    }
    followUpTaken_.reset();
    if (dropsUnderway_ == 0 || !dropWatch_ || !droppingRow_ || !dropWatch_->standsWhereProgramPutIt(at))
        return false;
    // The learner's hand has not moved since the release: this press was aimed where the
    // pointer was before the drop moved it, at the tray picture of the piece being dropped.
    followUpTaken_ = at;
    const std::size_t row = *droppingRow_;
    quobel::platform().setCursorPos(QPoint(trainer.StartX, trainer.StartY));
    ImageControl* tray = trayPictures()[row];
    const QPoint local = tray->mapFromGlobal(QPoint(trainer.StartX, trainer.StartY));
    trayMouseDown(row, tray, Qt::LeftButton, press->modifiers(), local.x(), local.y());
    return true;
}

bool TMainForm::passToCarriedCopy(QMouseEvent* event)
{
    if (!carriedRow_ || !Geldschieber->isVisible())
        return false;
    const QPoint local = Geldschieber->mapFromGlobal(event->globalPosition().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        GeldschieberMouseDown(Geldschieber, event->button(), event->modifiers(), local.x(), local.y());
        break;
    case QEvent::MouseButtonRelease:
        GeldschieberMouseUp(Geldschieber, event->button(), event->modifiers(), local.x(), local.y());
        break;
    default:
        GeldschieberMouseMove(Geldschieber, event->modifiers(), local.x(), local.y());
        break;
    }
    return true;
}

void TMainForm::releaseCarriedCopy()
{
    if (QWidget::mouseGrabber() == Geldschieber)
        Geldschieber->releaseMouse();
}

void TMainForm::endPressWithoutRelease()
{
    const QString pending = trainer.GeldKennung;
    if (putCarriedPieceBack())
        showBetragInHand({quobel::HandChangeKind::PutBack, pending});
    if (trainer.ZiehenAktiv) {
        trainer.ZiehenAktiv = false;
        if (draggedPicture_ && draggedPicture_->isVisible())
            settleInHand(draggedPicture_);
    }
    draggedPicture_.clear();
}

void TMainForm::checkReleaseNotLost()
{
    if ((carriedRow_ || trainer.ZiehenAktiv) && !quobel::platform().buttonsHeldNow().testAnyFlags(
                                                    Qt::LeftButton | Qt::RightButton))
        endPressWithoutRelease();
}

bool TMainForm::putCarriedPieceBack()
{
    if (!carriedRow_)
        return false;
    trainer.BetragInHand = quobel::addPiece(trainer.BetragInHand, -quobel::Geldstuecke[*carriedRow_].Wert);
    carriedRow_.reset();
    releaseCarriedCopy();
    Geldschieber->hide();
    quobel::describeCarriedPiece(Geldschieber, nullptr);
    trainer.SchiebenAktiv = false;
    trainer.SchieberBewegt = false;
    return true;
}

void TMainForm::NeuesImage(int X, int Y)
{
    // Watched across the pause below, in which any handler may run.
    QPointer<ImageControl> bild = newHandPicture(trainer.GeldKennung);
    const int exercise = exerciseSerial_;
    // Read before the pause: a piece taken from the tray in it changes the kind.
    const bool schein = trainer.IstSchein;

    // A bitmap copy at the carried picture's own size; a banknote becomes a 24-bit bitmap.
    const QImage bitmap = Geldschieber->picture().convertToFormat(QImage::Format_RGB888);

    const QString outerOnItsWay = std::exchange(pieceOnItsWay_, trainer.GeldKennung);
    MachPause1->Pause(10);
    pieceOnItsWay_ = outerOnItsWay;
    if (!bild)
        return;
    // A new exercise began in the pause: the piece belonged to the old one and goes back to
    // the tray, as a carried piece does, rather than lie uncounted in the new hand.
    if (exercise != exerciseSerial_) {
        discardHandPicture(bild);
        return;
    }

    bild->setPicture(bitmap, PictureKind::Bitmap);
    bild->move(X, Hand->y() + Y);
    // Where the rules put it, unless that is outside the visible hand or would hide a piece.
    settleInHand(bild);
    finishHandPicture(bild, schein);
}

ImageControl* TMainForm::newHandPicture(const QString& tag)
{
    auto* bild = new ImageControl(this);
    bild->setAutoSize(true);
    bild->setTransparent(true);
    // Created last, it lies in front of every picture; the windowed controls stay in front of it.
    bringPictureToFront(bild);

    const quobel::HandPictureName name =
        quobel::nextHandPictureName(trainer.BildNummer, trainer.BildName.toStdString(), tag.toStdString());
    trainer.BildNummer = name.BildNummer;
    trainer.BildName = QString::fromStdString(name.BildName);
    bild->setObjectName(trainer.BildName);
    quobel::describeHandPiece(bild, tag.toStdString());
    return bild;
}

void TMainForm::finishHandPicture(ImageControl* bild, bool schein)
{
    bild->OnDblClick = [this](ImageControl* s) { myTestClick(s); };
    bild->OnMouseDown = [this](ImageControl* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        myTestDown(s, b, m, x, y);
    };
    bild->OnMouseMove = [this](ImageControl* s, Qt::KeyboardModifiers m, int x, int y) { myTestMove(s, m, x, y); };
    bild->OnMouseUp = [this](ImageControl* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        myTestUp(s, b, m, x, y);
    };
    // A coin is drawn without its white background; a note is opaque.
    bild->setTransparent(!schein);
    bild->show();
    if (trainer.HandBilder)
        trainer.HandBilder->append(bild->objectName());
}
