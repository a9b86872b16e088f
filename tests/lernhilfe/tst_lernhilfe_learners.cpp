// Guards who practises and whose records a pupil sees: the learner chosen last on this computer chosen again at the start, another learner's records behind the teacher's password, an administrator's hash holding over the database's, a repeat counted once as the statistics line counts it, and the name list, diagnosis and status line after a change.

#include "app/trainerstate.h"
#include "components/announcer.h"
#include "lernhilfe/learnerfigures.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/overviewwindow.h"
#include "lernhilfe/storethread.h"
#include "lernhilfe/teacherpassword.h"
#include "money/moneytest.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <functional>
#include <memory>

using namespace quobel::test;
using quobel::LearningAid;
using quobel::LearningAidWindow;
using quobel::trainer;

namespace {

const QString kPassword = QStringLiteral("Kreide7");

// A check of `learner` kept earlier today, as another run of the program kept it.
quobel::StoredCheck keptToday(const QString& learner, quobel::Cents due)
{
    quobel::StoredCheck c;
    c.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.learner = learner;
    c.at = QDateTime(QDate::currentDate(), QTime(0, 0, 1));
    c.record.level = 1;
    c.record.due = due;
    c.record.given = 1000;
    c.record.verdict = quobel::Verdict::TooLittle;
    c.record.difference = 1000 - due;
    return c;
}

// Types `text` as a keyboard sends it: QTest types ASCII only, so other letters come as a key
// with their text.
void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(target, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The text of a dialog's labels, joined.
QString labelsOf(QWidget* modal)
{
    QStringList texts;
    for (const QLabel* label : modal->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(QLatin1Char(' '));
}

struct Window {
    FakePlatform platform;
    Forms forms;
    TMainForm& f;
    LearningAid& aid;

    explicit Window(const QString& dataFolder = QString()) : forms(dataFolder), f(*forms.main), aid(*quobel::test::additionOf<LearningAid>(*forms.main))
    {
        forms.show();
        f.activateWindow();
        QTRY_VERIFY(f.isActiveWindow());
    }

    QString storeFile() const { return QDir(forms.data->path()).filePath(QStringLiteral("uebungen.sqlite")); }

    // Saves behind the aid's back, as another computer or an earlier run would have.
    void keep(const std::vector<quobel::StoredCheck>& checks)
    {
        QVERIFY(aid.keeper().ask([&checks](quobel::PracticeStore& s) { return s.save(checks); }).result().ok());
    }
    // The database's hash deleted, as a pupil could delete its row of the file.
    void forgetStoredHash()
    {
        aid.keeper().tried().waitForFinished();
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pupil"));
        file.setDatabaseName(storeFile());
        QVERIFY(file.open());
        QSqlQuery q(file);
        QVERIFY(q.exec(QStringLiteral("DELETE FROM quobel_meta WHERE key = 'teacher_password'")));
        file.close();
        file = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("pupil"));
    }
    void setStoredHash(const QString& hash)
    {
        QVERIFY(aid.keeper().ask([&hash](quobel::PracticeStore& s) { return s.setTeacherPasswordHash(hash); }).result().ok());
    }

    // F2 in the trainer, active again after the boxes of the checks as a window manager makes it.
    LearningAidWindow& open()
    {
        f.activateWindow();
        if (!QTest::qWaitFor([this] { return f.isActiveWindow(); }, 5000))
            qFatal("the trainer did not become active: its F2 goes nowhere");
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F2);
        settle();
        if (!aid.isOpen())
            qFatal("F2 did not open the aid");
        return *aid.window();
    }

    void click(QWidget* button)
    {
        // Scrolled into sight first, as the user scrolls to a button below the window's edge.
        if (auto* scroll = button->window()->findChild<QScrollArea*>())
            scroll->ensureWidgetVisible(button);
        mouseClickAt(button->window(), globalPointOf(button));
        settle();
    }

    // A name typed into "Neuer Name …".
    void typeNewName(const QString& name)
    {
        answerNextModal([name](QWidget* modal) {
            QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
            typeText(target, name);
            QTest::keyClick(target, Qt::Key_Return);
        });
        click(control<QPushButton>(*aid.window(), "newLearnerButton"));
    }

    // The next entry of "Wer übt?", chosen with the keyboard.
    void chooseNextInBox()
    {
        LearningAidWindow& w = *aid.window();
        w.activateWindow();
        control<QComboBox>(w, "learnerBox")->setFocus();
        QTest::keyClick(control<QComboBox>(w, "learnerBox"), Qt::Key_Down);
        QTest::keyClick(control<QComboBox>(w, "learnerBox"), Qt::Key_Return);
        settle();
    }

    // Presses "Geld dem Kunden geben" with `inHand` cents in the hand, the fewest pieces laid
    // anew, and answers its box with `key`.
    void check(double due, double given, quobel::Cents inHand, Qt::Key key)
    {
        trainer.Rechnungsbetrag = due;
        trainer.KundeGibtBetrag = given;
        for (ImageControl* picture : handPictures(f))
            delete picture;
        trainer.HandBilder->clear();
        quobel::Cents rest = inHand;
        int n = 0;
        for (std::size_t i = quobel::kDenominations; i-- > 0;) {
            const auto value = static_cast<quobel::Cents>(std::llround(quobel::Geldstuecke[i].Wert * 100));
            for (; rest >= value; rest -= value)
                putInHand(f, QStringLiteral("img%1").arg(++n)
                                 + QString::fromLatin1(quobel::Geldstuecke[i].Kennung.data(),
                                                       static_cast<qsizetype>(quobel::Geldstuecke[i].Kennung.size())));
        }
        trainer.BetragInHand = static_cast<double>(inHand) / 100;
        answerNextModal(pressKey(key));
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
        settle();
    }
};

} // namespace

class LernhilfeLearnersTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void lastLearnerIsChosenAgainAtTheStart();
    void anotherLearnersRecordsNeedTheTeachersPassword_data();
    void anotherLearnersRecordsNeedTheTeachersPassword();
    void goingThroughTheNamesChoosesNone_data();
    void goingThroughTheNamesChoosesNone();
    void aPickInTheOpenListChooses();
    void administratorsHashHoldsOverTheDatabase_data();
    void administratorsHashHoldsOverTheDatabase();
    void firstUseSaysWhoSetsThePassword();
    void repeatsCountOnceAsTheStatisticsLine();
    void withoutNameIsTakenAndListedOnce();
    void anotherNameClearsTheDiagnosisWithoutSayingItAgain();
    void storeProblemLeavesTheStatusLineOnceCleared();
    void learnerDeletedByTheTeacherNoLongerPractises();

private:
    // The user's and the administrator's settings of this test, in folders of its own.
    std::unique_ptr<QTemporaryDir> settings_;
};

void LernhilfeLearnersTest::init()
{
    settings_ = std::make_unique<QTemporaryDir>();
    useSettingsIn(*settings_);
}

void LernhilfeLearnersTest::lastLearnerIsChosenAgainAtTheStart()
{
    QTemporaryDir kept;
    {
        Window w(kept.path());
        w.open();
        w.typeNewName(QStringLiteral("Jürgen"));
        QCOMPARE(w.aid.learner(), QStringLiteral("Jürgen"));
        w.check(9.78, 10.0, 0, Qt::Key_Return);
        w.aid.keeper().tried().waitForFinished();
    }
    {
        // The next start on this computer: Jürgen again, said so, with his record of the day.
        Window w(kept.path());
        QTRY_COMPARE(w.aid.learner(), QStringLiteral("Jürgen"));
        QSignalSpy said(&w.f.announcer(), &quobel::Announcer::said);
        // Said at the start, before the aid is opened (which says so in its turn).
        QTRY_VERIFY(w.f.announcer().lastAnnouncement().contains(QStringLiteral("Es übt Jürgen")));
        LearningAidWindow& aid = w.open();
        QCOMPARE(control<QComboBox>(aid, "learnerBox")->currentText(), QStringLiteral("Jürgen"));
        QVERIFY2(control<QLabel>(aid, "status")->text().startsWith(QStringLiteral("Es übt Jürgen, wie zuletzt an diesem Computer.")),
                 qPrintable(control<QLabel>(aid, "status")->text()));
        QTRY_COMPARE(control<QTableWidget>(aid, "recordTable")->rowCount(), 1);

        // "ohne Namen" chosen: the next start is "ohne Namen", with that learner's day.
        control<QComboBox>(aid, "learnerBox")->setFocus();
        QTest::keyClick(control<QComboBox>(aid, "learnerBox"), Qt::Key_Home);
        QTest::keyClick(control<QComboBox>(aid, "learnerBox"), Qt::Key_Return);
        settle();
        QCOMPARE(w.aid.learner(), QString());
        w.check(9.78, 10.0, 0, Qt::Key_Return);
        w.aid.keeper().tried().waitForFinished();
    }
    {
        Window w(kept.path());
        LearningAidWindow& aid = w.open();
        QTRY_COMPARE(control<QTableWidget>(aid, "recordTable")->rowCount(), 1);  // the unnamed check of today
        QCOMPARE(w.aid.learner(), QString());
        QCOMPARE(control<QLabel>(aid, "status")->text(), QString());
    }
    {
        // A learner the teacher has deleted is not brought back.
        Window w(kept.path());
        w.open();
        w.typeNewName(QStringLiteral("Mia"));
        QVERIFY(w.aid.keeper().ask([](quobel::PracticeStore& s) { return s.deleteLearner(QStringLiteral("Mia")); }).result().ok());
    }
    Window w(kept.path());
    LearningAidWindow& aid = w.open();
    QTRY_VERIFY(control<QComboBox>(aid, "learnerBox")->findText(QStringLiteral("Jürgen")) > 0);
    QCOMPARE(w.aid.learner(), QString());
    QCOMPARE(control<QComboBox>(aid, "learnerBox")->findText(QStringLiteral("Mia")), -1);
}

