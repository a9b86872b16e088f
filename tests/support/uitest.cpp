/*
 * Sets up a trainer window on reset state and plays its user with synthetic mouse and key input.
 * Mouse helpers send events to a widget's top-level window, key helpers to the active window, so a
 * test needs a shown window first and, for keys, an active one. The trainer state is shared by the
 * whole process, which is why a Forms resets it before making its window. A modal box keeps its
 * caller waiting, so answerNextModal() has to be called before the step that opens the box.
 */
#include "support/uitest.h"

#include "app/trainerstate.h"
#include "money/denominations.h"
#include "money/keyboardplay.h"
#ifdef QUOBEL_WITH_LERNHILFE
#include "lernhilfe/learningaid.h"
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <QSettings>

#include <cmath>

namespace quobel::test {

Forms::Forms(const QString& dataFolder)
{
    resetTrainerState();
    main = std::make_unique<TMainForm>();
    dialog = new TEinstellForm(main.get());
#ifdef QUOBEL_WITH_LERNHILFE
    // Attached as app/main.cpp attaches it.
    data = std::make_unique<QTemporaryDir>();
    // The temporary folder is made in either case, but its path is used only when no folder is
    // given. Store and journal share one folder, so a second Forms on it finds both.
    const QDir folder(dataFolder.isEmpty() ? data->path() : dataFolder);
    StoreLocation location;
    location.file = folder.filePath(QStringLiteral("uebungen.sqlite"));
    attachLernhilfe(*main, location, folder.filePath(QStringLiteral("wartende-uebungen.journal")));
#else
    Q_UNUSED(dataFolder);
#endif
}

void useSettingsIn(const QTemporaryDir& folder)
{
    // QSettings applies a path only to objects made afterwards, so this has to run before the
    // settings under test are opened.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath(QStringLiteral("user")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder.filePath(QStringLiteral("system")));
}

Forms::~Forms()
{
    // The window goes before its folder. Left to themselves the members would go in reverse order
    // of declaration, and the folder would be deleted while the window still exists.
    main.reset();
    data.reset();
}

void Forms::show()
{
    main->show();
    QVERIFY2(QTest::qWaitForWindowExposed(main.get()), "window never exposed");
    // Exposed does not yet mean painted, so the wait goes on until the flag is cleared.
    QTRY_VERIFY2_WITH_TIMEOUT(!trainer.ErsterStart, "first paint never came", 5000);
    settle();
}

AccountHome::AccountHome(const QString& home) : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath(QStringLiteral(".config")).toUtf8());
}

AccountHome::~AccountHome()
{
    qputenv("HOME", oldHome_);
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the two are restored differently.
    if (oldConfig_.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig_);
}

QPoint toGlobal(const TMainForm& form, QPoint clientPos)
{
    return form.mapToGlobal(clientPos);
}

QPoint globalPointOf(const QWidget* widget, QPoint local)
{
    // The point (-1, -1) is the marker for the default. A widget of 40 by 40 then gives (19, 19).
    if (local == QPoint(-1, -1))
        local = widget->rect().center();
    return widget->mapToGlobal(local);
}

namespace {

QWindow* topWindowOf(QWidget* widget)
{
    QWidget* top = widget->window();
    // Asking for the id makes the native window; before that windowHandle() may be null.
    top->winId();
    return top->windowHandle();
}

QPoint localIn(QWindow* window, QPoint globalPos)
{
    return window->mapFromGlobal(globalPos);
}

} // namespace

void mouseMoveTo(QWidget* window, QPoint globalPos)
{
    // Code that handles the event may ask for the cursor's position and has to find the same place
    // as in the event.
    QCursor::setPos(globalPos);
    QWindow* w = topWindowOf(window);
    QTest::mouseMove(w, localIn(w, globalPos));
}

void mousePressAt(QWidget* window, QPoint globalPos, Qt::MouseButton button)
{
    QCursor::setPos(globalPos);
    QWindow* w = topWindowOf(window);
    QTest::mousePress(w, button, {}, localIn(w, globalPos));
}

void mouseReleaseAt(QWidget* window, QPoint globalPos, Qt::MouseButton button)
{
    QCursor::setPos(globalPos);
    QWindow* w = topWindowOf(window);
    QTest::mouseRelease(w, button, {}, localIn(w, globalPos));
}

void mouseClickAt(QWidget* window, QPoint globalPos, Qt::MouseButton button)
{
    mousePressAt(window, globalPos, button);
    mouseReleaseAt(window, globalPos, button);
}

