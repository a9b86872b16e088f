// Guards what a screen reader learns: controls named and described, pieces, amounts with meaning, alerts.

// The recording bridge below is linked in as a static plugin.
#define QT_STATICPLUGIN

#include "app/trainerstate.h"
#include "components/announcer.h"
#include "exercise/amount.h"
#include "exercise/amountwords.h"
#include "exercise/generator.h"
#include "money/moneytest.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QAccessibleBridge>
#include <QAccessibleBridgePlugin>
#include <QCursor>
#include <QFocusFrame>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QApplication>
#include <QTextEdit>
#include <QTest>
#include <QWindow>
#include <QtPlugin>

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

using namespace quobel::test;
using quobel::trainer;

namespace {

// What the platform's accessibility layer is told, as a screen reader would receive it: the
// object, the kind of change, and the name the object has at that moment.
struct Notice {
    QPointer<QObject> object;
    QAccessible::Event type;
    QString name;
};
std::vector<Notice> notices;

class RecordingBridge : public QAccessibleBridge {
public:
    void setRootObject(QAccessibleInterface*) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override
    {
        QAccessibleInterface* iface = event->accessibleInterface();
        notices.push_back({event->object(), event->type(), iface ? iface->text(QAccessible::Name) : QString()});
    }
};

// Qt keeps its bridges for the life of the process and never frees them.
RecordingBridge* recordingBridge = nullptr;

} // namespace

// Qt hands every accessibility event to the bridges it finds among the plugins, also where the
// platform has no screen reader attached, as offscreen.
class RecordingBridgePlugin : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "tst_accessibility.json")

public:
    QAccessibleBridge* create(const QString&) override
    {
        if (!recordingBridge)
            recordingBridge = new RecordingBridge;
        return recordingBridge;
    }
};

Q_IMPORT_PLUGIN(RecordingBridgePlugin)

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void everyControlNamedAndDescribed_data();
    void everyControlNamedAndDescribed();
    void trayPieces_data();
    void trayPieces();
    void handPicturesKeepTheirPieceNames();
    void handTotalIsAnnouncedWithTheAmount();
    void amountsAreNamedWithWhatTheyAre();
    void settingsDialog();
    void messageBoxesAreAlerts_data();
    void messageBoxesAreAlerts();
    void fiveExercisesByKeysAlone();
};

namespace {

constexpr char kHandTotal[] = "In deiner Kassierer-Hand liegen: ";
const QString kTrayDescription = QStringLiteral(
    "Mit der linken Maustaste nehmen und in die Kassierer-Hand ziehen, oder mit der Taste %1 hineinlegen");
const QString kHandDescription =
    QStringLiteral("Mit der linken Maustaste verschieben, mit der rechten Maustaste aus der Hand nehmen");

QAccessibleInterface* accessibleOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QObject* object)
{
    QAccessibleInterface* iface = accessibleOf(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

enum class QtParts { Skipped, Included };

// Every interface below `root`. Skipped: only those that stand for a control of the program;
// the parts that Qt builds inside its own widgets (viewports, scroll-bar holders) are Qt's to
// name.
void collectControls(QAccessibleInterface* root, QList<QAccessibleInterface*>& out,
                     QtParts qtParts = QtParts::Skipped)
{
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child || !child->object())
            continue;
        if (qtParts == QtParts::Skipped && child->object()->objectName().startsWith(QLatin1String("qt_")))
            continue;
        out << child;
        collectControls(child, out, qtParts);
    }
}

// Names and descriptions that a screen reader could not use: missing, padded with the blanks
// of a caption, or the same text twice.
QStringList faultsOf(const QList<QAccessibleInterface*>& controls)
{
    QStringList faults;
    for (QAccessibleInterface* c : controls) {
        // The announcements' notification is heard by its line alone, with no name of its own,
        // and the line says whatever was said last.
        if (qobject_cast<quobel::Announcer*>(c->object()->parent())
            || (c->object()->parent() && qobject_cast<quobel::Announcer*>(c->object()->parent()->parent())))
            continue;
        const QString id = QString::fromLatin1(c->object()->metaObject()->className()) + QLatin1Char(' ')
                           + c->object()->objectName();
        const QString name = c->text(QAccessible::Name);
        const QString description = c->text(QAccessible::Description);
        if (name.isEmpty())
            faults << id + QStringLiteral(": no name");
        else if (name != name.trimmed())
            faults << id + QStringLiteral(": name \"") + name + QStringLiteral("\" padded");
        if (description.isEmpty())
            faults << id + QStringLiteral(": no description");
        else if (description == name)
            faults << id + QStringLiteral(": description repeats the name");
    }
    return faults;
}

