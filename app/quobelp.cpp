/*
 * Builds the trainer's main window, connects its controls and answers its window events. The
 * constructor makes the controls first, then the commands that press the buttons, then the
 * descriptions and the announcer, since later steps use the widgets and actions of earlier ones. A
 * command's key clicks its button, and the button's click runs the handler, for most of them
 * through whenHandSettled. The first paint starts the first exercise; resizes and state changes
 * lead to FormResize, which shows or hides the help panel. The counters, the program path and the
 * list of hand pictures live in the shared `trainer`, not in the window.
 */
#include "app/quobelp.h"
#include "app/announcements.h"
#include "app/checkkeys.h"
#include "app/commands.h"
#include "app/config.h"
#include "app/einstellp.h"
#include "app/fonts.h"
#include "app/helptext.h"
#include "app/helptextwindow.h"
#include "app/trainerstate.h"
#include "assets/pictures.h"
#include "components/accessibility.h"
#include "components/announcer.h"
#include "components/keyboardaccess.h"
#include "components/onscreen.h"
#include "components/pushbutton.h"
#include "components/qtext.h"
#include "exercise/levels.h"
#include "money/denominations.h"
#include "platform/platform.h"
#include "platform/trackedpointer.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

using quobel::trainer;

// Set by the first window constructed and cleared by that same window's destructor; a further
// window leaves it alone.
TMainForm* MainForm = nullptr;

namespace {

// The one size of a normal window: it is the minimum size, resizeEvent returns to it, and
// changeEvent compares with it to tell whether a size change is still to come.
constexpr int kClientWidth = 726;
constexpr int kClientHeight = 728;

// The picture belongs to `parent` and is named so that findChild can find it. The sizing modes are
// set before the picture is loaded, and the bounds come last.
ImageControl* makePicture(QWidget* parent, const char* name, int left, int top, int width, int height,
                          const QString& file, bool autoSize, bool stretch = false)
{
    auto* picture = new ImageControl(parent);
    picture->setObjectName(QLatin1String(name));
    picture->setAutoSize(autoSize);
    picture->setStretch(stretch);
    // An empty file name makes a control without a picture, as Geldschieber is at the start.
    if (!file.isEmpty()) {
        const quobel::Picture loaded = quobel::loadPicture(file);
        picture->setPicture(loaded.image, loaded.kind);
    }
    picture->setBounds(left, top, width, height);
    return picture;
}

TextLabel* makeLabel(QWidget* parent, const char* name, int left, int top, const QString& caption, int pixelHeight,
                     QColor text = Qt::black, QColor background = Qt::white)
{
    auto* label = new TextLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(quobel::msSansSerif(pixelHeight, true));
    label->setColors(text, background);
    label->move(left, top);
    label->setCaption(caption);
    return label;
}

// Top 2 and height 28 are those of the toolbar's buttons, so only the horizontal place varies:
// ToolButton3 runs from 137 for 24 pixels and ends at 161, where NeuBitBtn begins.
QFrame* makeSeparator(QWidget* toolBar, const char* name, int left, int width)
{
    auto* separator = new QFrame(toolBar);
    separator->setObjectName(QLatin1String(name));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(left, 2, width, 28);
    return separator;
}

BitBtn* makeButton(QWidget* parent, const char* name, int left, int top, int width, int height,
                   const QString& caption, const QString& glyphFile)
{
    auto* button = new BitBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setFont(quobel::msSansSerif(13, true));
    button->setGlyph(quobel::loadPicture(glyphFile).image);
    button->setGeometry(left, top, width, height);
    return button;
}

// An edit without the focus draws no selection, as desktop edit controls do; the selection
// itself stays, for the moment the user comes into the edit. A brush without a style makes
// the text layout leave the selected text and its background alone.
void hideSelectionWithoutFocus(QWidget* edit)
{
    // The palette is a copy and takes effect only when set again. Only the inactive group changes,
    // so an edit in the active window keeps its usual selection colours.
    QPalette pal = edit->palette();
    pal.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush());
    pal.setBrush(QPalette::Inactive, QPalette::HighlightedText, QBrush());
    edit->setPalette(pal);
}