void mouseDoubleClickAt(QWidget* window, QPoint globalPos, Qt::MouseButton button)
{
    QCursor::setPos(globalPos);
    QWindow* w = topWindowOf(window);
    QTest::mouseDClick(w, button, {}, localIn(w, globalPos));
}

QPointer<ImageControl> putInHand(TMainForm& form, const QString& name)
{
    auto* picture = new ImageControl(&form);
    // The name is what ties the picture to its entry in HandBilder, and what pictureNamed() finds
    // it by.
    picture->setObjectName(name);
    picture->setBounds(100, 500, 40, 40);
    picture->show();
    trainer.HandBilder->append(name);
    return picture;
}

ImageControl* pictureNamed(const TMainForm& form, const QString& name)
{
    return form.findChild<ImageControl*>(name, Qt::FindDirectChildrenOnly);
}

// The platform member is declared before the forms, so the fake is in place before the window is
// made and is removed after the window has gone.
ActiveTrainer::ActiveTrainer(const std::function<void(ActiveTrainer&)>& beforeShow) : f(*forms.main)
{
    if (beforeShow)
        beforeShow(*this);
    forms.show();
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&f));
}

void ActiveTrainer::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* window = QApplication::activeWindow();
    QVERIFY2(window, "no window of the program is active");
    QTest::keyClick(window->windowHandle(), key, modifiers);
    settle();
}

void pressPieceKey(std::size_t row)
{
    const PieceKey key = pieceKey(row);
    const Qt::KeyboardModifier modifier = key.modifier == KeyModifier::Strg ? Qt::ControlModifier : Qt::AltModifier;
    QWidget* window = QApplication::activeWindow();
    QVERIFY2(window, "no window of the program is active");
    // The digit keys have consecutive codes, so digit 1 gives Qt::Key_1. Events are not settled
    // here; a caller that needs the effect does that itself.
    QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(Qt::Key_0 + key.digit), modifier);
}

void payByKeys(long long cents, const std::function<void(std::size_t row)>& afterEach)
{
    // The fewest pieces, the largest first: with euro pieces the largest that fits always
    // belongs to a fewest set.
    for (std::size_t row = Geldstuecke.size(); row-- > 0;) {
        // Rounding keeps a product that falls just below a whole cent from losing that cent.
        const long long value = std::llround(Geldstuecke[row].Wert * 100);
        // For 435 cents the keys are 2 €, 2 €, 20, 10 and 5 cents, leaving 35, 15, 5 and 0 after
        // the second. This needs the rows in rising order of value.
        for (; cents >= value; cents -= value) {
            pressPieceKey(row);
            if (afterEach)
                afterEach(row);
        }
    }
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents() alone can leave objects given to deleteLater() alive, so their deletion
        // is sent here. The loop body runs once even for 0 ms.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (timer.elapsed() < ms);
    QCoreApplication::processEvents();
}

std::shared_ptr<BoxAnswer> answerNextModal(std::function<void(QWidget*)> answer, int timeoutMs)
{
    auto result = std::make_shared<BoxAnswer>();
    auto* poll = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, result, answer, started, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        // Looked at first, so that a withdrawn watch leaves even a visible box alone.
        if (result->withdrawn) {
            poll->stop();
            poll->deleteLater();
        } else if (modal && modal->isVisible()) {
            // The watch ends before the answer runs, so a further box needs its own call. The
            // timer is the sender of the running signal, hence deleteLater().
            poll->stop();
            poll->deleteLater();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                result->title = box->windowTitle();
                result->text = box->text();
                result->icon = box->icon();
                for (QAbstractButton* b : box->buttons())
                    result->buttons << b->text();
            } else {
                result->title = modal->windowTitle();
            }
            // Set before the answer runs: it says that a box was found, not what the answer
            // achieved. After a timeout it stays false.
            result->answered = true;
            answer(modal);
        } else if (started->elapsed() > timeoutMs) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
    return result;
}

std::function<void(QWidget*)> pressKey(int key)
{
    return [key](QWidget* modal) {
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    };
}

std::function<void(QWidget*)> clickButton(const QString& text)
{
    return [text](QWidget* modal) {
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
            if (b->text() == text) {
                // The click may close the box and destroy its buttons, so the list is not touched
                // again. The text has to match exactly, including any ampersand.
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        qWarning("no button %s", qPrintable(text));
    };
}

} // namespace quobel::test