void LernhilfeLearnersTest::anotherLearnersRecordsNeedTheTeachersPassword_data()
{
    QTest::addColumn<bool>("typed");         // typed as a new name, else chosen in the list
    QTest::addColumn<bool>("passwordSet");
    QTest::addColumn<QString>("answer");     // typed into the question; empty: cancelled
    QTest::addColumn<bool>("opens");
    QTest::newRow("chosen, right password") << false << true << kPassword << true;
    QTest::newRow("chosen, wrong password") << false << true << QStringLiteral("kreide7") << false;
    QTest::newRow("chosen, cancelled") << false << true << QString() << false;
    QTest::newRow("chosen, no password set") << false << false << QString() << false;
    QTest::newRow("typed, right password") << true << true << kPassword << true;
    QTest::newRow("typed, wrong password") << true << true << QStringLiteral("Kreide") << false;
}

void LernhilfeLearnersTest::anotherLearnersRecordsNeedTheTeachersPassword()
{
    QFETCH(bool, typed);
    QFETCH(bool, passwordSet);
    QFETCH(QString, answer);
    QFETCH(bool, opens);
    Window w;
    // Anna practised at another computer today.
    w.keep({keptToday(QStringLiteral("Anna"), 930), keptToday(QStringLiteral("Anna"), 450)});
    if (passwordSet)
        w.setStoredHash(quobel::hashTeacherPassword(kPassword));
    LearningAidWindow& aid = w.open();
    auto* learnerBox = control<QComboBox>(aid, "learnerBox");
    QTRY_COMPARE(learnerBox->count(), 2);

    // The question names whose records it opens; a wrong password is told.
    QString asked;
    std::shared_ptr<BoxAnswer> told;
    const auto answerQuestion = [&](QWidget* modal) {
        asked = labelsOf(modal);
        if (!passwordSet) {
            asked = qobject_cast<QMessageBox*>(modal) ? qobject_cast<QMessageBox*>(modal)->text() : asked;
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Return);
            return;
        }
        auto* edit = modal->findChild<QLineEdit*>();
        if (answer.isEmpty() || !edit) {
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
            return;
        }
        if (answer != kPassword)
            told = answerNextModal(pressKey(Qt::Key_Return));
        QTest::keyClicks(edit, answer);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    if (typed) {
        answerNextModal([&](QWidget* modal) {
            answerNextModal(answerQuestion);
            QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClicks(target, QStringLiteral("Anna"));
            QTest::keyClick(target, Qt::Key_Return);
        });
        w.click(control<QPushButton>(aid, "newLearnerButton"));
    } else {
        answerNextModal(answerQuestion);
        w.chooseNextInBox();
    }
    QTRY_VERIFY(!asked.isEmpty());
    QVERIFY2(asked.contains(QStringLiteral("Die Übungen von Anna öffnen nur mit dem Passwort der Lehrkraft.")), qPrintable(asked));
    if (!passwordSet)
        QVERIFY2(asked.contains(QStringLiteral("noch keines festgelegt")), qPrintable(asked));
    if (!answer.isEmpty() && answer != kPassword) {
        QTRY_VERIFY(told && told->answered);
        QCOMPARE(told->text, QStringLiteral("Das Passwort stimmt nicht."));
    }
    settle();

    if (opens) {
        QCOMPARE(w.aid.learner(), QStringLiteral("Anna"));
        QCOMPARE(learnerBox->currentText(), QStringLiteral("Anna"));
        QTRY_COMPARE(control<QTableWidget>(aid, "recordTable")->rowCount(), 2);
        QCOMPARE(w.aid.mistakeExercises(10).size(), 2u);
        return;
    }
    // Refused: still "ohne Namen", nothing of Anna's on the screen, for a worksheet or in a check.
    QCOMPARE(w.aid.learner(), QString());
    QCOMPARE(learnerBox->currentText(), QStringLiteral("ohne Namen"));
    QCOMPARE(control<QTableWidget>(aid, "recordTable")->rowCount(), 0);
    QVERIFY(w.aid.mistakeExercises(10).empty());
    w.check(9.78, 10.0, 0, Qt::Key_Return);
    w.aid.keeper().tried().waitForFinished();
    const auto anna = w.aid.keeper().ask([](quobel::PracticeStore& s) { return s.checks(QStringLiteral("Anna")); }).result();
    QVERIFY(anna);
    QCOMPARE(anna->size(), 2u);
}