// A point of `widget`, in screen coordinates, where no other control lies in front of it.
QPoint uncoveredPoint(const TMainForm& f, QWidget* widget)
{
    const QRect r = widget->geometry();
    for (int y = r.top() + r.height() / 2; y < r.bottom(); y += 4)
        for (int x = r.left() + r.width() / 2; x < r.right(); x += 4)
            if (f.childAt(x, y) == widget)
                return f.mapToGlobal(QPoint(x, y));
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (f.childAt(x, y) == widget)
                return f.mapToGlobal(QPoint(x, y));
    qFatal("%s lies wholly under other controls", qPrintable(widget->objectName()));
}

// Presses the tray picture, carries the piece to `release` (client coordinates) and lets go.
ImageControl* drop(TMainForm& f, ImageControl* tray, QPoint release)
{
    const QPoint press = uncoveredPoint(f, tray);
    return dropPiece(f, tray, tray->mapFromGlobal(press), f.mapToGlobal(release));
}

// A shown text as a screen reader is given it: amounts as a cashier says them.
QString heardAs(const QString& shown)
{
    return QString::fromStdString(quobel::screenReaderText(shown.toStdString()));
}

QList<Notice> noticesFor(QObject* object, QAccessible::Event type)
{
    QList<Notice> found;
    for (const Notice& n : notices)
        if (n.object == object && n.type == type)
            found << n;
    return found;
}

} // namespace

void AccessibilityTest::init()
{
    notices.clear();
}

void AccessibilityTest::everyControlNamedAndDescribed_data()
{
    QTest::addColumn<int>("dropped");   // pieces lying in the hand
    QTest::addColumn<bool>("carrying"); // a piece pressed and held

    QTest::newRow("at start") << 0 << false;
    QTest::newRow("while carrying") << 0 << true;
    QTest::newRow("pieces in the hand") << 3 << false;
}

void AccessibilityTest::everyControlNamedAndDescribed()
{
    QFETCH(int, dropped);
    QFETCH(bool, carrying);

    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const std::array<ImageControl*, 3> pieces{control<ImageControl>(f, "Cent5"), control<ImageControl>(f, "Euro1"),
                                              control<ImageControl>(f, "Euro20")};
    for (int i = 0; i < dropped; ++i)
        QVERIFY(drop(f, pieces[i], QPoint(60 + 160 * i, 560)));
    QCOMPARE(handPictures(f).size(), dropped);
    if (carrying) {
        mousePressAt(&f, uncoveredPoint(f, control<ImageControl>(f, "Cent2")));
        QVERIFY(control<ImageControl>(f, "Geldschieber")->isVisible());
    }

    QAccessibleInterface* window = accessibleOf(&f);
    QVERIFY(window);
    QCOMPARE(window->text(QAccessible::Name), f.windowTitle());
    // Nothing more for the window: a screen reader reads it again at every return from a box.
    QVERIFY2(window->text(QAccessible::Description).isEmpty(), qPrintable(window->text(QAccessible::Description)));

    QList<QAccessibleInterface*> controls;
    collectControls(window, controls);
    // Every visible control of the window is in the tree: pictures, labels, the toolbar with its
    // buttons, the memo, the check button, the pieces in the hand.
    QSet<QObject*> inTree;
    for (QAccessibleInterface* c : controls)
        inTree << c->object();
    for (QWidget* w : f.findChildren<QWidget*>()) {
        // The keyboard's frame is drawn around a control, and is no control itself.
        if (qobject_cast<QFocusFrame*>(w))
            continue;
        if (w->isVisible() && !w->objectName().startsWith(QLatin1String("qt_"))
            && !w->parentWidget()->objectName().startsWith(QLatin1String("qt_")))
            QVERIFY2(inTree.contains(w), qPrintable(w->objectName()));
    }
    // Hidden controls carry their names too, for the moment they are shown.
    for (QWidget* hidden : {control<QWidget>(f, "Label5"), control<QWidget>(f, "LogoImage"), control<QWidget>(f, "RichEdit1")})
        QVERIFY(inTree.contains(hidden));
    if (!carrying)
        QVERIFY(accessibleOf(control<ImageControl>(f, "Geldschieber"))->state().invisible);

    const QStringList faults = faultsOf(controls);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

    if (carrying) {
        FastPauses fast(f);
        mouseReleaseAt(&f, QCursor::pos());
    }
}

