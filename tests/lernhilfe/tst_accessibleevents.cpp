// Guards what the accessibility events give a screen reader: no typed character of a password
// field in the teacher's dialogs, a field's focus before its caret, and no selection moved aloud
// by the statistics line.

#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "components/accessibility.h"
#include "lernhilfe/practicestore.h"
#include "lernhilfe/secretkeeper.h"
#include "lernhilfe/serverdialog.h"
#include "lernhilfe/teacherlogin.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace quobel;

namespace {

// An event as a client receives it: where, what, and the text it carries.
struct Heard {
    QPointer<QObject> object;
    QAccessible::Event type;
    QString text;
};
std::vector<Heard> heard;

void record(QAccessibleEvent* event)
{
    QString text;
    switch (event->type()) {
    case QAccessible::TextInserted:
        text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
    case QAccessible::TextRemoved:
        text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
    case QAccessible::TextUpdated: {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        text = update->textRemoved() + update->textInserted();
        break;
    }
    case QAccessible::ValueChanged:
        text = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
        break;
    default:
        break;
    }
    heard.push_back({event->object(), event->type(), text});
}

class NoKeyring : public SecretKeeper {
public:
    QString read(const QString&) override { return QString(); }
    bool write(const QString&, const QString&, QString*) override { return true; }
};

StoreLocation classServer()
{
    StoreLocation at;
    at.engine = StoreLocation::Engine::PostgreSQL;
    at.host = QStringLiteral("schulserver");
    at.database = QStringLiteral("quobel");
    at.user = QStringLiteral("klasse");
    return at;
}

// A dialog under test with the two fields that a Tab goes between, the second a password's.
struct Fields {
    std::unique_ptr<QDialog> dialog;
    QLineEdit* before = nullptr;
    QLineEdit* password = nullptr;
};
using MakeFields = std::function<Fields(SecretKeeper&)>;

Fields serverDialog(SecretKeeper&)
{
    auto* dialog = new ServerDialog(classServer(), nullptr);
    return {std::unique_ptr<QDialog>(dialog), quobel::test::control<QLineEdit>(*dialog, "user"),
            quobel::test::control<QLineEdit>(*dialog, "password")};
}

Fields teacherLogin(SecretKeeper& keyring)
{
    auto* dialog = new TeacherLoginDialog(classServer(), keyring, nullptr);
    return {std::unique_ptr<QDialog>(dialog), quobel::test::control<QLineEdit>(*dialog, "user"),
            quobel::test::control<QLineEdit>(*dialog, "password")};
}

// The new teacher's password, asked for twice, as the aid asks for it.
Fields newPassword(SecretKeeper&)
{
    auto dialog = std::make_unique<QDialog>();
    auto* form = new QFormLayout(dialog.get());
    auto* first = new QLineEdit(dialog.get());
    first->setEchoMode(QLineEdit::Password);
    first->setAccessibleName(QStringLiteral("Neues Passwort"));
    auto* second = new QLineEdit(dialog.get());
    second->setEchoMode(QLineEdit::Password);
    second->setAccessibleName(QStringLiteral("Passwort wiederholen"));
    form->addRow(QStringLiteral("&Passwort:"), first);
    form->addRow(QStringLiteral("&Wiederholen:"), second);
    return {std::move(dialog), first, second};
}

void addDialogRows()
{
    QTest::addColumn<MakeFields>("make");
    QTest::addColumn<QString>("name");
    QTest::newRow("Klassen-Server") << MakeFields(serverDialog) << QStringLiteral("Passwort");
    QTest::newRow("Anmeldung der Lehrkraft") << MakeFields(teacherLogin) << QStringLiteral("Passwort");
    QTest::newRow("neues Passwort") << MakeFields(newPassword) << QStringLiteral("Passwort wiederholen");
}

// Shows the dialog with the keyboard in its first field.
bool showWithFocusBefore(const Fields& fields)
{
    fields.dialog->show();
    if (!QTest::qWaitForWindowActive(fields.dialog.get()))
        return false;
    fields.before->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([&] { return fields.before->hasFocus(); });
}

} // namespace

Q_DECLARE_METATYPE(MakeFields)

class AccessibleEventsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void typedPasswordReachesNoClient_data() { addDialogRows(); }
    void typedPasswordReachesNoClient();
    void tabSaysTheFieldBeforeItsCaret_data() { addDialogRows(); }
    void tabSaysTheFieldBeforeItsCaret();
    void statisticsLineMovesNoSelectionAloud();
};

void AccessibleEventsTest::initTestCase()
{
    // On the accessible desktop (tests/screenreader/desktop.sh) Qt tells a client; the
    // recorder stands where the client is, behind the program's own handling.
    QTRY_VERIFY(QAccessible::isActive());
    QAccessible::installUpdateHandler(&record);
    installAccessibility();
}

void AccessibleEventsTest::init()
{
    heard.clear();
}

