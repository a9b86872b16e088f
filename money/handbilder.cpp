// Pictures in the hand: dragging, pull-back corrections and removal.

#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "components/keyboardaccess.h"
#include "exercise/amount.h"
#include "money/denominations.h"
#include "money/droprules.h"
#include "money/handplacement.h"
#include "money/pointer.h"
#include "platform/platform.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

using quobel::trainer;

namespace {

bool isNote(const ImageControl* picture)
{
    const auto row = quobel::rowOfName(picture->objectName().toStdString());
    return row && quobel::Geldstuecke[*row].Schein;
}

// How often the rules are tested again, through the synthesised release of a correction,
// after one release of the user's. Rule A aims at a fixed screen row, so with the window far
// enough down the screen its correction never brings a coin within the bound; without this
// limit the corrections would follow each other for good.
constexpr int kMaxPullBackRetests = 3;

} // namespace

void TMainForm::BildGreifen(ImageControl* B)
{
    const QPoint p = quobel::platform().cursorPos();
    trainer.GriffX = p.x() - B->x();
    trainer.GriffY = p.y() - B->y();
    trainer.ZiehenAktiv = true;
    if (!trainer.EntfernenAktiv)
        return;

    // The picture is destroyed inside the handling of its own press: from here on nothing can
    // reach it (hidden, nameless for the sweep of a new exercise, unbound), and it is freed
    // once the press has been handled. Its value goes at once.
    takeOutOfHand(B);
    trainer.EntfernenAktiv = false;
}

void TMainForm::takeOutOfHand(ImageControl* picture)
{
    const QString name = picture->objectName();
    discardHandPicture(picture);
    trainer.BetragInHand = quobel::subtractPieceNamed(trainer.BetragInHand, name.toStdString());
    trainer.BetragInHand = static_cast<double>(quobel::RundeAuf(2, trainer.BetragInHand));
    showBetragInHand({quobel::HandChangeKind::Removed, name.mid(name.indexOf(QLatin1Char('_')))});
}

void TMainForm::discardHandPicture(ImageControl* picture)
{
    picture->hide();
    picture->setObjectName(QString());
    picture->clearHandlers();
    picture->deleteLater();
}

void TMainForm::BildZiehen(ImageControl* B)
{
    if (!trainer.ZiehenAktiv)
        return;
    const QPoint p = quobel::platform().cursorPos();
    B->setBounds(p.x() - trainer.GriffX, p.y() - trainer.GriffY, B->width(), B->height());
    trainer.ZielX = p.x() - trainer.GriffX;
    trainer.ZielY = p.y() - trainer.GriffY;
}

void TMainForm::myTestDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    // A carried piece that has moved owns the mouse until it is dropped.
    if (trainer.SchieberBewegt)
        return;
    if (Button == Qt::LeftButton) {
        draggedPicture_ = Sender;
        BildGreifen(Sender);
    } else if (Button == Qt::RightButton) {
        trainer.EntfernenAktiv = true;
        BildGreifen(Sender);
        trainer.ZiehenAktiv = false;
    }
}

void TMainForm::myTestMove(ImageControl* Sender, Qt::KeyboardModifiers, int, int)
{
    if (trainer.SchieberBewegt)
        return;
    // The carried copy is not hidden here, even before it has moved: its value is counted, so
    // it stays in sight until it is dropped or goes back to the tray.
    BildZiehen(Sender);
}

void TMainForm::myTestUp(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    if (Button != Qt::LeftButton)
        return;
    trainer.ZiehenAktiv = false;
    stackInHand(Sender);

    if (!ImageControl::handlingSynthesizedInput()) {
        pullBackRetests_ = 0;
    } else if (pullBackRetests_ >= kMaxPullBackRetests) {
        // The rules have had their tries; wherever they left the piece, it comes to lie in sight.
        settleInHand(Sender);
        return;
    } else {
        ++pullBackRetests_;
    }

    const quobel::HandBounds hand = quobel::handBounds(*Hand);
    bool corrected = false;
    for (const quobel::PullBackRule rule : quobel::kPullBackOrder) {
        // ZielX and ZielY move with each correction, so a later rule tests the new place.
        if (!quobel::pullBackApplies(rule, trainer.IstSchein, trainer.ZielX, trainer.ZielY, hand))
            continue;
        // The correction's press and release go to the corrected picture itself, taken where
        // the pointer stands afterwards. Sent to whatever lay under the pointer, they would
        // click "Geld dem Kunden geben" when the picture ends up beneath it, or take a piece
        // from the tray when the picture had not followed the pointer.
        quobel::platform().synthesizeLeftClickOn(Sender);
        BildGreifen(Sender);
        quobel::setPointer(quobel::pullBackTarget(rule, quobel::readPointer(), hand));
        BildZiehen(Sender);
        corrected = true;
    }
    // A correction tests the rules again at its synthesised release, and the piece settles
    // then; without one it settles now, wherever the learner let it go.
    if (!corrected)
        settleInHand(Sender);
}

void TMainForm::myTestClick(ImageControl*) {}

void TMainForm::keepHandMenuForTheKeyboard()
{
    class Filter : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Taken, so that it goes to no parent either.
            return event->type() == QEvent::ContextMenu
                   && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse;
        }
    };
    Hand->installEventFilter(new Filter(this));
}

QList<ImageControl*> TMainForm::handPicturesBackToFront() const
{
    // The children are kept in stacking order; a picture taken out has lost its name.
    QList<ImageControl*> pictures;
    for (QObject* child : children())
        if (auto* picture = qobject_cast<ImageControl*>(child);
            picture && picture->isVisibleTo(this) && picture->objectName().startsWith(QLatin1String("img")))
            pictures.append(picture);
    return pictures;
}

void TMainForm::settleInHand(ImageControl* picture)
{
    const auto rectOf = [](const QWidget* w) { return quobel::ClientRect{w->x(), w->y(), w->width(), w->height()}; };
    const std::vector<quobel::ClientRect> obstacles = controlsInFrontOfPictures();
    const quobel::HandArea area{quobel::visibleHand(rectOf(Hand), width(), height()), obstacles};

    std::vector<quobel::HandPiece> others;
    for (const ImageControl* other : handPicturesBackToFront())
        if (other != picture)
            others.push_back({rectOf(other), isNote(other)});
    const quobel::ClientPoint place = quobel::settleInHand(area, picture->width(), picture->height(), isNote(picture),
                                                           {picture->x(), picture->y()}, others);
    picture->move(place.x, place.y);
    stackInHand(picture);
}

std::vector<quobel::ClientRect> TMainForm::controlsInFrontOfPictures() const
{
    std::vector<quobel::ClientRect> controls;
    // A windowed control with the focus frame that may stand around it.
    constexpr int m = quobel::kFocusFrameWidth;
    for (const QWidget* control : {static_cast<const QWidget*>(PruefenBtn), static_cast<const QWidget*>(Memo1),
                                   static_cast<const QWidget*>(RichEdit1), static_cast<const QWidget*>(ToolBar1)})
        if (control->isVisibleTo(this))
            controls.push_back({control->x() - m, control->y() - m, control->width() + 2 * m, control->height() + 2 * m});
    return controls;
}

void TMainForm::stackInHand(ImageControl* picture)
{
    bringPictureToFront(picture);
    if (!isNote(picture))
        return;
    // Notes lie under the coins, as in a cashier's hand: in front of every other note.
    for (ImageControl* other : handPicturesBackToFront())
        if (other != picture && !isNote(other)) {
            picture->stackUnder(other);
            return;
        }
}