void AccessibilityTest::trayPieces_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");  // the key that puts the piece into the hand

    QTest::newRow("Cent1") << "Cent1" << "1-Cent-Münze" << "Strg+1";
    QTest::newRow("Cent2") << "Cent2" << "2-Cent-Münze" << "Strg+2";
    QTest::newRow("Cent5") << "Cent5" << "5-Cent-Münze" << "Strg+3";
    QTest::newRow("Cent10") << "Cent10" << "10-Cent-Münze" << "Strg+4";
    QTest::newRow("Cent20") << "Cent20" << "20-Cent-Münze" << "Strg+5";
    QTest::newRow("Cent50") << "Cent50" << "50-Cent-Münze" << "Strg+6";
    QTest::newRow("Euro1") << "Euro1" << "1-Euro-Münze" << "Strg+7";
    QTest::newRow("Euro2") << "Euro2" << "2-Euro-Münze" << "Strg+8";
    QTest::newRow("Euro5") << "Euro5" << "5-Euro-Schein" << "Alt+1";
    QTest::newRow("Euro10") << "Euro10" << "10-Euro-Schein" << "Alt+2";
    QTest::newRow("Euro20") << "Euro20" << "20-Euro-Schein" << "Alt+3";
    QTest::newRow("Euro50") << "Euro50" << "50-Euro-Schein" << "Alt+4";
    QTest::newRow("Euro100") << "Euro100" << "100-Euro-Schein" << "Alt+5";
    QTest::newRow("Euro200") << "Euro200" << "200-Euro-Schein" << "Alt+6";
    QTest::newRow("Euro500") << "Euro500" << "500-Euro-Schein" << "Alt+7";
}

void AccessibilityTest::trayPieces()
{
    QFETCH(QString, picture);
    QFETCH(QString, name);
    QFETCH(QString, key);

    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    auto* tray = f.findChild<ImageControl*>(picture, Qt::FindDirectChildrenOnly);
    QVERIFY(tray);

    QAccessibleInterface* iface = accessibleOf(tray);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), kTrayDescription.arg(key));
    // Shown on the screen too, when the pointer rests on the piece.
    QCOMPARE(tray->toolTip(), name + QStringLiteral(": Taste ") + key);

    // The carried copy names the piece from the press on, while it is visible.
    const QPoint press = uncoveredPoint(f, tray);
    mousePressAt(&f, press);
    auto* schieber = control<ImageControl>(f, "Geldschieber");
    QAccessibleInterface* carried = accessibleOf(schieber);
    QVERIFY(!carried->state().invisible);
    QCOMPARE(carried->role(), QAccessible::Graphic);
    QCOMPARE(carried->text(QAccessible::Name), name);
    QCOMPARE(noticesFor(schieber, QAccessible::NameChanged).last().name, name);

    const QPoint release = f.mapToGlobal(QPoint(150, 560));
    movePath(&f, press, release);
    {
        FastPauses fast(f);
        mouseReleaseAt(&f, release);
    }
    settle();
    const QList<ImageControl*> inHand = handPictures(f);
    QCOMPARE(inHand.size(), 1);
    QAccessibleInterface* dropped = accessibleOf(inHand.first());
    QCOMPARE(dropped->role(), QAccessible::Graphic);
    QCOMPARE(dropped->text(QAccessible::Name), name);
    QCOMPARE(dropped->text(QAccessible::Description), kHandDescription);
    // Carrying nothing, the carried copy no longer claims the piece.
    QVERIFY(accessibleOf(schieber)->state().invisible);
    QVERIFY(nameOf(schieber) != name);
}