void AccessibleEventsTest::typedPasswordReachesNoClient()
{
    QFETCH(MakeFields, make);
    QFETCH(QString, name);
    NoKeyring keyring;
    const Fields fields = make(keyring);
    QVERIFY(showWithFocusBefore(fields));
    fields.before->clear();
    QTest::keyClicks(fields.before, QStringLiteral("anna"));
    QTest::keyClick(fields.dialog.get(), Qt::Key_Tab);
    QTRY_VERIFY(fields.password->hasFocus());

    // Typed, corrected, all selected and typed over, as a teacher does.
    QTest::keyClicks(fields.password, QStringLiteral("gehx"));
    QTest::keyClick(fields.password, Qt::Key_Backspace);
    QTest::keyClicks(fields.password, QStringLiteral("eim"));
    QTest::keyClick(fields.password, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(fields.password, QStringLiteral("qwz"));
    fields.password->selectAll();
    QTest::keyClick(fields.password, Qt::Key_Delete);
    QTest::keyClicks(fields.password, QStringLiteral("geheim"));
    fields.password->setText(QStringLiteral("vwxyz"));
    fields.password->setText(QStringLiteral("vw"));
    QTest::keyClicks(fields.password, QStringLiteral("uu"));

    // The field works as before and is heard by its name, as a password field.
    QCOMPARE(fields.password->text(), QStringLiteral("vwuu"));
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(fields.password);
    QVERIFY(field);
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(field->text(QAccessible::Name), name);
    QVERIFY(field->state().passwordEdit);
    QVERIFY(!field->text(QAccessible::Value).contains(QLatin1Char('u')));
    // Nor does a client that asks the field for its text.
    QAccessibleTextInterface* text = field->textInterface();
    QVERIFY(text);
    QVERIFY(!text->text(0, text->characterCount()).contains(QLatin1Char('u')));
    for (int at = 0; at < 4; ++at) {
        int start = 0;
        int end = 0;
        QVERIFY(!text->textAtOffset(at, QAccessible::CharBoundary, &start, &end).contains(QLatin1Char('u')));
        QVERIFY(!text->textAtOffset(at, QAccessible::LineBoundary, &start, &end).contains(QLatin1Char('v')));
    }

    QString userTold;
    int passwordEvents = 0;
    for (const Heard& h : heard) {
        auto* field = qobject_cast<QLineEdit*>(h.object.data());
        if (!field || (field != fields.before && field != fields.password))
            continue;
        if (field->echoMode() == QLineEdit::Normal) {
            userTold += h.text;
            continue;
        }
        ++passwordEvents;
        QVERIFY2(h.text.isEmpty(), qPrintable(QStringLiteral("event %1 carries \"%2\"").arg(int(h.type)).arg(h.text)));
    }
    // The recorder hears the fields at all: a user's name, typed, is told as ever.
    if (fields.before->echoMode() == QLineEdit::Normal)
        QVERIFY2(userTold.contains(QStringLiteral("anna")), qPrintable(userTold));
    QVERIFY(passwordEvents > 0);
}

void AccessibleEventsTest::tabSaysTheFieldBeforeItsCaret()
{
    QFETCH(MakeFields, make);
    NoKeyring keyring;
    const Fields fields = make(keyring);
    QVERIFY(showWithFocusBefore(fields));
    QTest::keyClicks(fields.password, QStringLiteral("ab"));
    QTest::keyClick(fields.before, Qt::Key_Tab);
    QTRY_VERIFY(fields.password->hasFocus());
    fields.before->setFocus(Qt::BacktabFocusReason);
    QTRY_VERIFY(fields.before->hasFocus());
    heard.clear();
    QTest::keyClick(fields.before, Qt::Key_Tab);
    QTRY_VERIFY(fields.password->hasFocus());
    // A caret held back is told in the next turn at the latest.
    QTest::qWait(0);

    std::vector<QAccessible::Event> ofField;
    for (const Heard& h : heard)
        if (h.object == fields.password)
            ofField.push_back(h.type);
    QVERIFY(!ofField.empty());
    QCOMPARE(ofField.front(), QAccessible::Focus);
    // The caret is told too, after the focus.
    QVERIFY(std::find_if(ofField.begin(), ofField.end(), [](QAccessible::Event t) {
                return t == QAccessible::TextCaretMoved || t == QAccessible::TextSelectionChanged;
            }) != ofField.end());
}

void AccessibleEventsTest::statisticsLineMovesNoSelectionAloud()
{
    test::Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    auto* memo = test::control<QPlainTextEdit>(f, "Memo1");
    QVERIFY(memo->toPlainText().isEmpty());
    for (int checks = 1; checks <= 3; ++checks) {
        heard.clear();
        // The empty hand given: "ZU WENIG", the box answered, the next exercise.
        auto box = test::answerNextModal(test::pressKey(Qt::Key_Return));
        test::mouseClickAt(&f, test::globalPointOf(test::control<BitBtn>(f, "PruefenBtn")));
        QTRY_VERIFY(box->answered);
        QTRY_COMPARE(quobel::trainer.AnzahlUebungen, checks);
        QTRY_VERIFY(memo->toPlainText().contains(QStringLiteral("Du hast %1 Übungen gemacht").arg(checks)));
        // The line as ever, its first character, a blank, selected.
        QVERIFY(memo->toPlainText().startsWith(QLatin1Char(' ')));
        QCOMPARE(memo->textCursor().anchor(), 0);
        QCOMPARE(memo->textCursor().position(), 1);
        QTest::qWait(0);
        for (const Heard& h : heard)
            QVERIFY2(h.object != memo
                         || (h.type != QAccessible::TextSelectionChanged && h.type != QAccessible::TextCaretMoved),
                     qPrintable(QStringLiteral("after check %1: event %2").arg(checks).arg(int(h.type))));
    }
}

QTEST_MAIN(AccessibleEventsTest)
#include "tst_accessibleevents.moc"