// Gives the host alone, without scheme or path, so that the web button's caption and tooltip
// follow the address when the constant changes.
QString webDomain()
{
    return QUrl(QString::fromUtf8(quobel::kWebAddress)).host();
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent)
{
    if (!MainForm)
        MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(quobel::toQString(quobel::kProgramCaption));
    setWindowIcon(QIcon(QPixmap::fromImage(quobel::loadPicture(QStringLiteral("icon.ico")).image)));
    setFont(quobel::msSansSerif(11));
    // White, like the default background of makeLabel, so that the captions show no box of their
    // own.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(kClientWidth, kClientHeight);
    setMinimumSize(kClientWidth, kClientHeight);
    // Centres the window in the area that panels and docks leave free: 1920 by 1040 gives left 597
    // and top 156. The first paint then moves it to the top of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - kClientWidth) / 2, area.top() + (area.height() - kClientHeight) / 2);
    }

    trainerEvents_ = new quobel::TrainerEvents(this);
    trainerEvents_->setObjectName(QStringLiteral("TrainerEvents"));

    // Before the first control exists: Qt keeps the interface it makes at a widget's first event.
    quobel::installAccessibility();
    quobel::installKeyboardAccess();
    quobel::keepCheckKeysToOnePress(*this);
    quobel::installWindowsOnScreen();
    quobel::watchPointerInput();
    watchFollowUpPresses();
    // The log of the pointer notes every mouse event before any watch of the window's takes it.
    quobel::watchPointerInput();
    // Must come before createCommands, which copies the button pointers, and before
    // describeControls, which reads the captions.
    createControls();
    keepHandMenuForTheKeyboard();
    createCommands();
    describeControls();
    // announcer() and helpTextWindow() hand this object out by reference, so it must exist before
    // either is called.
    announcer_ = new quobel::Announcer(this);
    quobel::announceTrainerEvents(*this);
    bindKeyboardPlay();
    // Only the state is prepared here; the first exercise waits for the first paint.
    FormCreate();
}

// The remaining children are deleted by the base class after this body has run. The explicit
// deletes bring forward the two that must not wait so long.
TMainForm::~TMainForm()
{
    // The window's own closing, which follows, must not reach a form that is half gone.
    delete followUpWatch_;
    // Before the announcer it speaks through, which as the older child would go first.
    delete helpTextWindow_.data();
    FormDestroy();
    if (MainForm == this)
        MainForm = nullptr;
}