void AccessibilityTest::handPicturesKeepTheirPieceNames()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QPointer<ImageControl> fifty = drop(f, control<ImageControl>(f, "Cent50"), QPoint(60, 560));
    QPointer<ImageControl> note = drop(f, control<ImageControl>(f, "Euro10"), QPoint(200, 520));
    QPointer<ImageControl> coin = drop(f, control<ImageControl>(f, "Euro2"), QPoint(380, 560));
    QVERIFY(fifty && note && coin);
    QCOMPARE(nameOf(fifty), QStringLiteral("50-Cent-Münze"));
    QCOMPARE(nameOf(note), QStringLiteral("10-Euro-Schein"));
    QCOMPARE(nameOf(coin), QStringLiteral("2-Euro-Münze"));

    // Moved with the left button, a piece keeps its name; the others keep theirs.
    const QPoint grab = uncoveredPoint(f, note);
    mousePressAt(&f, grab);
    movePath(&f, grab, grab + QPoint(30, 10));
    mouseReleaseAt(&f, grab + QPoint(30, 10));
    settle();
    QCOMPARE(nameOf(note), QStringLiteral("10-Euro-Schein"));

    // Taken out with the right button, it leaves the tree; the others keep their names.
    mouseClickAt(&f, uncoveredPoint(f, note), Qt::RightButton);
    settle();
    QVERIFY(!note);
    QCOMPARE(nameOf(fifty), QStringLiteral("50-Cent-Münze"));
    QCOMPARE(nameOf(coin), QStringLiteral("2-Euro-Münze"));
    QList<QAccessibleInterface*> controls;
    collectControls(accessibleOf(&f), controls);
    QStringList names;
    for (QAccessibleInterface* c : controls)
        if (!c->state().invisible)
            names << c->text(QAccessible::Name);
    QCOMPARE(names.count(QStringLiteral("10-Euro-Schein")), 1);  // in the tray only
    QCOMPARE(names.count(QStringLiteral("2-Euro-Münze")), 2);    // in the tray and in the hand
}

void AccessibilityTest::handTotalIsAnnouncedWithTheAmount()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QString prefix = QString::fromUtf8(kHandTotal);
    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    QCOMPARE(nameOf(inHandLabel), prefix + QStringLiteral("0 Euro"));
    QCOMPARE(accessibleOf(inHandLabel)->role(), QAccessible::StaticText);

    // Counted at the press: the name holds the new total before the piece is carried anywhere,
    // and every notice of the change already carries it.
    notices.clear();
    const QPoint press = uncoveredPoint(f, control<ImageControl>(f, "Euro2"));
    mousePressAt(&f, press);
    QCOMPARE(nameOf(inHandLabel), prefix + QStringLiteral("2 Euro"));
    QList<Notice> changed = noticesFor(inHandLabel, QAccessible::NameChanged);
    QVERIFY(!changed.isEmpty());
    for (const Notice& n : changed)
        QCOMPARE(n.name, prefix + QStringLiteral("2 Euro"));
    const QPoint release = f.mapToGlobal(QPoint(60, 560));
    movePath(&f, press, release);
    {
        FastPauses fast(f);
        mouseReleaseAt(&f, release);
    }
    settle();

    QPointer<ImageControl> fifty = drop(f, control<ImageControl>(f, "Cent50"), QPoint(300, 560));
    QVERIFY(fifty);
    QCOMPARE(nameOf(inHandLabel), prefix + QStringLiteral("2 Euro 50"));

    // Taken out again with the right button.
    notices.clear();
    mouseClickAt(&f, uncoveredPoint(f, fifty), Qt::RightButton);
    settle();
    QCOMPARE(nameOf(inHandLabel), prefix + QStringLiteral("2 Euro"));
    changed = noticesFor(inHandLabel, QAccessible::NameChanged);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().name, prefix + QStringLiteral("2 Euro"));

    // A new exercise empties the hand.
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "NeuBitBtn")));
    settle();
    QCOMPARE(nameOf(inHandLabel), prefix + QStringLiteral("0 Euro"));
}

