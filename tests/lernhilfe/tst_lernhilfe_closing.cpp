// Guards the end of a run with checks that the store does not have yet: closing the trainer waits a moment for them without holding up the window, says how many wait and where, and the next start sends them.

#include "app/trainerstate.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/storethread.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quobel::test;
using quobel::LearningAid;

namespace {

// Some change due and an empty hand, checked with "Geld dem Kunden geben"; the trainer's box
// answered with Enter.
void checkEmptyHand(TMainForm& f)
{
    quobel::trainer.Rechnungsbetrag = 9.78;
    quobel::trainer.KundeGibtBetrag = 10.0;
    const auto box = answerNextModal(pressKey(Qt::Key_Return));
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
    QTRY_VERIFY(box->answered);
    settle();
}

} // namespace

class LernhilfeClosingTest : public QObject {
    Q_OBJECT

private slots:
    void closingTellsOfWaitingChecks_data();
    void closingTellsOfWaitingChecks();
    void checksKeptNowhereKeepTheProgramOpen();
    void closingWaitsWithoutHoldingUpTheWindow();
};

void LernhilfeClosingTest::closingTellsOfWaitingChecks_data()
{
    QTest::addColumn<int>("checks");
    QTest::addColumn<QString>("told");
    QTest::newRow("one") << 1 << QStringLiteral("Eine Übung ist noch nicht in der Übungsdatenbank.");
    QTest::newRow("three") << 3 << QStringLiteral("3 Übungen sind noch nicht in der Übungsdatenbank.");
}

void LernhilfeClosingTest::closingTellsOfWaitingChecks()
{
    QFETCH(int, checks);
    QFETCH(QString, told);
    QTemporaryDir kept;
    const QDir folder(kept.path());
    // A folder where the database should be: the store cannot be opened, the journal can.
    QVERIFY(folder.mkdir(QStringLiteral("uebungen.sqlite")));
    {
        FakePlatform platform;
        Forms forms(kept.path());
        forms.show();
        TMainForm& f = *forms.main;
        for (int n = 0; n < checks; ++n)
            checkEmptyHand(f);
        LearningAid& aid = *quobel::test::additionOf<LearningAid>(f);
        QTRY_VERIFY(!aid.storeProblem().isEmpty());

        const auto box = answerNextModal(clickButton(QStringLiteral("OK")));
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "BeendenBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(box->answered, 10000);
        QVERIFY2(box->text.startsWith(told), qPrintable(box->text));
        const QString journal = QDir::toNativeSeparators(folder.filePath(QStringLiteral("wartende-uebungen.journal")));
        QVERIFY2(box->text.contains(QStringLiteral("„%1“").arg(journal)), qPrintable(box->text));
        QVERIFY(box->text.contains(QStringLiteral("beim nächsten Start")));
        QTRY_VERIFY(!f.isVisible());
    }

    // The next start, with the store mended: what waited goes in, and closing says nothing.
    QVERIFY(folder.rmdir(QStringLiteral("uebungen.sqlite")));
    FakePlatform platform;
    Forms forms(kept.path());
    forms.show();
    TMainForm& f = *forms.main;
    LearningAid& aid = *quobel::test::additionOf<LearningAid>(f);
    QTRY_COMPARE_WITH_TIMEOUT(aid.keeper().waiting(), 0, 10000);
    QCOMPARE(aid.keeper().ask([](quobel::PracticeStore& s) { return s.checkCount(); }).result(), qint64(checks));
    const auto box = answerNextModal(clickButton(QStringLiteral("OK")), 2000);
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "BeendenBtn")));
    // A box would have come inside the close, before the window went.
    QTRY_VERIFY(!f.isVisible());
    box->withdrawn = true;
    QVERIFY2(!box->answered, qPrintable(box->text));
}

void LernhilfeClosingTest::checksKeptNowhereKeepTheProgramOpen()
{
    QTemporaryDir kept;
    const QDir folder(kept.path());
    // Folders where the database and the journal should be: neither can be written.
    QVERIFY(folder.mkdir(QStringLiteral("uebungen.sqlite")));
    QVERIFY(folder.mkdir(QStringLiteral("wartende-uebungen.journal")));
    FakePlatform platform;
    Forms forms(kept.path());
    forms.show();
    TMainForm& f = *forms.main;
    checkEmptyHand(f);
    checkEmptyHand(f);
    LearningAid& aid = *quobel::test::additionOf<LearningAid>(f);

    // The learner stays.
    auto box = answerNextModal(clickButton(QStringLiteral("Nicht beenden")));
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "BeendenBtn")));
    QTRY_VERIFY_WITH_TIMEOUT(box->answered, 10000);
    QVERIFY2(box->text.startsWith(QStringLiteral("2 Übungen sind noch nicht in der Übungsdatenbank.")), qPrintable(box->text));
    QVERIFY2(box->text.contains(QStringLiteral("gehen verloren")), qPrintable(box->text));
    QStringList buttons = box->buttons;  // in the order of the desktop's style
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Nicht beenden"), QStringLiteral("Trotzdem beenden")}));
    settle();
    QVERIFY(f.isVisible());

    // The database can be written again: the checks go in, and the program ends without a word.
    QVERIFY(folder.rmdir(QStringLiteral("uebungen.sqlite")));
    QTRY_COMPARE_WITH_TIMEOUT(aid.keeper().waiting(), 0, 15000);
    QCOMPARE(aid.keeper().ask([](quobel::PracticeStore& s) { return s.checkCount(); }).result(), qint64(2));
    box = answerNextModal(clickButton(QStringLiteral("Trotzdem beenden")), 2000);
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "BeendenBtn")));
    QTRY_VERIFY(!f.isVisible());
    box->withdrawn = true;
    QVERIFY2(!box->answered, qPrintable(box->text));
}

void LernhilfeClosingTest::closingWaitsWithoutHoldingUpTheWindow()
{
    QTemporaryDir kept;
    // The store cannot be opened: the check waits, and closing waits for it a moment.
    QVERIFY(QDir(kept.path()).mkdir(QStringLiteral("uebungen.sqlite")));
    FakePlatform platform;
    Forms forms(kept.path());
    forms.show();
    TMainForm& f = *forms.main;
    checkEmptyHand(f);
    LearningAid& aid = *quobel::test::additionOf<LearningAid>(f);
    QTRY_VERIFY(!aid.storeProblem().isEmpty());

    const auto box = answerNextModal(clickButton(QStringLiteral("OK")));
    const QPoint beenden = globalPointOf(control<BitBtn>(f, "BeendenBtn"));
    mousePressAt(&f, beenden);
    settle();
    // Something for the event loop, as a paint or a reply of the store: done while closing
    // waits, before the box tells of the check.
    bool handled = false;
    bool beforeTheBox = false;
    QTimer::singleShot(0, &f, [&] {
        handled = true;
        beforeTheBox = f.isVisible() && !QApplication::activeModalWidget();
    });
    mouseReleaseAt(&f, beenden);
    QTRY_VERIFY_WITH_TIMEOUT(box->answered, 10000);
    QVERIFY2(box->text.startsWith(QStringLiteral("Eine Übung ist noch nicht")), qPrintable(box->text));
    QVERIFY(handled);
    QVERIFY(beforeTheBox);
    QTRY_VERIFY(!f.isVisible());
}

QTEST_MAIN(LernhilfeClosingTest)
#include "tst_lernhilfe_closing.moc"
