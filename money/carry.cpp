// Carrying a piece and dropping it into the hand.

#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "components/accessibility.h"
#include "money/denominations.h"
#include "money/droprules.h"
#include "money/pointer.h"
#include "platform/platform.h"

#include <QPointer>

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
    carriedRow_.reset();
    const int carry = carrySerial_;

    quobel::DropSituation situation;
    situation.istSchein = trainer.IstSchein;
    situation.griffY = trainer.GriffY;
    situation.schieberLeft = Geldschieber->x();
    situation.hand = quobel::handBounds(*Hand);
    situation.frameLeft = mapToGlobal(QPoint(0, 0)).x() - frameGeometry().x();
    situation.windowTop = frameGeometry().y();
    quobel::applyDropRules(situation, trainer.random, quobel::readPointer, quobel::setPointer);

    Geldschieber->hide();
    quobel::describeCarriedPiece(Geldschieber, nullptr);
    const QPoint p = quobel::platform().cursorPos();
    trainer.AblageX = p.x() - trainer.GriffX;
    trainer.AblageY = p.y() - trainer.GriffY - Hand->y();
    NeuesImage(trainer.AblageX, trainer.AblageY);
    // A piece taken from the tray in the short pause is being carried now; its carry goes on.
    if (carry != carrySerial_)
        return;
    trainer.SchiebenAktiv = false;
    trainer.SchieberBewegt = false;

    // The new picture is complete before this pause: whatever runs in it finds the hand in order.
    MachPause1->Pause(100);
    // Nor is the pointer pulled away from a piece taken from the tray in this pause.
    if (carry == carrySerial_)
        quobel::platform().setCursorPos(QPoint(trainer.StartX, trainer.StartY));
}

void TMainForm::releaseCarriedCopy()
{
    if (QWidget::mouseGrabber() == Geldschieber)
        Geldschieber->releaseMouse();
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

    MachPause1->Pause(10);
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
