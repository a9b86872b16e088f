// Guards Qt's own texts in German: the statistics line's context menu speaks German once
// Qt's translations are loaded, stays English and works where they are missing, and the
// trainer's own boxes keep exactly their texts "&Ja", "&Nein" and "OK".

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "app/trainerstate.h"
#include "app/translations.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

using namespace quobel::test;
using quobel::trainer;

namespace {

// Opens the memo's context menu with a right click, as a user does, and returns the texts of
// its entries, each with its key after a tab where it has one; the menu is closed again with
// Escape.
QStringList memoContextMenu(TMainForm& form)
{
    QStringList entries;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll.stop();
        seen = true;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action->text();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    poll.start();
    auto* memo = control<QPlainTextEdit>(form, "Memo1");
    memo->setPlainText(QStringLiteral(" Du hast 3 Übungen gemacht."));
    mouseClickAt(&form, globalPointOf(memo), Qt::RightButton);
    if (!QTest::qWaitFor([&] { return seen && !QApplication::activePopupWidget(); }, 5000))
        entries << QStringLiteral("(the menu did not come and go)");
    return entries;
}

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void memoContextMenu_data();
    void memoContextMenu();
    void boxesKeepTheirTexts_data();
    void boxesKeepTheirTexts();

private:
    QTranslator* installed_ = nullptr;
};

void TranslationsTest::cleanup()
{
    if (installed_) {
        QCoreApplication::removeTranslator(installed_);
        delete installed_;
        installed_ = nullptr;
    }
}

void TranslationsTest::memoContextMenu_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("control");  // the name of the Ctrl key in the entries' keys

    QTest::newRow("Qt's translations folder")
        << QString() << true
        << QStringList{"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren", "Einf&ügen", "Löschen",
                       "Alles auswählen"}
        << "Strg+";
    QTest::newRow("a folder without them: Qt's English")
        << QStringLiteral("/nonexistent/translations") << false
        << QStringList{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"} << "Ctrl+";
}

void TranslationsTest::memoContextMenu()
{
    QFETCH(QString, folder);
    QFETCH(bool, loaded);
    QFETCH(QStringList, entries);
    QFETCH(QString, control);

    installed_ = quobel::installQtTranslations(folder);
    QCOMPARE(installed_ != nullptr, loaded);

    FakePlatform os;
    Forms forms;
    forms.show();
    const QStringList shown = ::memoContextMenu(*forms.main);
    QStringList texts;
    int keys = 0;
    for (const QString& entry : shown) {
        texts << entry.section(QLatin1Char('\t'), 0, 0);
        const QString key = entry.section(QLatin1Char('\t'), 1);
        if (!key.isEmpty()) {
            QVERIFY2(key.startsWith(control), qPrintable(entry));
            ++keys;
        }
    }
    QCOMPARE(texts, entries);
    QVERIFY(keys > 0);
    // Escape has closed the menu again.
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void TranslationsTest::boxesKeepTheirTexts_data()
{
    QTest::addColumn<double>("inHand");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("right change") << 2.63 << "Information" << QStringList{"&Ja", "&Nein"};
    QTest::newRow("wrong change") << 2.0 << "Warnung" << QStringList{"OK"};
}

void TranslationsTest::boxesKeepTheirTexts()
{
    QFETCH(double, inHand);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);

    installed_ = quobel::installQtTranslations();
    QVERIFY(installed_);
    QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "Select All"), QStringLiteral("Alles auswählen"));

    FakePlatform os;
    Forms forms;
    forms.show();
    trainer.Rechnungsbetrag = 12.37;
    trainer.KundeGibtBetrag = 15.0;
    trainer.BetragInHand = inHand;
    const auto box = answerNextModal(pressKey(Qt::Key_Escape));
    mouseClickAt(forms.main.get(), globalPointOf(control<BitBtn>(*forms.main, "PruefenBtn")));
    settle();
    QVERIFY(box->answered);
    QCOMPARE(box->title, title);
    QCOMPARE(box->buttons, buttons);
}

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