// Siblings made later lie in front of earlier ones, so the order of creation here is also the
// stacking order. Moving a line can change which control is covered.
void TMainForm::createControls()
{
    BetragInHandLabel = makeLabel(this, "BetragInHandLabel", 272, 437, QString(), 16);
    Trennung1 = makePicture(this, "Trennung1", 2, 120, 720, 8, QStringLiteral("trennung.jpg"), true);
    Image1 = makePicture(this, "Image1", 2, 425, 720, 8, QStringLiteral("trennung.jpg"), true);
    // This note and the next two are stretched to the given bounds; the other tray pictures are
    // set to size themselves.
    Euro5 = makePicture(this, "Euro5", 376, 225, 102, 184, QStringLiteral("euro5.jpg"), false, true);
    Euro10 = makePicture(this, "Euro10", 256, 225, 98, 184, QStringLiteral("euro10.jpg"), false, true);
    Euro20 = makePicture(this, "Euro20", 136, 225, 101, 184, QStringLiteral("euro20.jpg"), false, true);
    Euro50 = makePicture(this, "Euro50", 16, 225, 101, 184, QStringLiteral("euro50.jpg"), true);
    // The three largest notes overlap like a fan, so they are made from right to left. By the
    // bounds given, the 100 reaches from 512 to 614 and covers the left part of the 200 at 560,
    // which in turn covers that of the 500 at 608.
    Euro500 = makePicture(this, "Euro500", 608, 225, 102, 199, QStringLiteral("euro500.jpg"), true);
    Euro200 = makePicture(this, "Euro200", 560, 225, 101, 188, QStringLiteral("euro200.jpg"), true);
    Euro100 = makePicture(this, "Euro100", 512, 225, 102, 182, QStringLiteral("euro100.jpg"), true);
    Cent1 = makePicture(this, "Cent1", 648, 151, 55, 53, QStringLiteral("cent1.bmp"), true);
    Cent2 = makePicture(this, "Cent2", 576, 148, 56, 58, QStringLiteral("cent2.bmp"), true);
    Cent5 = makePicture(this, "Cent5", 492, 143, 68, 68, QStringLiteral("cent5.bmp"), true);
    Cent10 = makePicture(this, "Cent10", 408, 144, 62, 64, QStringLiteral("cent10.bmp"), true);
    Cent20 = makePicture(this, "Cent20", 328, 145, 58, 61, QStringLiteral("cent20.bmp"), true);
    Cent50 = makePicture(this, "Cent50", 231, 137, 74, 75, QStringLiteral("cent50.bmp"), true);
    Euro1 = makePicture(this, "Euro1", 128, 134, 75, 78, QStringLiteral("euro1.bmp"), true);
    Euro2 = makePicture(this, "Euro2", 32, 133, 79, 82, QStringLiteral("euro2.bmp"), true);
    Hand = makePicture(this, "Hand", 0, 456, 582, 254, QStringLiteral("hand.jpg"), true);
    Label2 = makeLabel(this, "Label2", 8, 436, QStringLiteral("In deiner Kassierer-Hand liegen: "), 16);
    Label3 = makeLabel(this, "Label3", 52, 45, QStringLiteral("Kunde muss zahlen:"), 16);
    Label4 = makeLabel(this, "Label4", 519, 45, QStringLiteral("Der Kunde gibt dir:"), 16);
    RechnungsbetragLabel = makeLabel(this, "RechnungsbetragLabel", 52, 70, QStringLiteral("  66,80 €  "), 32,
                                     QColor(0, 255, 0), Qt::black);
    KundeGibtBetragLabel = makeLabel(this, "KundeGibtBetragLabel", 521, 70, QStringLiteral("  70,00 €  "), 32,
                                     QColor(0, 255, 0), Qt::black);

    // The piece being carried. It starts hidden and without a picture, and the mouse handlers set
    // below pass its events on to the window's methods.
    Geldschieber = makePicture(this, "Geldschieber", 608, 520, 105, 105, QString(), true);
    Geldschieber->setTransparent(true);
    Geldschieber->hide();
    Geldschieber->OnMouseDown = [this](ImageControl* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        GeldschieberMouseDown(s, b, m, x, y);
    };
    Geldschieber->OnMouseMove = [this](ImageControl* s, Qt::KeyboardModifiers m, int x, int y) {
        GeldschieberMouseMove(s, m, x, y);
    };
    Geldschieber->OnMouseUp = [this](ImageControl* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        GeldschieberMouseUp(s, b, m, x, y);
    };

    Label5 = makeLabel(this, "Label5", 296, 96, QStringLiteral("Label5"), 19);
    Label5->hide();
    LogoImage = makePicture(this, "LogoImage", 0, 528, 720, 65, QStringLiteral("logo.jpg"), true);
    LogoImage->hide();

    // Made after the pictures and labels, and so in front of them. bringPictureToFront uses the
    // toolbar as the boundary between the pictures and the controls that must stay above them.
    createToolBar();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Starts one pixel outside the window, so its left border is out of sight, and ends with the
    // client area: -1 + 727 = 726 and 703 + 25 = 728.
    Memo1->setGeometry(-1, 703, 727, 25);
    Memo1->setFont(quobel::msSansSerif(13, true));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(1);
    // Without this the Tab key would stay in the memo instead of going on to the next control.
    Memo1->setTabChangesFocus(true);
    hideSelectionWithoutFocus(Memo1);

    PruefenBtn = makeButton(this, "PruefenBtn", 472, 640, 239, 49, QStringLiteral("Geld dem Kunden geben"),
                            QStringLiteral("glyph_pruefen.bmp"));
    // The handler is passed as a member pointer, not called here, so that whenHandSettled can put
    // it off until a drop has ended.
    connect(PruefenBtn, &QPushButton::clicked, this, [this] { whenHandSettled(&TMainForm::PruefenBtnClick); });

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    // These bounds only hold while the panel is hidden; FormResize gives it its real place when it
    // shows it.
    RichEdit1->setGeometry(600, 584, 185, 89);
    quobel::setUpHelpView(*RichEdit1);
    hideSelectionWithoutFocus(RichEdit1);
    RichEdit1->hide();

    MachPause1 = new TMachPause(this);
    MachPause1->setObjectName(QStringLiteral("MachPause1"));
    MachPause1->setInterval(1000);

    // Tab order: the check button first, then the toolbar from right to left, the memo, the panel.
    setTabOrder(PruefenBtn, HilfeBtn);
    // Each call puts its second widget directly after its first, so the chain has to be built from
    // the front. A button added later goes in directly after PruefenBtn and moves HilfeBtn back by
    // one.
    setTabOrder(HilfeBtn, zuTrivokBtn);
    setTabOrder(zuTrivokBtn, BitBtn1);
    setTabOrder(BitBtn1, NeuBitBtn);
    setTabOrder(NeuBitBtn, BeendenBtn);
    setTabOrder(BeendenBtn, Memo1);
    setTabOrder(Memo1, RichEdit1);
    // The window is not shown yet; Qt remembers the choice and gives the button the focus once the
    // window becomes active.
    PruefenBtn->setFocus();

    bindTrayHandlers();
}

