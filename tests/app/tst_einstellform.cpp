// Guards the settings dialog's layout and keys: six level radio buttons in one group with
// level 1 checked, the fixed automatic change, OK as default button, Escape ignored.

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/einstellp.h"
#include "support/uitest.h"

using quobel::test::control;

// Checks a settings dialog by reading its widgets' properties and by sending it real mouse and key
// events. Each test builds its own dialog on the stack, so a level chosen in one cannot reach
// another and their order does not matter. Controls are found by object name, which makes those
// names part of what is tested. Tests that click or type first show the dialog and wait until it
// is exposed; those that only read properties leave it hidden.
class EinstellFormTest : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void startsAtLevelOne();
    void radioButtonsFormOneGroup();
    void checkBoxCannotChange();
    void enterPressesOk();
    void escapeDoesNotClose();
    void titleBarCloseIsNotOk();
};

// Qt Test pairs this with layout() by the _data suffix and runs that test once per row.
void EinstellFormTest::layout_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<bool>("bold");

    // The row name doubles as the object name that layout() looks up. Geometry is relative to the
    // parent: bis10 at (16, 24) in GroupBox1 at (24, 64) sits at (40, 88) in the dialog.
    QTest::newRow("Button1") << "EinstellForm" << QRect(156, 229, 75, 25) << "OK" << 11 << false;
    QTest::newRow("GroupBox1") << "EinstellForm" << QRect(24, 64, 345, 145) << "Level" << 13 << true;
    QTest::newRow("bis10") << "GroupBox1" << QRect(16, 24, 145, 17) << "Beträge bis 10 €" << 13 << true;
    QTest::newRow("bis50") << "GroupBox1" << QRect(184, 24, 137, 17) << "Beträge bis 50 €" << 13 << true;
    QTest::newRow("bis100") << "GroupBox1" << QRect(16, 64, 153, 17) << "Beträge bis 100 €" << 13 << true;
    QTest::newRow("bis200") << "GroupBox1" << QRect(184, 64, 153, 17) << "Beträge bis 200 €" << 13 << true;
    QTest::newRow("bis500") << "GroupBox1" << QRect(16, 104, 145, 17) << "Beträge bis 500 €" << 13 << true;
    QTest::newRow("bis1000") << "GroupBox1" << QRect(184, 104, 153, 17) << "Beträge bis 1000 €" << 13 << true;
    QTest::newRow("AutomatischHoherSchalten")
        << "EinstellForm" << QRect(16, 24, 361, 17) << "Level automatisch in 5er Schritten höher schalten" << 13
        << true;
}

void EinstellFormTest::layout()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(int, fontPixels);
    QFETCH(bool, bold);

    TEinstellForm dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Einstellung"));
    QCOMPARE(dialog.size(), QSize(394, 262));
    // This local hides the control() helper for the rest of the method.
    auto* control = dialog.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    // QVERIFY returns on failure, so a missing control never reaches the dereferences below.
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
    // Stays empty for a control that is neither button nor group box, which then fails against the
    // row's caption.
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        text = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        text = group->title();
    QCOMPARE(text, caption);
    // pixelSize() is -1 for a font set in points, so the size must be set in pixels.
    QCOMPARE(control->font().pixelSize(), fontPixels);
    QCOMPARE(control->font().bold(), bold);
}

void EinstellFormTest::startsAtLevelOne()
{
    TEinstellForm dialog;
    QVERIFY(control<QRadioButton>(dialog, "bis10")->isChecked());
    QCOMPARE(dialog.checkedLevel(), 1);
    QVERIFY(control<QPushButton>(dialog, "Button1")->isDefault());
}

void EinstellFormTest::radioButtonsFormOneGroup()
{
    TEinstellForm dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(control<QRadioButton>(dialog, "bis500"), Qt::LeftButton);
    QCOMPARE(dialog.checkedLevel(), 5);
    // Counted on the buttons themselves, since checkedLevel() gives one number and could hide a
    // second checked button; bis10 left checked would make 2.
    int checked = 0;
    for (QRadioButton* b : dialog.levelButtons())
        checked += b->isChecked();
    QCOMPARE(checked, 1);
    // Setting the level from code must also clear bis500, checked by the click above.
    dialog.checkLevel(2);
    QVERIFY(control<QRadioButton>(dialog, "bis50")->isChecked());
    QVERIFY(!control<QRadioButton>(dialog, "bis500")->isChecked());
}

void EinstellFormTest::checkBoxCannotChange()
{
    TEinstellForm dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* automatic = control<QCheckBox>(dialog, "AutomatischHoherSchalten");
    QVERIFY(automatic->isChecked());
    QVERIFY(!automatic->isEnabled());
    QTest::mouseClick(automatic, Qt::LeftButton);
    QVERIFY(automatic->isChecked());
    QCOMPARE(automatic->focusPolicy(), Qt::NoFocus);
}

void EinstellFormTest::enterPressesOk()
{
    TEinstellForm dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(control<QRadioButton>(dialog, "bis200"), Qt::LeftButton);
    // Sent to the dialog, not to the radio button just clicked.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.checkedLevel(), 4);
}

void EinstellFormTest::escapeDoesNotClose()
{
    TEinstellForm dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // A plain QDialog would reject and hide on Escape.
    QVERIFY(dialog.isVisible());
}

void EinstellFormTest::titleBarCloseIsNotOk()
{
    TEinstellForm dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(control<QRadioButton>(dialog, "bis1000"), Qt::LeftButton);
    dialog.close();
    QVERIFY(!dialog.isVisible());
    // A new QDialog's result is already Rejected, so the visibility check above is what proves the
    // close.
    QVERIFY(dialog.result() != int(QDialog::Accepted));
    QCOMPARE(dialog.checkedLevel(), 6);  // the choice stays for the next exercise
}

QTEST_MAIN(EinstellFormTest)
#include "tst_einstellform.moc"