void LernhilfeLearnersTest::goingThroughTheNamesChoosesNone_data()
{
    QTest::addColumn<bool>("asJuergen");  // Jürgen practises, chosen last here; else "ohne Namen"
    QTest::addColumn<QList<int>>("keys");  // in "Wer übt?"; Tab leaves the box
    QTest::addColumn<QString>("answer");    // typed into the password's question; empty: cancelled
    QTest::addColumn<QString>("askedFor");  // whose records the password's question names; empty: none
    QTest::addColumn<QString>("learner");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("said");      // the last line heard; empty: not looked at
    const QString none = QStringLiteral("ohne Namen");
    const QString anna = QStringLiteral("Anna");
    const QString ben = QStringLiteral("Ben");
    const QString juergen = QStringLiteral("Jürgen");
    QTest::newRow("Down past Anna asks nothing") << false << QList<int>{Qt::Key_Down, Qt::Key_Down} << QString() << QString()
                                                 << QString() << ben << QStringLiteral("Wer übt? Ben");
    QTest::newRow("typing goes to the name") << false << QList<int>{Qt::Key_B} << QString() << QString() << QString() << ben
                                             << QStringLiteral("Wer übt? Ben");
    QTest::newRow("Escape goes back to who practises")
        << false << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Escape} << QString() << QString() << QString() << none
        << QStringLiteral("Wer übt? ohne Namen");
    QTest::newRow("Enter on Anna asks, cancelled") << false << QList<int>{Qt::Key_Down, Qt::Key_Return} << QString() << anna
                                                   << QString() << none << QString();
    QTest::newRow("Enter on Anna asks, given") << false << QList<int>{Qt::Key_Down, Qt::Key_Return} << kPassword << anna
                                               << anna << anna << QString();
    QTest::newRow("leaving the box on Ben asks") << false << QList<int>{Qt::Key_End, Qt::Key_Tab} << kPassword << ben << ben
                                                 << ben << QString();
    QTest::newRow("leaving the box on who practises asks nothing")
        << false << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Tab} << QString() << QString() << QString() << none << QString();
    // Passing "ohne Namen" no longer takes it: the own name stays free.
    QTest::newRow("own name again after passing ohne Namen")
        << true << QList<int>{Qt::Key_Home, Qt::Key_End, Qt::Key_Tab} << QString() << QString() << juergen << juergen << QString();
    QTest::newRow("ohne Namen by Enter, then the own name is another's")
        << true << QList<int>{Qt::Key_Home, Qt::Key_Return, Qt::Key_End, Qt::Key_Return} << QString() << juergen << QString()
        << none << QString();
}