void TMainForm::createCommands()
{
    // The keys of the buttons press them, so that a command runs as the button's click does.
    const std::pair<quobel::CommandId, BitBtn*> buttons[] = {
        {quobel::CommandId::Beenden, BeendenBtn},   {quobel::CommandId::NeueUebung, NeuBitBtn},
        {quobel::CommandId::Einstellung, BitBtn1},  {quobel::CommandId::Webseite, zuTrivokBtn},
        {quobel::CommandId::Hilfe, HilfeBtn},       {quobel::CommandId::GeldGeben, PruefenBtn},
    };
    // Each command becomes an action of the window, which makes its key work there. Commands
    // without a button in the table get no connection here.
    for (const quobel::Command& command : quobel::trainerCommands()) {
        QAction* action = quobel::makeAction(this, command);
        addAction(action);
        for (const auto& [id, button] : buttons)
            if (command.id == id) {
                // click() does nothing on a disabled button, so the key is blocked whenever the
                // button is.
                connect(action, &QAction::triggered, button, &QAbstractButton::click);
                // contextMenuEvent looks up the focused button's command in this list;
                // addAdditionToolButton adds its buttons to it too.
                buttonCommands_.emplace_back(button, action);
            }
    }
}

// Finds the action by its object name among the window's direct children, so it relies on
// makeAction naming each action after its command. The result is null when there is no such
// action.
QAction* TMainForm::command(quobel::CommandId id, std::size_t row) const
{
    return findChild<QAction*>(quobel::commandOf(id, row).name, Qt::FindDirectChildrenOnly);
}

void TMainForm::createToolBar()
{
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, kClientWidth, 33);
    ToolBar1->setAutoFillBackground(true);
    QPalette pal = ToolBar1->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    ToolBar1->setPalette(pal);
    // The border line on the toolbar's top edge.
    auto* topLine = new QFrame(ToolBar1);
    topLine->setFrameShape(QFrame::HLine);
    topLine->setFrameShadow(QFrame::Sunken);
    // Far wider than the trainer, so that the line still reaches the right end of a maximised
    // window without being resized; the toolbar clips the rest.
    topLine->setGeometry(0, 0, 4096, 2);
    quobel::setAccessibleRole(topLine, QAccessible::Separator);
    quobel::describe(topLine, QStringLiteral("Randlinie"), QStringLiteral("Oberer Rand der Werkzeugleiste"));

    ToolButton1 = makeSeparator(ToolBar1, "ToolButton1", 0, 25);
    BeendenBtn = makeButton(ToolBar1, "BeendenBtn", 25, 2, 112, 28, QStringLiteral("  Beenden"),
                            QStringLiteral("glyph_beenden.bmp"));
    BeendenBtn->setToolTip(QStringLiteral("Beendet das Programm"));
    ToolButton3 = makeSeparator(ToolBar1, "ToolButton3", 137, 24);
    NeuBitBtn = makeButton(ToolBar1, "NeuBitBtn", 161, 2, 128, 28, QStringLiteral("Neue Übung"),
                           QStringLiteral("glyph_neu.bmp"));
    ToolButton2 = makeSeparator(ToolBar1, "ToolButton2", 289, 24);
    BitBtn1 = makeButton(ToolBar1, "BitBtn1", 313, 2, 120, 28, QStringLiteral("Einstellung"),
                         QStringLiteral("glyph_einstellung.bmp"));
    ToolButton4 = makeSeparator(ToolBar1, "ToolButton4", 433, 24);
    zuTrivokBtn = makeButton(ToolBar1, "zuTrivokBtn", 457, 2, 112, 28, webDomain(), QStringLiteral("glyph_web.bmp"));
    zuTrivokBtn->setToolTip(QStringLiteral("Zur Webseite von ") + webDomain() + QStringLiteral(" gehen"));
    ToolButton5 = makeSeparator(ToolBar1, "ToolButton5", 569, 24);
    // Ends at 593 + 112 = 705. The 21 pixels left up to the client width of 726 are just what one
    // button of addAdditionToolButton takes.
    HilfeBtn = makeButton(ToolBar1, "HilfeBtn", 593, 2, 112, 28, QStringLiteral("  Hilfe       "),
                          QStringLiteral("glyph_hilfe.bmp"));

    // Every command but the web site's changes or judges the hand, or takes the window from it.
    connect(BeendenBtn, &QPushButton::clicked, this, [this] { whenHandSettled(&TMainForm::BeendenBtnClick); });
    connect(NeuBitBtn, &QPushButton::clicked, this, [this] { whenHandSettled(&TMainForm::NeuBitBtnClick); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { whenHandSettled(&TMainForm::BitBtn1Click); });
    connect(zuTrivokBtn, &QPushButton::clicked, this, [this] { zuTrivokBtnClick(); });
    connect(HilfeBtn, &QPushButton::clicked, this, [this] { whenHandSettled(&TMainForm::HilfeBtnClick); });
}

