// Playing with the keyboard alone: a key for each piece puts one into the hand, and a key
// takes the last one out again. The mouse handling is left exactly as it is.

#include "app/commands.h"
#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "components/accessibility.h"
#include "components/announcer.h"
#include "components/qtext.h"
#include "exercise/amount.h"
#include "money/denominations.h"
#include "money/keyboardplay.h"

#include <QGuiApplication>
#include <QAction>
#include <QPlainTextEdit>

#include <vector>

using quobel::trainer;

bool TMainForm::mouseIsBusy() const
{
    return trainer.SchiebenAktiv || trainer.SchieberBewegt || Geldschieber->isVisible()
           || QGuiApplication::mouseButtons() != Qt::NoButton;
}

void TMainForm::bindKeyboardPlay()
{
    // The keys are the commands' (app/commands.h); they work in every window of the program.
    const auto pictures = trayPictures();
    for (std::size_t row = 0; row < pictures.size(); ++row) {
        const quobel::Command& piece = quobel::commandOf(quobel::CommandId::Stueck, row);
        connect(command(piece.id, row), &QAction::triggered, this, [this, row] { takePieceByKey(row); });
        pictures[row]->setToolTip(piece.text + QStringLiteral(": Taste ") + quobel::keyText(piece.key));
    }
    connect(command(quobel::CommandId::LetztesHeraus), &QAction::triggered, this, [this] { removeLastPieceByKey(); });
}

void TMainForm::takePieceByKey(std::size_t row)
{
    if (keyWaitsForTheDrop([this, row] { takePieceByKey(row); }) || mouseIsBusy())
        return;
    const quobel::Geldstueck& G = quobel::Geldstuecke[row];
    const ImageControl* tray = trayPictures()[row];

    // What a press on the tray records: the kind steers the pull-back rules of a later drag in
    // the hand, the tag names the picture.
    trainer.IstSchein = G.Schein;
    trainer.GeldKennung = quobel::toQString(G.Kennung);
    trainer.BetragInHand = quobel::addPiece(trainer.BetragInHand, G.Wert);

    // The picture as a drop makes it: the tray picture at its own size, as a 24-bit bitmap,
    // named and listed for the sweep of the next exercise, with the same handlers.
    ImageControl* bild = newHandPicture(trainer.GeldKennung);
    bild->setPicture(tray->picture().convertToFormat(QImage::Format_RGB888), PictureKind::Bitmap);

    // It lies over no piece already in the hand and under no windowed control, where there is
    // room. No random offset: the exercises of a run do not depend on how it is played.
    std::vector<quobel::ClientRect> occupied = controlsInFrontOfPictures();
    const auto rectOf = [](const QWidget* w) { return quobel::ClientRect{w->x(), w->y(), w->width(), w->height()}; };
    if (trainer.HandBilder)
        for (const QString& earlier : *trainer.HandBilder)
            if (const ImageControl* picture = handPicture(earlier); picture && picture->isVisible())
                occupied.push_back(rectOf(picture));
    const quobel::ClientPoint place =
        quobel::keyboardDropPlace(rectOf(Hand), bild->width(), bild->height(), G.Schein, occupied);
    bild->move(place.x, place.y);
    // Where the hand is full, it still hides no piece's value.
    settleInHand(bild);

    finishHandPicture(bild, G.Schein);
    // Told once the piece lies in the hand, so that whoever listens finds it there.
    showBetragInHand({quobel::HandChangeKind::Taken, trainer.GeldKennung});
}

void TMainForm::removeLastPieceByKey()
{
    if (keyWaitsForTheDrop([this] { removeLastPieceByKey(); }) || mouseIsBusy())
        return;
    // Names of pictures taken out already stay listed until the next exercise; they are passed over.
    if (trainer.HandBilder) {
        for (auto it = trainer.HandBilder->crbegin(); it != trainer.HandBilder->crend(); ++it) {
            ImageControl* picture = handPicture(*it);
            if (!picture || !picture->isVisible())
                continue;
            takeOutOfHand(picture);
            return;
        }
    }
    // A key that does nothing says why, for a learner who does not see the hand.
    announcer().announce(QStringLiteral("Die Kassierer-Hand ist leer, es gibt nichts herauszunehmen."));
}
