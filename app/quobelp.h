#pragma once
// The trainer's main window: every control of the layout, and one member function per
// handler. The handlers of the exercises and of the money handling are defined in their
// own folders (exercise/, money/); the trainer's working data is quobel::trainer.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "app/trainerhost.h"
#include "money/clientgeometry.h"
#include "components/bitbtn.h"
#include "components/imagecontrol.h"
#include "components/machpaus.h"
#include "components/textlabel.h"

class QAction;
class QFrame;
class QMouseEvent;

namespace quobel {
enum class CommandId;
class HelpTextWindow;
class PointerWatch;
}
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

class TMainForm : public QWidget, public quobel::TrainerHost {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Window events.
    void FormCreate();
    void FormPaint();
    void FormResize();
    void FormDestroy();

    // Toolbar and buttons.
    void BeendenBtnClick();
    void zuTrivokBtnClick();
    void HilfeBtnClick();
    void NeuBitBtnClick();
    void BitBtn1Click();
    void PruefenBtnClick();

    // The exercise generator.
    void ErzeugeUebung();

    // Tray.
    void Cent1MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Cent2MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Cent5MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Cent10MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Cent20MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Cent50MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Euro1MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Euro2MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Euro5MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Euro10MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Euro20MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Euro50MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Euro100MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Euro200MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Euro500MouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