void AccessibilityTest::amountsAreNamedWithWhatTheyAre()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    for (int exercise = 0; exercise < 4; ++exercise) {
        notices.clear();
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "NeuBitBtn")));
        settle();
        // What is said is what is shown, without the blanks that frame it, after its caption,
        // with the amount as a cashier says it; the screen shows it as it was.
        const QString dueShown = control<TextLabel>(f, "RechnungsbetragLabel")->caption();
        QVERIFY2(dueShown.trimmed().endsWith(QStringLiteral(" €")), qPrintable(dueShown));
        const QString due = heardAs(QStringLiteral("Kunde muss zahlen: ") + dueShown.trimmed());
        const QString given =
            heardAs(QStringLiteral("Der Kunde gibt dir: ") + control<TextLabel>(f, "KundeGibtBetragLabel")->caption().trimmed());
        QVERIFY2(due.endsWith(QStringLiteral(" Euro")) || due.endsWith(QStringLiteral(" Cent"))
                     || due.contains(QRegularExpression(QStringLiteral("Euro \\d+$"))),
                 qPrintable(due));
        QVERIFY2(!due.contains(QLatin1Char(',')) && !due.contains(QStringLiteral("€")), qPrintable(due));
        QCOMPARE(nameOf(control<TextLabel>(f, "RechnungsbetragLabel")), due);
        QCOMPARE(nameOf(control<TextLabel>(f, "KundeGibtBetragLabel")), given);
        QVERIFY(!noticesFor(control<TextLabel>(f, "RechnungsbetragLabel"), QAccessible::NameChanged).isEmpty());
        QCOMPARE(noticesFor(control<TextLabel>(f, "RechnungsbetragLabel"), QAccessible::NameChanged).last().name, due);
        QCOMPARE(noticesFor(control<TextLabel>(f, "KundeGibtBetragLabel"), QAccessible::NameChanged).last().name, given);
    }
}

void AccessibilityTest::settingsDialog()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;

    QStringList faults;
    QStringList levelNames;
    QAccessible::Role dialogRole = QAccessible::NoRole;
    QString dialogName;
    auto seen = answerNextModal([&](QWidget* modal) {
        QAccessibleInterface* dialog = accessibleOf(modal);
        dialogRole = dialog->role();
        dialogName = dialog->text(QAccessible::Name);
        QList<QAccessibleInterface*> controls;
        collectControls(dialog, controls);
        faults = faultsOf(controls);
        if (dialog->text(QAccessible::Description).isEmpty())
            faults << QStringLiteral("dialog: no description");
        for (QAccessibleInterface* c : controls)
            if (c->role() == QAccessible::RadioButton)
                levelNames << c->text(QAccessible::Name);
        clickButton(QStringLiteral("OK"))(modal);
    });
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "BitBtn1")));
    QTRY_VERIFY(seen->answered);
    settle();

    QCOMPARE(dialogRole, QAccessible::Dialog);
    QCOMPARE(dialogName, QStringLiteral("Einstellung"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QCOMPARE(levelNames, (QStringList{"Beträge bis 10 €", "Beträge bis 50 €", "Beträge bis 100 €",
                                      "Beträge bis 200 €", "Beträge bis 500 €", "Beträge bis 1000 €"}));
}

void AccessibilityTest::messageBoxesAreAlerts_data()
{
    QTest::addColumn<bool>("rightChange");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");  // as a screen reader names them

    QTest::newRow("wrong change") << false << "Warnung" << QStringList{"OK"};
    QTest::newRow("right change") << true << "Information" << QStringList{"Ja", "Nein"};
}

void AccessibilityTest::messageBoxesAreAlerts()
{
    QFETCH(bool, rightChange);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);

    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    // Only the box is under test: the hand is given the change due without carrying it there.
    if (rightChange)
        trainer.BetragInHand = trainer.KundeGibtBetrag - trainer.Rechnungsbetrag;

    bool alerted = false;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString text;
    bool textReachable = false;
    QStringList buttonNames;
    auto seen = answerNextModal([&](QWidget* modal) {
        // Announced as an alert by the time it is up.
        alerted = !noticesFor(modal, QAccessible::Alert).isEmpty();
        QAccessibleInterface* iface = accessibleOf(modal);
        role = iface->role();
        name = iface->text(QAccessible::Name);
        text = qobject_cast<QMessageBox*>(modal)->text();
        // The message is read out either as the box's own value or from the label inside it.
        QList<QAccessibleInterface*> parts;
        collectControls(iface, parts, QtParts::Included);
        textReachable = iface->text(QAccessible::Value) == text;
        for (QAccessibleInterface* p : parts) {
            textReachable = textReachable || p->text(QAccessible::Name) == text;
            if (p->role() == QAccessible::Button)
                buttonNames << p->text(QAccessible::Name);
        }
        pressKey(Qt::Key_Escape)(modal);
    });
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
    QTRY_VERIFY(seen->answered);
    settle();

    QCOMPARE(role, QAccessible::AlertMessage);
    QCOMPARE(name, title);
    QVERIFY(!text.isEmpty());
    QVERIFY2(textReachable, qPrintable(text));
    QCOMPARE(buttonNames, buttons);
    QVERIFY2(alerted, "the box came up without an alert");
}

