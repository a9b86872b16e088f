// The money tray: a left press takes one piece and starts its carry.

#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "components/qtext.h"
#include "exercise/amount.h"
#include "money/denominations.h"

using quobel::trainer;

namespace {

std::size_t rowOf(const char* bild)
{
    return *quobel::rowOfTrayPicture(bild);
}

} // namespace

void TMainForm::showBetragInHand(const quobel::HandChange& change)
{
    BetragInHandLabel->setCaption(quobel::toQString(quobel::Betragstext(trainer.BetragInHand) + " €"));
    emit trainerEvents_->handChanged(change);
}

void TMainForm::trayMouseDown(std::size_t row, ImageControl* Sender, Qt::MouseButton Button,
                              Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    // A carry whose release never came (a dialog took the mouse, or the release was lost
    // outside the program): its piece goes back to the tray first, so that no value stays
    // counted for a piece that is neither carried nor in the hand.
    const QString pending = trainer.GeldKennung;
    if (putCarriedPieceBack())
        showBetragInHand({quobel::HandChangeKind::PutBack, pending});
    const quobel::Geldstueck& G = quobel::Geldstuecke[row];
    const ImageControl* bild = trayPictures()[row];

    // The carried copy has the picture's own size: taller than the tray picture for the
    // three stretched notes.
    Geldschieber->setPicture(bild->picture(), bild->pictureKind());
    Geldschieber->move(bild->pos());
    Geldschieber->show();
    trainer.IstSchein = G.Schein;

    // The carried copy takes the mouse over from the tray picture: every move and the release
    // of this same press reach it (passToCarriedCopy), wherever the pointer goes, however far a
    // quick hand moves between two reported moves, and whatever lies in front of it. The window
    // system holds the pointer for the window while the button is down and lets it go at the
    // release itself; a grab of the program's own would hold it until the program has taken
    // the release, and a click that follows at once, on another window or the title bar,
    // would come to the trainer and be lost.
    GeldschieberMouseDown(Sender, Button, Shift, X, Y);

    // The value is counted at the press, before the piece reaches the hand.
    trainer.BetragInHand = quobel::addPiece(trainer.BetragInHand, G.Wert);
    trainer.GeldKennung = quobel::toQString(G.Kennung);
    carriedRow_ = row;
    ++carrySerial_;
    showBetragInHand({quobel::HandChangeKind::Taken, trainer.GeldKennung});
}

void TMainForm::Cent1MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    trayMouseDown(rowOf("Cent1"), Sender, Button, Shift, X, Y);
}

void TMainForm::Cent2MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    trayMouseDown(rowOf("Cent2"), Sender, Button, Shift, X, Y);
}

void TMainForm::Cent5MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    trayMouseDown(rowOf("Cent5"), Sender, Button, Shift, X, Y);
}

void TMainForm::Cent10MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                int Y)
{
    trayMouseDown(rowOf("Cent10"), Sender, Button, Shift, X, Y);
}

void TMainForm::Cent20MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                int Y)
{
    trayMouseDown(rowOf("Cent20"), Sender, Button, Shift, X, Y);
}

void TMainForm::Cent50MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                int Y)
{
    trayMouseDown(rowOf("Cent50"), Sender, Button, Shift, X, Y);
}

void TMainForm::Euro1MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    trayMouseDown(rowOf("Euro1"), Sender, Button, Shift, X, Y);
}

void TMainForm::Euro2MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    trayMouseDown(rowOf("Euro2"), Sender, Button, Shift, X, Y);
}

void TMainForm::Euro5MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    trayMouseDown(rowOf("Euro5"), Sender, Button, Shift, X, Y);
}

void TMainForm::Euro10MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                int Y)
{
    trayMouseDown(rowOf("Euro10"), Sender, Button, Shift, X, Y);
}

void TMainForm::Euro20MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                int Y)
{
    trayMouseDown(rowOf("Euro20"), Sender, Button, Shift, X, Y);
}

void TMainForm::Euro50MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                int Y)
{
    trayMouseDown(rowOf("Euro50"), Sender, Button, Shift, X, Y);
}

void TMainForm::Euro100MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                 int Y)
{
    trayMouseDown(rowOf("Euro100"), Sender, Button, Shift, X, Y);
}

void TMainForm::Euro200MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                 int Y)
{
    trayMouseDown(rowOf("Euro200"), Sender, Button, Shift, X, Y);
}

void TMainForm::Euro500MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                 int Y)
{
    trayMouseDown(rowOf("Euro500"), Sender, Button, Shift, X, Y);
}