    // The carried piece.
    void GeldschieberMouseDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void GeldschieberMouseMove(ImageControl* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void GeldschieberMouseUp(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void NeuesImage(int X, int Y);

    // Pictures in the hand.
    void myTestDown(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void myTestMove(ImageControl* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void myTestUp(ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void myTestClick(ImageControl* Sender);
    void BildGreifen(ImageControl* B);
    void BildZiehen(ImageControl* B);

    // Playing with the keyboard alone, beside the mouse (money/keyboard.cpp).
    // Puts one piece of this row of the denomination table into the hand, as a press on its
    // tray picture and a drop would, but without the pointer and without random offsets.
    void takePieceByKey(std::size_t row);
    // Takes the piece put into the hand last out again, as the right button would.
    void removeLastPieceByKey();

    // The learner's commands (check, new exercise, settings, help, end) act only on a settled
    // hand. During a drop they wait until it has ended and then run; while the left button
    // holds a piece they are ignored; a carry whose release was lost puts its piece back
    // first. Never a hand with a piece in the air.
    using Command = void (TMainForm::*)();
    void whenHandSettled(Command command);
    bool dropUnderway() const { return dropsUnderway_ > 0; }

    // The action of one of the trainer's commands (app/commands.h).
    QAction* command(quobel::CommandId id, std::size_t row = 0) const;

    // The host of the additions beside the trainer (app/trainerhost.h).
    quobel::TrainerEvents* trainerEvents() const override { return trainerEvents_; }
    quobel::TrainerView snapshot() const override;
    QWidget& trainerWindow() override { return *this; }
    quobel::Announcer& announcer() override;
    void addAdditionCommand(QAction* action) override;
    // The button stands at the toolbar's right end (room for one, 21 pixels wide in the
    // window's own size), checkable when the action is.
    QToolButton* addAdditionToolButton(QAction* action) override;
    void addCloseGuard(std::function<bool()> mayClose) override;
    void setExerciseSource(quobel::ExerciseSource* source) override { exerciseSource_ = source; }
    std::unique_ptr<QSettings> additionSettings(const QString& group) const override;

    // The fifteen tray pictures in the order of the denomination table.
    std::array<ImageControl*, 15> trayPictures() const;
    // The hand picture of that name, or nullptr.
    ImageControl* handPicture(const QString& name) const;
    // Puts a picture in front of every other picture and label; windowed controls stay in front.
    void bringPictureToFront(QWidget* picture);
    // Takes a hand picture out of the window at once, also from inside its own handlers: it
    // vanishes, takes no more input, is no longer found by name, and is freed afterwards.
    void discardHandPicture(ImageControl* picture);
    // Takes a piece out of the hand: its picture goes, its value (read back from the name)
    // leaves the total, and the total is rounded to cents.
    void takeOutOfHand(ImageControl* picture);
    // A new hand picture named as the run's next one with this tag, in front of every other
    // picture; not yet placed, shown or listed.
    ImageControl* newHandPicture(const QString& tag);
    // Moves a picture in the hand, as little as it takes, to where it lies wholly in the visible
    // hand and leaves every piece behind it that can be told now recognisable.
    void settleInHand(ImageControl* picture);
    // Puts a hand picture in front: a coin in front of every picture, a note in front of every
    // note but behind the coins.
    void stackInHand(ImageControl* picture);
    // The windowed controls that lie in front of every picture, each with the room the focus
    // frame takes around it.
    std::vector<quobel::ClientRect> controlsInFrontOfPictures() const;
    // The pictures lying in the hand, from the back to the front.
    QList<ImageControl*> handPicturesBackToFront() const;
    // Binds a hand picture's handlers, sets its drawing for its kind, shows it and lists it
    // for the sweep of the next exercise.
    void finishHandPicture(ImageControl* bild, bool schein);

    // What the window shows, as a screen reader hears it read: an amount with the label before
    // it (captions as they stand, blanks included), and the statistics line.
    struct ShownAmount {
        QString label;
        QString amount;
    };
    ShownAmount shownInHand() const;
    ShownAmount shownDue() const;
    ShownAmount shownGiven() const;
    QString statisticsLine() const;
    // The check button, whose keys are watched so that a held key checks once.
    const QWidget* checkButton() const;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The menu of the keyboard (Shift+F10, the Menu key) wherever no control has its own: the
    // focused button's command, then the commands the hand offers.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Controls, in creation order.
    TextLabel* BetragInHandLabel;
    ImageControl* Trennung1;
    ImageControl* Image1;
    ImageControl* Euro5;
    ImageControl* Euro10;
    ImageControl* Euro20;
    ImageControl* Euro50;
    ImageControl* Euro500;
    ImageControl* Euro200;
    ImageControl* Euro100;
    ImageControl* Cent1;
    ImageControl* Cent2;
    ImageControl* Cent5;
    ImageControl* Cent10;
    ImageControl* Cent20;
    ImageControl* Cent50;
    ImageControl* Euro1;
    ImageControl* Euro2;
    ImageControl* Hand;
    TextLabel* Label2;
    TextLabel* Label3;
    TextLabel* Label4;
    TextLabel* RechnungsbetragLabel;
    TextLabel* KundeGibtBetragLabel;
    ImageControl* Geldschieber;
    TextLabel* Label5;
    ImageControl* LogoImage;
    QFrame* ToolBar1;
    QFrame* ToolButton1;
    BitBtn* BeendenBtn;
    QFrame* ToolButton3;
    BitBtn* NeuBitBtn;
    QFrame* ToolButton2;
    BitBtn* BitBtn1;
    QFrame* ToolButton4;
    BitBtn* zuTrivokBtn;
    QFrame* ToolButton5;
    BitBtn* HilfeBtn;
    QPlainTextEdit* Memo1;
    BitBtn* PruefenBtn;
    QTextEdit* RichEdit1;
    TMachPause* MachPause1;

    void createControls();
    void createToolBar();
    void createCommands();
    void bindTrayHandlers();
    void bindKeyboardPlay();
    // While the mouse carries a piece, the carry owns the piece's tag and kind, which name and
    // draw its drop; a held button may be dragging the very picture that a key would take out.
    bool mouseIsBusy() const;
    // German names and descriptions of every control, set once the controls exist; the labels
    // that show amounts keep their names in step with their captions from then on.
    void describeControls();
    // Each button with the command it gives.
    std::vector<std::pair<QWidget*, QAction*>> buttonCommands_;

    // Money handling
    // The press on the tray picture of one row of the denomination table.
    void trayMouseDown(std::size_t row, ImageControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                       int X, int Y);
    // BetragInHandLabel shows the hand total, and the additions hear what changed.
    void showBetragInHand(const quobel::HandChange& change);
    quobel::TrainerEvents* trainerEvents_ = nullptr;
    // Says the trainer's lines, and those of the windows beside it, to a screen reader.
    quobel::Announcer* announcer_ = nullptr;
    // The help in a window of its own, for a desktop that cannot open the PDF; made on first
    // use, there is never more than one.
    quobel::HelpTextWindow& helpTextWindow();
    QPointer<quobel::HelpTextWindow> helpTextWindow_;
    // What the additions ask before the window closes, and where the next exercise comes from.
    std::vector<std::function<bool()>> closeGuards_;
    quobel::ExerciseSource* exerciseSource_ = nullptr;
    // Pull-back tests made in a row through synthesised releases since the user's last one.
    int pullBackRetests_ = 0;

    // The row of the piece being carried: taken from the tray and counted in the hand total,
    // not yet dropped. Empty from the start of its drop on.
    std::optional<std::size_t> carriedRow_;
    // Count the carries and the exercises begun, so that a drop can tell whether either
    // began while it paused.
    int carrySerial_ = 0;
    int exerciseSerial_ = 0;
    // Ends a carry without a drop: the piece goes back to the tray and its value leaves the
    // hand total (the label is left to the caller). False when nothing was carried.
    bool putCarriedPieceBack();
    // The window's mouse input while a piece is carried goes to the carried copy; true when
    // the event was taken.
    bool passToCarriedCopy(QMouseEvent* event);
    // The carried copy lets go of the mouse, where it holds it.
    void releaseCarriedCopy();
    // The release of the press that carries a piece or drags a hand picture will not come (the
    // window was minimised or hidden, a dialog or another window took the mouse): the carried
    // piece goes back to the tray, the dragged picture comes to lie where it is, in sight.
    // Nothing is left following a pointer whose button is up.
    void endPressWithoutRelease();
    // Called when the window may have lost the release: ends the press where the button is no
    // longer held.
    void checkReleaseNotLost();
    QPointer<ImageControl> draggedPicture_;

    // Drops under way (one inside another's pause is possible), what they watch, and the
    // commands that wait for them.
    class DropUnderway {
    public:
        DropUnderway(TMainForm& form, quobel::PointerWatch& watch, std::optional<std::size_t> row);
        ~DropUnderway();

    private:
        TMainForm& form_;
        quobel::PointerWatch* outerWatch_;
        std::optional<std::size_t> outerRow_;
    };
    int dropsUnderway_ = 0;
    quobel::PointerWatch* dropWatch_ = nullptr;
    std::optional<std::size_t> droppingRow_;
    // In the order they came: a command (once each) or a piece key (each press).
    struct Waiting {
        Command command = nullptr;
        std::function<void()> key;
    };
    std::vector<Waiting> afterDrop_;
    // A piece key pressed while a drop is under way is the learner's all the same: it waits for
    // the drop, as the commands do. True when it was put to wait.
    bool keyWaitsForTheDrop(std::function<void()> key);
    // The tag of a dropped piece whose picture is being made, counted but not yet in the hand.
    QString pieceOnItsWay_;
    bool leftButtonHoldsPiece() const;
    // A press that follows a drop at the place the drop put the pointer becomes a press on
    // the tray picture the piece came from; true when the event was taken.
    bool takeFollowUpPress(QEvent* event);
    void watchFollowUpPresses();
    // Watches the whole application's input; goes before the window does.
    QObject* followUpWatch_ = nullptr;
    // In the hand the right button takes pieces out: a right click there opens no menu, which
    // would take the next press of the learner's to close it (a click that takes the last
    // piece out falls on the hand picture itself). The hand's menu is the keyboard's.
    void keepHandMenuForTheKeyboard();
    std::optional<QPoint> followUpTaken_;
};

extern TMainForm* MainForm;
