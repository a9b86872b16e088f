/*
 * Builds the settings dialog at a fixed size and reads or sets the chosen level through its six
 * radio buttons. kLevels, kRadioPlaces and levelButtons are walked by the same index, and index i
 * counts as level i + 1 when a level is read or set. The dialog does not apply a choice itself: OK
 * closes it as accepted, and checkedLevel then tells the choice.
 */
#include "app/einstellp.h"
#include "app/fonts.h"
#include "components/qtext.h"
#include "exercise/levels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

// Points to the dialog that was constructed while it was null, and goes back to null when that
// dialog is destroyed. It does not own the dialog.
TEinstellForm* EinstellForm = nullptr;

namespace {

struct RadioPlace {
    int left, top, width, height;
};

// Pixels from the corner of GroupBox1, two buttons to a row: levels 1 and 2 at top 24, 3 and 4 at
// 64, 5 and 6 at 104.
constexpr std::array<RadioPlace, 6> kRadioPlaces{{
    {16, 24, 145, 17},
    {184, 24, 137, 17},
    {16, 64, 153, 17},
    {184, 64, 153, 17},
    {16, 104, 145, 17},
    {184, 104, 153, 17},
}};

} // namespace

TEinstellForm::TEinstellForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("EinstellForm"));
    setWindowTitle(QStringLiteral("Einstellung"));
    setFixedSize(394, 262);
    setFont(quobel::msSansSerif(11));
    setAutoFillBackground(true);
    // The background is filled with the Window colour, so this role takes the button colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(156, 229, 75, 25);
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TEinstellForm::Button1Click);

    GroupBox1 = new QGroupBox(QStringLiteral("Level"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(24, 64, 345, 145);
    GroupBox1->setFont(quobel::msSansSerif(13, true));

    // The loop fills the members through their addresses. kLevels must have exactly six entries:
    // more would run past both arrays, fewer would leave pointers unset that are used below.
    QRadioButton** buttons[6] = {&bis10, &bis50, &bis100, &bis200, &bis500, &bis1000};
    auto* group = new QButtonGroup(this);
    for (std::size_t i = 0; i < quobel::kLevels.size(); ++i) {
        const auto& level = quobel::kLevels[i];
        const auto& place = kRadioPlaces[i];
        auto* radio = new QRadioButton(quobel::toQString(level.caption), GroupBox1);
        radio->setObjectName(quobel::toQString(level.radioButton));
        radio->setGeometry(place.left, place.top, place.width, place.height);
        radio->setFont(quobel::msSansSerif(13, true));
        group->addButton(radio, level.number);
        *buttons[i] = radio;
    }
    // From here on checkedLevel gives 1 until another level is chosen.
    bis10->setChecked(true);

    AutomatischHoherSchalten =
        new QCheckBox(QStringLiteral("Level automatisch in 5er Schritten höher schalten"), this);
    AutomatischHoherSchalten->setObjectName(QStringLiteral("AutomatischHoherSchalten"));
    AutomatischHoherSchalten->setGeometry(16, 24, 361, 17);
    AutomatischHoherSchalten->setFont(quobel::msSansSerif(13, true));
    // Checked but disabled: the user sees the setting and cannot change it, so levelRisesByItself
    // gives true unless code unchecks the box.
    AutomatischHoherSchalten->setChecked(true);
    AutomatischHoherSchalten->setEnabled(false);
    AutomatischHoherSchalten->setFocusPolicy(Qt::NoFocus);

    setTabOrder(Button1, bis10);
    setTabOrder(bis10, bis50);
    setTabOrder(bis50, bis100);
    setTabOrder(bis100, bis200);
    setTabOrder(bis200, bis500);
    setTabOrder(bis500, bis1000);

    // Needs the buttons, the group box and the check box, so it runs after all of them are made.
    describeControls();

    if (!EinstellForm)
        EinstellForm = this;
    // destroyed comes from the QObject destructor, when the members of this class are already
    // gone, so the handler only compares the address.
    connect(this, &QObject::destroyed, [this] {
        if (EinstellForm == this)
            EinstellForm = nullptr;
    });
}

void TEinstellForm::describeControls()
{
    setAccessibleDescription(QStringLiteral("Wähle, bis zu welchem Betrag die Übungen gehen"));
    Button1->setAccessibleDescription(QStringLiteral("Übernimmt das Level und beginnt eine neue Übung"));
    GroupBox1->setAccessibleName(QStringLiteral("Level"));
    GroupBox1->setAccessibleDescription(QStringLiteral("Höchstbetrag, den der Kunde zahlen muss"));
    const auto buttons = levelButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const quobel::Level& level = quobel::kLevels[i];
        buttons[i]->setAccessibleDescription(QStringLiteral("Level %1: der Kunde zahlt weniger als %2 Euro")
                                                 .arg(level.number)
                                                 .arg(level.bound));
    }
    AutomatischHoherSchalten->setAccessibleDescription(
        QStringLiteral("Nach je fünf Übungen steigt das Level von selbst; fest eingestellt"));
}


void TEinstellForm::Button1Click()
{
    // exec() returns this result. Closing by the title bar gives Rejected instead, which lets a
    // caller tell the two apart.
    done(QDialog::Accepted);
}

std::array<QRadioButton*, 6> TEinstellForm::levelButtons() const
{
    return {bis10, bis50, bis100, bis200, bis500, bis1000};
}

int TEinstellForm::checkedLevel() const
{
    const auto buttons = levelButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return static_cast<int>(i) + 1;
    return 0;
}

void TEinstellForm::checkLevel(int level)
{
    // A level out of range, such as the 0 checkedLevel can return, leaves the current choice as it
    // is.
    if (level >= 1 && level <= 6)
        levelButtons()[static_cast<std::size_t>(level - 1)]->setChecked(true);
}

bool TEinstellForm::levelRisesByItself() const
{
    return AutomatischHoherSchalten->isChecked();
}

void TEinstellForm::keyPressEvent(QKeyEvent* event)
{
    // The dialog has no cancel button, so Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject the dialog on this key, so it must not be reached.
        event->accept();
        return;
    }
    // Other keys still need QDialog, which presses the default button on Return.
    QDialog::keyPressEvent(event);
}

void TEinstellForm::showEvent(QShowEvent* event)
{
    // Centres the dialog at each show, so a place the user dragged it to is not kept. On a free
    // area of 1920 by 1040 at 0, 0, an outer size of 394 by 262 gives left 763 and top 389. Adding
    // the area's own left and top matters where a panel takes up that edge of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    }
    QDialog::showEvent(event);
}