void LernhilfeLearnersTest::goingThroughTheNamesChoosesNone()
{
    QFETCH(bool, asJuergen);
    QFETCH(QList<int>, keys);
    QFETCH(QString, answer);
    QFETCH(QString, askedFor);
    QFETCH(QString, learner);
    QFETCH(QString, shown);
    QFETCH(QString, said);
    Window w;
    w.keep({keptToday(QStringLiteral("Anna"), 930), keptToday(QStringLiteral("Ben"), 450)});
    w.setStoredHash(quobel::hashTeacherPassword(kPassword));
    LearningAidWindow& aid = w.open();
    auto* learnerBox = control<QComboBox>(aid, "learnerBox");
    QTRY_COMPARE(learnerBox->count(), 3);
    if (asJuergen) {
        w.typeNewName(QStringLiteral("Jürgen"));
        QCOMPARE(w.aid.learner(), QStringLiteral("Jürgen"));
        QTRY_COMPARE(learnerBox->count(), 4);
    }
    aid.activateWindow();
    QTRY_VERIFY(aid.isActiveWindow());
    learnerBox->setFocus();
    QTRY_VERIFY(learnerBox->hasFocus());

    // Every question is answered, the first with `answer`, any further one cancelled, and counted:
    // a name passed on the way must not ask at all.
    struct Questions {
        int count = 0;
        QString first;
        std::shared_ptr<BoxAnswer> watch;
    };
    auto questions = std::make_shared<Questions>();
    std::function<void()> watch = [questions, answer, &watch] {
        questions->watch = answerNextModal([questions, answer, &watch](QWidget* modal) {
            if (questions->count++ == 0)
                questions->first = labelsOf(modal);
            watch();
            auto* edit = modal->findChild<QLineEdit*>();
            if (questions->count > 1 || answer.isEmpty() || !edit) {
                QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(edit, answer);
            QTest::keyClick(edit, Qt::Key_Return);
        }, 60000);
    };
    watch();
    for (const int key : keys) {
        if (key == Qt::Key_B)
            QTest::keyClicks(learnerBox, QStringLiteral("B"));
        else
            QTest::keyClick(learnerBox, static_cast<Qt::Key>(key));
    }
    settle();
    if (!askedFor.isEmpty())
        QTRY_VERIFY(questions->count > 0);
    questions->watch->withdrawn = true;
    QCOMPARE(questions->count, askedFor.isEmpty() ? 0 : 1);
    if (!askedFor.isEmpty())
        QVERIFY2(questions->first.contains(
                     QStringLiteral("Die Übungen von %1 öffnen nur mit dem Passwort der Lehrkraft.").arg(askedFor)),
                 qPrintable(questions->first));
    QCOMPARE(w.aid.learner(), learner);
    QCOMPARE(learnerBox->currentText(), shown);
    // Escape in the box went back to the name, not on to the window.
    QVERIFY(w.aid.isOpen());
    if (!said.isEmpty())
        // Lines said within one turn of the event loop are heard as one.
        QTRY_VERIFY2(w.f.announcer().lastAnnouncement().endsWith(said),
                     qPrintable(w.f.announcer().lastAnnouncement()));
}

void LernhilfeLearnersTest::aPickInTheOpenListChooses()
{
    Window w;
    w.keep({keptToday(QStringLiteral("Anna"), 930)});
    w.setStoredHash(quobel::hashTeacherPassword(kPassword));
    LearningAidWindow& aid = w.open();
    auto* learnerBox = control<QComboBox>(aid, "learnerBox");
    QTRY_COMPARE(learnerBox->count(), 2);
    aid.activateWindow();
    QTRY_VERIFY(aid.isActiveWindow());
    // The list opens at a click on the box, and Anna is clicked in it.
    mouseClickAt(&aid, globalPointOf(learnerBox));
    QAbstractItemView* list = learnerBox->view();
    QTRY_VERIFY(list->isVisible());
    const std::shared_ptr<BoxAnswer> question = answerNextModal([](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        QVERIFY(edit);
        QTest::keyClicks(edit, kPassword);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const QPoint anna = list->visualRect(list->model()->index(1, 0)).center();
    // The open list takes no click in its first moments (a double click's second half on the
    // box would pick at once): clicked until it has taken one.
    QTRY_VERIFY([&] {
        if (list->isVisible())
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, anna);
        return !list->isVisible();
    }());
    QTRY_VERIFY(question->answered);
    question->withdrawn = true;
    QTRY_COMPARE(w.aid.learner(), QStringLiteral("Anna"));
    QCOMPARE(learnerBox->currentText(), QStringLiteral("Anna"));
}

void LernhilfeLearnersTest::administratorsHashHoldsOverTheDatabase_data()
{
    QTest::addColumn<QString>("local");  // the database's password, empty: none (deleted)
    QTest::addColumn<bool>("byHand");    // the administrator's file typed as the README shows it
    QTest::newRow("local one deleted") << QString() << false;
    QTest::newRow("local one changed") << QStringLiteral("Schwamm99") << false;
    QTest::newRow("file typed by hand, local one deleted") << QString() << true;
}

void LernhilfeLearnersTest::administratorsHashHoldsOverTheDatabase()
{
    QFETCH(QString, local);
    QFETCH(bool, byHand);
    if (byHand) {
        // Unquoted, as an administrator pastes the line.
        QDir().mkpath(settings_->filePath(QStringLiteral("system/Quobel")));
        QFile file(settings_->filePath(QStringLiteral("system/Quobel/Lernhilfe.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Lehrkraft]\nPasswortHash=" + quobel::hashTeacherPassword(kPassword).toLatin1() + "\n");
    } else {
        QSettings admin(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Quobel"), QStringLiteral("Lernhilfe"));
        admin.setValue(QStringLiteral("Lehrkraft/PasswortHash"), quobel::hashTeacherPassword(kPassword));
        admin.sync();
        QCOMPARE(admin.status(), QSettings::NoError);
    }
    Window w;
    w.keep({keptToday(QStringLiteral("Anna"), 930)});
    if (local.isEmpty())
        w.forgetStoredHash();
    else
        w.setStoredHash(quobel::hashTeacherPassword(local));
    LearningAidWindow& aid = w.open();

    // No first use that a pupil could take: the password is asked, and only the administrator's opens.
    for (const QString& tried : {local, kPassword}) {
        if (tried.isEmpty())
            continue;
        QString title;
        std::shared_ptr<BoxAnswer> told;
        answerNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            if (title != QStringLiteral("Für Lehrkräfte")) {
                modal->close();  // a first use, which must not come
                return;
            }
            if (tried != kPassword)
                told = answerNextModal(pressKey(Qt::Key_Return));
            auto* edit = modal->findChild<QLineEdit*>();
            QVERIFY(edit);
            QTest::keyClicks(edit, tried);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        w.click(control<QPushButton>(aid, "teacherButton"));
        QTRY_COMPARE(title, QStringLiteral("Für Lehrkräfte"));
        if (tried != kPassword) {
            QTRY_VERIFY(told && told->answered);
            QCOMPARE(told->text, QStringLiteral("Das Passwort stimmt nicht."));
            settle();
            QVERIFY(!w.aid.overview());
        }
    }
    QTRY_VERIFY(w.aid.overview());
    w.aid.overview()->close();
    settle();
    // The database's own hash is as it was: the administrator's is never written there.
    const auto stored = w.aid.keeper().ask([](quobel::PracticeStore& s) { return s.teacherPasswordHash(); }).result();
    QVERIFY(stored);
    QCOMPARE(stored->isEmpty(), local.isEmpty());

    // Another learner's records open with the administrator's password too.
    QTRY_COMPARE(control<QComboBox>(aid, "learnerBox")->count(), 2);
    answerNextModal([](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        QVERIFY(edit);
        QTest::keyClicks(edit, kPassword);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    w.chooseNextInBox();
    QTRY_COMPARE(w.aid.learner(), QStringLiteral("Anna"));
}

void LernhilfeLearnersTest::firstUseSaysWhoSetsThePassword()
{
    Window w;
    LearningAidWindow& aid = w.open();
    QString said;
    answerNextModal([&said](QWidget* modal) {
        said = labelsOf(modal);
        modal->close();
    });
    w.click(control<QPushButton>(aid, "teacherButton"));
    QTRY_VERIFY(!said.isEmpty());
    QVERIFY2(said.startsWith(QStringLiteral("Das Passwort legt die Lehrkraft fest")), qPrintable(said));
}

void LernhilfeLearnersTest::repeatsCountOnceAsTheStatisticsLine()
{
    Window w;
    w.open();
    // Right, answered "Nein" twice, then "Ja": one exercise, as the trainer counts it.
    w.check(9.78, 10.0, 22, Qt::Key_Escape);
    w.check(9.78, 10.0, 22, Qt::Key_Escape);
    w.check(9.78, 10.0, 22, Qt::Key_Return);
    // Right, answered "Nein", then a piece taken out and checked again: too little.
    w.check(4.5, 5.0, 50, Qt::Key_Escape);
    w.check(4.5, 5.0, 20, Qt::Key_Return);
    // An ordinary too much.
    w.check(1.0, 2.0, 200, Qt::Key_Return);
    mouseClickAt(&w.f, globalPointOf(control<BitBtn>(w.f, "NeuBitBtn")));
    settle();

    const std::vector<quobel::CheckRecord>& records = w.aid.records();
    QCOMPARE(records.size(), 6u);
    QList<bool> repeats;
    for (const quobel::CheckRecord& r : records)
        repeats << r.repeat;
    QCOMPARE(repeats, (QList<bool>{false, true, true, false, true, false}));

    std::vector<quobel::DatedCheck> dated;
    for (const quobel::CheckRecord& r : records)
        dated.push_back({1, r});
    const quobel::LearnerSummary s = quobel::summarize(dated);
    const quobel::TrainerView view = w.f.snapshot();
    QCOMPARE(view.exercises, 3);
    QCOMPARE(s.exercises, view.exercises);
    QCOMPARE(s.tooMuch, view.tooMuch);
    QCOMPARE(s.tooLittle, view.tooLittle);
    QCOMPARE(view.statisticsLine.trimmed(),
             QStringLiteral("Du hast %1 Übungen gemacht. Dabei %2 mal ZU VIEL und %3 mal ZU WENIG dem Kunden gegeben!")
                 .arg(s.exercises)
                 .arg(s.tooMuch)
                 .arg(s.tooLittle));
}

void LernhilfeLearnersTest::withoutNameIsTakenAndListedOnce()
{
    Window w;
    // An unnamed check is kept under "ohne Namen" among the names.
    w.check(9.78, 10.0, 0, Qt::Key_Return);
    w.aid.keeper().tried().waitForFinished();
    w.keep({keptToday(QStringLiteral("Anna"), 930)});
    LearningAidWindow& aid = w.open();
    auto* learnerBox = control<QComboBox>(aid, "learnerBox");
    QTRY_COMPARE(learnerBox->count(), 2);
    QStringList listed;
    for (int i = 0; i < learnerBox->count(); ++i)
        listed << learnerBox->itemText(i);
    QCOMPARE(listed, (QStringList{QStringLiteral("ohne Namen"), QStringLiteral("Anna")}));

    // Typed as a new name it is said to be taken, and nothing changes.
    w.typeNewName(QStringLiteral("Ben"));
    QCOMPARE(w.aid.learner(), QStringLiteral("Ben"));
    std::shared_ptr<BoxAnswer> told;
    answerNextModal([&told](QWidget* modal) {
        told = answerNextModal(pressKey(Qt::Key_Return));
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClicks(target, QStringLiteral("ohne Namen"));
        QTest::keyClick(target, Qt::Key_Return);
    });
    w.click(control<QPushButton>(aid, "newLearnerButton"));
    QTRY_VERIFY(told && told->answered);
    QVERIFY2(told->text.startsWith(QStringLiteral("Den Namen „ohne Namen“ gibt es schon")), qPrintable(told->text));
    settle();
    QCOMPARE(w.aid.learner(), QStringLiteral("Ben"));
    QCOMPARE(learnerBox->currentText(), QStringLiteral("Ben"));
    QCOMPARE(learnerBox->findText(QStringLiteral("ohne Namen")), 0);
    QCOMPARE(learnerBox->count(), 3);
}

void LernhilfeLearnersTest::anotherNameClearsTheDiagnosisWithoutSayingItAgain()
{
    Window w;
    LearningAidWindow& aid = w.open();
    w.typeNewName(QStringLiteral("Anna"));
    w.check(9.78, 10.0, 2, Qt::Key_Return);
    QVERIFY(control<QLabel>(aid, "diagnosis")->text().contains(QStringLiteral("Falsch: 0,20 € zu wenig.")));
    quobel::Announcer& announcer = w.f.announcer();
    QTRY_VERIFY(announcer.lastAnnouncement().contains(QStringLiteral("zu wenig")));

    QSignalSpy said(&announcer, &quobel::Announcer::said);
    w.typeNewName(QStringLiteral("Ben"));
    QCOMPARE(w.aid.learner(), QStringLiteral("Ben"));
    QCOMPARE(control<QLabel>(aid, "diagnosis")->text(), QStringLiteral("Noch keine Prüfung. Prüfe mit „Geld dem Kunden geben“."));
    QVERIFY(!control<QPushButton>(aid, "showMoneyButton")->isEnabled());
    QCOMPARE(control<QTableWidget>(aid, "recordTable")->rowCount(), 0);
    // A line said after the change comes through alone: nothing of Anna's was waiting before it.
    announcer.announce(QStringLiteral("Ende"));
    QTRY_VERIFY(!said.isEmpty() && said.last().first().toString().contains(QStringLiteral("Ende")));
    for (const QList<QVariant>& line : said)
        QVERIFY2(!line.first().toString().contains(QStringLiteral("zu wenig")), qPrintable(line.first().toString()));
}

void LernhilfeLearnersTest::storeProblemLeavesTheStatusLineOnceCleared()
{
    Window w;
    LearningAidWindow& aid = w.open();
    w.aid.keeper().setRetryInterval(50);
    // Another program holds the database: the check waits, and the status line says so.
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(w.storeFile());
        QVERIFY(holder.open());
        QSqlQuery hold(holder);
        QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        w.check(9.78, 10.0, 0, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w.aid.storeProblem().isEmpty(), 20000);
        QTRY_COMPARE(control<QLabel>(aid, "status")->text(), w.aid.storeProblem());
        // Said as well: a learner who does not see the status line hears it.
        QTRY_VERIFY(w.f.announcer().lastAnnouncement().contains(w.aid.storeProblem()));
        QVERIFY(hold.exec(QStringLiteral("COMMIT")));
        holder.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    // Written once it is free again: the message goes.
    QTRY_VERIFY_WITH_TIMEOUT(w.aid.storeProblem().isEmpty(), 20000);
    QTRY_COMPARE(control<QLabel>(aid, "status")->text(), QString());
    QCOMPARE(w.aid.keeper().waiting(), 0);
}

void LernhilfeLearnersTest::learnerDeletedByTheTeacherNoLongerPractises()
{
    Window w;
    w.setStoredHash(quobel::hashTeacherPassword(kPassword));
    LearningAidWindow& aid = w.open();
    w.typeNewName(QStringLiteral("Mia"));
    w.check(9.78, 10.0, 0, Qt::Key_Return);
    aid.activateWindow();
    answerNextModal([](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        QVERIFY(edit);
        QTest::keyClicks(edit, kPassword);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    w.click(control<QPushButton>(aid, "teacherButton"));
    QTRY_VERIFY(w.aid.overview());
    // Deleted while the overview is open, as its "Löschen" does.
    QVERIFY(w.aid.keeper().ask([](quobel::PracticeStore& s) { return s.deleteLearner(QStringLiteral("Mia")); }).result().ok());
    w.aid.overview()->close();
    QTRY_COMPARE(w.aid.learner(), QString());
    QTRY_COMPARE(control<QComboBox>(aid, "learnerBox")->findText(QStringLiteral("Mia")), -1);
    QCOMPARE(control<QComboBox>(aid, "learnerBox")->currentText(), QStringLiteral("ohne Namen"));
}

QTEST_MAIN(LernhilfeLearnersTest)
#include "tst_lernhilfe_learners.moc"