void TMainForm::bindTrayHandlers()
{
    using Handler = void (TMainForm::*)(ImageControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int);
    // Must keep the order of trayPictures(), since the two lists are joined by index. With two
    // entries swapped, pressing one piece would run the handler of another.
    const std::array<Handler, 15> handlers{
        &TMainForm::Cent1MouseDown,  &TMainForm::Cent2MouseDown,   &TMainForm::Cent5MouseDown,
        &TMainForm::Cent10MouseDown, &TMainForm::Cent20MouseDown,  &TMainForm::Cent50MouseDown,
        &TMainForm::Euro1MouseDown,  &TMainForm::Euro2MouseDown,   &TMainForm::Euro5MouseDown,
        &TMainForm::Euro10MouseDown, &TMainForm::Euro20MouseDown,  &TMainForm::Euro50MouseDown,
        &TMainForm::Euro100MouseDown, &TMainForm::Euro200MouseDown, &TMainForm::Euro500MouseDown,
    };
    const auto pictures = trayPictures();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Handler handler = handlers[i];
        // The handler is captured by value, because the array is gone when this function returns.
        pictures[i]->OnMouseDown = [this, handler](ImageControl* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x,
                                                   int y) { (this->*handler)(s, b, m, x, y); };
    }
}

// Coins by rising value, then notes by rising value. The pointers are set by createControls, so
// the list is of no use before that.
std::array<ImageControl*, 15> TMainForm::trayPictures() const
{
    return {Cent1, Cent2, Cent5, Cent10, Cent20, Cent50, Euro1, Euro2,
            Euro5, Euro10, Euro20, Euro50, Euro100, Euro200, Euro500};
}

// Pictures in the hand are direct children of the window, found by name. A name whose picture has
// been removed gives null, which snapshot() uses to skip it.
ImageControl* TMainForm::handPicture(const QString& name) const
{
    // Without this test a null name would match any picture, since Qt takes it as no restriction.
    if (name.isEmpty())
        return nullptr;
    return findChild<ImageControl*>(name, Qt::FindDirectChildrenOnly);
}

// The picture must be a direct child of the window, because stacking works among siblings. It
// lands directly beneath the toolbar and so above the other pictures; raise() would put it over
// the toolbar and the memo as well.
void TMainForm::bringPictureToFront(QWidget* picture)
{
    // Windowed controls, from the toolbar on, always stay in front of the pictures.
    picture->stackUnder(ToolBar1);
}

void TMainForm::FormCreate()
{
    // Qt paints every window double-buffered already.
    trainer.BetragInHand = 0;
    trainer.BildNummer = 0;
    trainer.AnzahlUebungen = 0;
    trainer.LevelZaehler = 0;
    trainer.AnzahlZuViel = 0;
    trainer.AnzahlZuWenig = 0;

    // Seeded with the time of day, so that starts at different moments give different exercises. A
    // day has 86,400,000 milliseconds, which fits into 32 bits.
    trainer.random = quobel::Random(static_cast<std::uint32_t>(quobel::platform().utcMillisecondsOfDay()));

    QString path = quobel::platform().currentDirectory();
    // File names are appended to the path directly, as in FormResize and HilfeBtnClick, so it must
    // end with a separator. A root folder already does and gets no second one.
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    trainer.ProgrammPfad = path;

    trainer.HandBilder = std::make_unique<QStringList>();
}

// Called at every paint, but does its work only while ErsterStart is set.
void TMainForm::FormPaint()
{
    if (!trainer.ErsterStart)
        return;
    move(x(), 1);
    // On a screen narrower than two windows, the window goes to the left edge to leave room beside
    // it. With a frame 726 wide the limit is 1452: a screen of 1366 moves it to 2, one of 1920
    // leaves it centred.
    if (quobel::platform().primaryScreenWidth() < 2 * frameGeometry().width())
        move(2, y());
    // Runs while ErsterStart is still set; the flag falls only after the first exercise has been
    // started.
    NeuBitBtnClick();
    trainer.ErsterStart = false;
}