namespace {

// The keys of the pieces, by value in cents, as the help text lists them.
struct PieceKey {
    int cents;
    Qt::Key key;
    Qt::KeyboardModifier modifier;
};
constexpr std::array<PieceKey, 15> kPieceKeys{{
    {50000, Qt::Key_7, Qt::AltModifier}, {20000, Qt::Key_6, Qt::AltModifier}, {10000, Qt::Key_5, Qt::AltModifier},
    {5000, Qt::Key_4, Qt::AltModifier},  {2000, Qt::Key_3, Qt::AltModifier},  {1000, Qt::Key_2, Qt::AltModifier},
    {500, Qt::Key_1, Qt::AltModifier},   {200, Qt::Key_8, Qt::ControlModifier}, {100, Qt::Key_7, Qt::ControlModifier},
    {50, Qt::Key_6, Qt::ControlModifier}, {20, Qt::Key_5, Qt::ControlModifier}, {10, Qt::Key_4, Qt::ControlModifier},
    {5, Qt::Key_3, Qt::ControlModifier},  {2, Qt::Key_2, Qt::ControlModifier},  {1, Qt::Key_1, Qt::ControlModifier},
}};

// The amount a screen reader reads from a label's name, "Kunde muss zahlen: 66 Euro 80",
// "ein Cent", in cents.
long long centsIn(const QString& name)
{
    const QStringList words = name.section(QStringLiteral(": "), 1).split(QLatin1Char(' '));
    const auto number = [](const QString& word) { return word == QLatin1String("ein") ? 1LL : word.toLongLong(); };
    if (words.size() == 2)
        return words[1] == QLatin1String("Cent") ? number(words[0]) : number(words[0]) * 100;
    return number(words[0]) * 100 + words[2].toLongLong();
}

// What a screen reader hears of an exercise's two amounts.
QString dueName(const quobel::Exercise& ex)
{
    return heardAs(QStringLiteral("Kunde muss zahlen: ") + QString::fromStdString(ex.RechnungsbetragText).trimmed());
}

QString givenName(const quobel::Exercise& ex)
{
    return heardAs(QStringLiteral("Der Kunde gibt dir: ") + QString::fromStdString(ex.KundeGibtBetragText).trimmed());
}

QString euroText(long long cents)
{
    return QString::fromStdString(quobel::cashierAmount(cents));
}

} // namespace