// Leaves a null pointer behind, which is why snapshot() tests HandBilder before reading it.
void TMainForm::FormDestroy()
{
    trainer.HandBilder.reset();
}

void TMainForm::BeendenBtnClick()
{
    // Goes through closeEvent, so the close guards can still refuse.
    close();
}

void TMainForm::zuTrivokBtnClick()
{
    quobel::platform().openDocument(QString::fromUtf8(quobel::kWebAddress));
}

bool TMainForm::event(QEvent* event)
{
    // The window only watches these events: whichever case applies, the base class still handles
    // the event afterwards. Blocking and hiding end a press outright, while a change of activation
    // only calls for a check, as the button may still be held.
    switch (event->type()) {
    // A dialog opened during a carry takes the mouse, and the release goes to it; so does a
    // hidden window's.
    case QEvent::WindowBlocked:
    case QEvent::Hide:
        endPressWithoutRelease();
        break;
    // Another window took the keyboard, and may have taken the mouse with it.
    case QEvent::WindowDeactivate:
    case QEvent::WindowActivate:
        checkReleaseNotLost();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click on the window's pictures is the money's business.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    QList<QAction*> actions;
    // An action is offered only for the button that has the focus; with the focus elsewhere the
    // menu holds the hand's commands alone.
    for (const auto& [button, action] : buttonCommands_)
        if (button == QApplication::focusWidget())
            actions << action;
    const QList<QAction*> handCommands = Hand->actions();
    if (actions.isEmpty() && handCommands.isEmpty()) {
        event->ignore();
        return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("TastaturMenue"));
    // popup() returns at once, so the menu must outlive this function and delete itself when
    // closed. The actions are not its own and stay.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(actions);
    if (!actions.isEmpty() && !handCommands.isEmpty())
        menu->addSeparator();
    menu->addActions(handCommands);
    menu->popup(event->globalPos());
    event->accept();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A drop runs to its end before the window closes, and the close follows then.
    if (dropUnderway()) {
        event->ignore();
        // BeendenBtnClick calls close() again, which comes back here once the drop is over and
        // then goes on to the guards.
        whenHandSettled(&TMainForm::BeendenBtnClick);
        return;
    }
    // The guards are asked in the order they were added, and the first refusal ends the round. A
    // guard that agreed can therefore find the window still open, and is asked again at the next
    // close.
    for (const auto& mayClose : closeGuards_) {
        if (!mayClose()) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void TMainForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimised, the window takes no release any more.
    if (isMinimized())
        endPressWithoutRelease();
    // A window manager may report the new size before the new state; the resize then saw the
    // old state and the panel does not match. Where the size has not changed yet, the resize
    // that brings it follows and shows or hides the panel itself.
    QTimer::singleShot(0, this, [this] {
        // Acts only when the panel does not match the state and the size has already changed.
        // Maximised, panel hidden, size 1920 by 1000: FormResize runs. Maximised but still 726 by
        // 728: nothing happens, as the resize is to follow. Restored with the panel showing, it
        // runs only once the size is back to normal.
        const bool zoomed = quobel::platform().isZoomed(this);
        const bool normalSize = size() == QSize(kClientWidth, kClientHeight);
        if (zoomed != RichEdit1->isVisibleTo(this) && zoomed != normalSize)
            FormResize();
    });
}

// Draws nothing itself; the first paint serves as the sign that the window is on the screen.
void TMainForm::paintEvent(QPaintEvent*)
{
    FormPaint();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    // A maximised window is wider than the trainer, so the toolbar follows the width and keeps its
    // height.
    ToolBar1->setGeometry(0, 0, width(), ToolBar1->height());
    // The border is fixed: a normal window always goes back to the trainer's size.
    if (!isMaximized() && !isFullScreen() && event->size() != QSize(kClientWidth, kClientHeight)) {
        // Put off until this event is done, and the state is tested again because the window may
        // have been maximised meanwhile. Resizing back brings one more resize event, which finds
        // the right size and posts nothing.
        QTimer::singleShot(0, this, [this] {
            if (!isMaximized() && !isFullScreen())
                resize(kClientWidth, kClientHeight);
        });
    }
    FormResize();
}