void AccessibilityTest::fiveExercisesByKeysAlone()
{
    constexpr int kSeed = 43200123;
    quobel::test::FakePlatform platform;
    platform.millisecondsOfDay = kSeed;
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    f.activateWindow();
    auto* pruefen = control<BitBtn>(f, "PruefenBtn");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pruefen));
    const QString handPrefix = QString::fromUtf8(kHandTotal);
    const QPoint pointer = QCursor::pos();
    const auto key = [&f](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(f.windowHandle(), k, modifiers);
        settle();
    };
    // The exercises the generator makes from the seed, drawing nothing in between: the keys
    // take nothing from it. Five at level 1, then the level climbs.
    quobel::Random replay(static_cast<std::uint32_t>(kSeed));

    for (int exercise = 1; exercise <= 5; ++exercise) {
        const quobel::Exercise expected = quobel::generateExercise(replay, 10);
        // What a screen reader reads of the exercise.
        const QString due = nameOf(control<TextLabel>(f, "RechnungsbetragLabel"));
        const QString given = nameOf(control<TextLabel>(f, "KundeGibtBetragLabel"));
        QCOMPARE(due, dueName(expected));
        QCOMPARE(given, givenName(expected));
        QCOMPARE(nameOf(control<TextLabel>(f, "BetragInHandLabel")), handPrefix + QStringLiteral("0 Euro"));

        // The change, counted out piece by piece; in the fourth exercise one cent short.
        long long change = centsIn(given) - centsIn(due);
        const bool shortOfACent = exercise == 4 && change > 0;
        if (shortOfACent)
            --change;
        long long inHand = 0;
        const auto put = [&](const PieceKey& piece) {
            notices.clear();
            key(piece.key, piece.modifier);
            inHand += piece.cents;
            // Heard at once, with the new total.
            const QList<Notice> heard = noticesFor(control<TextLabel>(f, "BetragInHandLabel"), QAccessible::NameChanged);
            QVERIFY2(!heard.isEmpty(), qPrintable(euroText(inHand)));
            QCOMPARE(heard.last().name, handPrefix + euroText(inHand));
        };
        // In the third a wrong piece first, heard going in and taken out again.
        if (exercise == 3) {
            put(kPieceKeys[9]);
            notices.clear();
            key(Qt::Key_Minus, Qt::ControlModifier);
            inHand -= kPieceKeys[9].cents;
            const QList<Notice> heard = noticesFor(control<TextLabel>(f, "BetragInHandLabel"), QAccessible::NameChanged);
            QVERIFY(!heard.isEmpty());
            QCOMPARE(heard.last().name, handPrefix + euroText(inHand));
        }
        long long rest = change;
        for (const PieceKey& piece : kPieceKeys) {
            while (rest >= piece.cents) {
                put(piece);
                rest -= piece.cents;
            }
        }
        QCOMPARE(nameOf(control<TextLabel>(f, "BetragInHandLabel")), handPrefix + euroText(change));

        // Enter on the focused "Geld dem Kunden geben"; the box is an alert, answered with Enter.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pruefen));
        bool alerted = false;
        auto box = answerNextModal([&alerted](QWidget* modal) {
            alerted = !noticesFor(modal, QAccessible::Alert).isEmpty();
            pressKey(Qt::Key_Return)(modal);
        });
        notices.clear();
        key(Qt::Key_Return);
        QTRY_VERIFY(box->answered);
        settle();
        // The window manager gives the trainer back the focus when the box has gone; the
        // offscreen platform has none.
        f.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&f));
        QVERIFY(alerted);
        QCOMPARE(box->title, shortOfACent ? QStringLiteral("Warnung") : QStringLiteral("Information"));
        QCOMPARE(trainer.AnzahlUebungen, exercise);

        // The next exercise is heard: its amounts and the empty hand.
        quobel::Random ahead = replay;
        const quobel::Exercise next = quobel::generateExercise(ahead, exercise < 5 ? 10 : 50);
        const QList<Notice> due2 = noticesFor(control<TextLabel>(f, "RechnungsbetragLabel"), QAccessible::NameChanged);
        const QList<Notice> given2 = noticesFor(control<TextLabel>(f, "KundeGibtBetragLabel"), QAccessible::NameChanged);
        const QList<Notice> hand2 = noticesFor(control<TextLabel>(f, "BetragInHandLabel"), QAccessible::NameChanged);
        QVERIFY(!due2.isEmpty() && !given2.isEmpty() && !hand2.isEmpty());
        QCOMPARE(due2.last().name, dueName(next));
        QCOMPARE(given2.last().name, givenName(next));
        QCOMPARE(hand2.last().name, handPrefix + QStringLiteral("0 Euro"));
        QVERIFY(handPictures(f).isEmpty());
    }

    QCOMPARE(trainer.AnzahlZuWenig, 1);
    QCOMPARE(trainer.AnzahlZuViel, 0);
    // The sixth exercise is at level 2, still the generator's next.
    const quobel::Exercise sixth = quobel::generateExercise(replay, 50);
    QCOMPARE(control<TextLabel>(f, "RechnungsbetragLabel")->caption(), QString::fromStdString(sixth.RechnungsbetragText));
    QCOMPARE(trainer.random.state(), replay.state());
    QCOMPARE(QCursor::pos(), pointer);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
