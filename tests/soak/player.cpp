/*
 * Plays exercises on the trainer's form with synthesised mouse and key events, and keeps its own
 * books to hold the form against. One exercise reads the two amounts from their labels, carries
 * the pieces of the change into the hand, presses the check and compares the counters. The money
 * believed to be in the hand and the tally are shared by all these steps; each step updates them
 * once the form has shown the expected effect and before the next comparison. A step returns
 * nothing when it went well and a description when it did not, which ends the exercise at once.
 */
#include "soak/player.h"

#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "exercise/levels.h"
#include "money/denominations.h"
#include "money/moneytest.h"
#include "support/uitest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using quobel::trainer;
using quobel::test::control;
using quobel::test::FastPauses;
using quobel::test::handPictures;

namespace quobel::soak {

namespace {

// Compared character for character with the text of the box, so the two spaces before "Eine"
// count.
const QString kRightQuestion = QStringLiteral("Sehr gut! das Rückgeld stimmt!  Eine neue Übung machen?");

// Rounds instead of cutting off, because a decimal amount may be held slightly below its true
// value and would then lose a cent.
long long centsOfValue(long double euros)
{
    return std::llround(euros * 100);
}

// A string view need not end in a null character, so its length is passed along.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The pieces of the change, the largest first, as a cashier counts them out.
std::vector<std::size_t> piecesFor(long long cents)
{
    std::vector<std::size_t> rows;
    // Takes each piece as often as it fits, which gives the largest first only while the table
    // rises in value. With pieces of 200, 100, 50, 20 and 10, 380 cents become one of each. The
    // index is unsigned, so it is tested before it is lowered and stops at row 0.
    for (std::size_t row = quobel::Geldstuecke.size(); row-- > 0;) {
        const long long value = centsOfValue(quobel::Geldstuecke[row].Wert);
        // A piece worth nothing would keep this loop from ending, so every value in the table must
        // be at least one cent.
        for (; cents >= value; cents -= value)
            rows.push_back(row);
    }
    return rows;
}

// Lets queued work run: a correction's synthesised press and release, the pointer's jump back
// to the tray, the deferred deletion of a removed picture.
void drain()
{
    // Handling one event may queue another, hence several rounds. Deferred deletions are sent by
    // name because processEvents alone leaves them waiting.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What the check showed, and whether the wanted answer could be given.
struct BoxSeen {
    bool shown = false;
    // With a click, set only when the wanted button was found; with a key, set as the key is sent.
    // The callers therefore compare the text and icon as well.
    bool answered = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

enum class Answer { Ja, Nein, Ok };

// Presses "Geld dem Kunden geben" and answers the box it opens, as soon as it shows, with a
// click on the button or, now and then, with the key that stands for it.
BoxSeen pressCheck(TMainForm& form, Answer answer, bool byKey)
{
    BoxSeen seen;
    QTimer poll;
    // An open modal box runs its own event loop inside the click below, and this timer fires in
    // that loop. It must be started before the click, because the click may not return until the
    // box is answered.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || seen.shown)
            return;
        // Set before the answer goes out: the timer may fire again while the box is closing, and
        // the same box must not be answered twice.
        seen.shown = true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            // Some other dialog: seen, so that the check fails, and closed, so that it ends.
            seen.title = modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        if (byKey) {
            seen.answered = true;
            // Escape stands for Nein. Return presses the default button, so by key Ja and OK rely
            // on being the default of their box.
            QTest::keyClick(box, answer == Answer::Nein ? Qt::Key_Escape : Qt::Key_Return);
            return;
        }
        // Button texts are compared with their mnemonic sign, so "&Ja" matches and "Ja" would not.
        const QString wanted = answer == Answer::Ja ? QStringLiteral("&Ja")
                               : answer == Answer::Nein ? QStringLiteral("&Nein")
                                                        : QStringLiteral("OK");
        for (QAbstractButton* button : box->buttons())
            if (button->text() == wanted) {
                seen.answered = true;
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        box->reject();  // never leave a box open: the run would hang
    });
    poll.start(0);
    quobel::test::mouseClickAt(&form, quobel::test::globalPointOf(control<BitBtn>(form, "PruefenBtn")));
    poll.stop();
    drain();
    return seen;
}

} // namespace

// Reads an amount as the labels show it: "12,5 €" loses its space and sign, splits at the comma
// and becomes 1250. Text that is not a number, a second comma or a missing euro part gives no
// value instead of a wrong one.
std::optional<long long> centsOfCaption(const QString& caption)
{
    QString text = caption;
    text.remove(QChar(u' ')).remove(QChar(u'€'));
    const QStringList parts = text.split(QChar(u','));
    if (parts.isEmpty() || parts.size() > 2 || parts[0].isEmpty())
        return std::nullopt;
    bool ok = false;
    const long long euros = parts[0].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    long long cents = 0;
    if (parts.size() == 2) {
        // A comma must be followed by one or two digits: "3," and "3,125" are both refused.
        if (parts[1].isEmpty() || parts[1].size() > 2)
            return std::nullopt;
        // A single digit means tenths, so "5" is filled up to "50", while "05" stays five cents.
        cents = parts[1].leftJustified(2, QChar(u'0')).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return euros * 100 + cents;
}

// Writes an amount without trailing zeros: 1205 gives "12,05", 1250 gives "12,5" and 1200 gives
// "12". The hand label and the message of the check are both compared with this form, so a change
// here affects both.
QString amountText(long long cents)
{
    QString text = QString::number(cents / 100);
    const long long rest = cents % 100;
    if (rest % 10 != 0)
        text += QStringLiteral(",%1").arg(rest, 2, 10, QChar(u'0'));
    else if (rest != 0)
        text += QStringLiteral(",%1").arg(rest / 10);
    return text;
}

// Builds the exact line the memo must hold for these counts. The leading spaces belong to it:
// three when both kinds of error occurred, twenty-one when only one did.
QString statisticsLine(int exercises, int tooMuch, int tooLittle)
{
    if (exercises == 0)
        return QString();
    const QString n = QString::number(exercises);
    const QString v = QString::number(tooMuch);
    const QString w = QString::number(tooLittle);
    if (tooMuch > 0 && tooLittle > 0)
        return "   Du hast " + n + " Übungen gemacht. Dabei " + v + " mal ZU VIEL und " + w +
               " mal ZU WENIG dem Kunden gegeben!";
    if (tooMuch > 0)
        return QString(21, QChar(u' ')) + "Du hast " + n + " Übungen gemacht. Dabei " + v +
               " mal ZU VIEL dem Kunden gegeben!";
    if (tooLittle > 0)
        return QString(21, QChar(u' ')) + "Du hast " + n + " Übungen gemacht. Dabei " + w +
               " mal ZU WENIG dem Kunden gegeben!";
    // The singular exists only in the line without errors; one exercise with too much given still
    // reads "1 Übungen".
    return exercises == 1 ? QStringLiteral(" Du hast 1 Übung gemacht.") : " Du hast " + n + " Übungen gemacht.";
}

// The form is used in every step, so it must outlive the player. The seed fixes the sequence of
// random draws.
ExercisePlayer::ExercisePlayer(TMainForm& form, std::uint32_t seed) : f_(form), random_(seed) {}

// Gives 0 to n - 1. The bound must be positive, since zero would divide by zero; callers with a
// list check that it is not empty first.
int ExercisePlayer::below(int n)
{
    return static_cast<int>(random_() % static_cast<std::uint32_t>(n));
}

QPoint ExercisePlayer::global(QPoint clientPos) const
{
    return f_.mapToGlobal(clientPos);
}

QWidget* ExercisePlayer::frontChildAt(QPoint clientPos) const
{
    // childAt returns the innermost widget, so the loop climbs to the form's direct child. Only
    // direct children have a place in the stacking order that carryWayIsClear compares.
    QWidget* w = f_.childAt(clientPos);
    while (w && w->parentWidget() != &f_)
        w = w->parentWidget();
    return w;
}

// Finds a point, in the form's coordinates, where a click really reaches the widget: inside the
// form and with no other child in front. The widget must be a direct child of the form, because
// its position is taken as relative to it.
std::optional<QPoint> ExercisePlayer::visiblePointOf(QWidget* widget)
{
    const QRect client = f_.rect();
    auto tryAt = [&](QPoint local) -> std::optional<QPoint> {
        const QPoint p = widget->pos() + local;
        if (client.contains(p) && frontChildAt(p) == widget)
            return p;
        return std::nullopt;
    };
    const int w = widget->width();
    const int h = widget->height();
    // The middle leaves the most room to carry in every direction; the fanned notes hide
    // theirs, so the quarters come next.
    for (const QPoint local : {QPoint(w / 2, h / 2), QPoint(3 * w / 4, h / 2), QPoint(w / 4, h / 2),
                               QPoint(w / 2, 3 * h / 4), QPoint(w / 2, h / 4)})
        if (auto p = tryAt(local))
            return p;
    // The fixed points may all be covered while a narrow strip still shows, so random points are
    // tried too. After twenty misses the widget counts as hidden.
    for (int attempt = 0; attempt < 20; ++attempt)
        if (auto p = tryAt(QPoint(below(w), below(h))))
            return p;
    return std::nullopt;
}

bool ExercisePlayer::carryWayIsClear(QPoint from, QPoint to, int steps) const
{
    // The moves go to the front-most widget under the pointer; anything stacked in front of
    // the carried piece there (a hand picture, a button) would take them and leave it behind.
    const QObjectList& stack = f_.children();
    auto* schieber = control<ImageControl>(f_, "Geldschieber");
    // The child list runs from back to front, so a larger index means nearer to the viewer.
    const qsizetype carriedAt = stack.indexOf(schieber);
    for (int i = 1; i <= steps; ++i) {
        // The same formula as the moves in carryToHand, so the points tested here are exactly the
        // ones the pointer visits. Change both together.
        const QPoint p = from + (to - from) * i / steps;
        if (!f_.rect().contains(p))
            return false;
        QWidget* front = frontChildAt(p);
        if (front && front != schieber && stack.indexOf(front) > carriedAt)
            return false;
    }
    return true;
}

std::optional<QString> ExercisePlayer::carryToHand(std::size_t row, ImageControl** dropped)
{
    // The tray pictures and the table of pieces share one index, so the row names both the picture
    // to press and the value it must add.
    ImageControl* tray = f_.trayPictures()[row];
    const QString tag = fromView(quobel::Geldstuecke[row].Kennung);
    const std::optional<QPoint> press = visiblePointOf(tray);
    if (!press)
        return QStringLiteral("no free point on the tray picture %1").arg(tray->objectName());

    // The carried piece follows only while the pointer stays over it, so each step is kept
    // shorter than the way from the grip to the piece's edge.
    const QPoint grip = *press - tray->pos();
    const QSize size = tray->size();
    // The room is the distance from the grip to the edge on the side of travel, less two pixels
    // and at least one; the division rounds up. Gripped at 50 in a picture 100 wide, a way of 300
    // pixels has a room of 47 and takes 7 steps.
    auto stepsTo = [&](QPoint to) {
        const QPoint way = to - *press;
        const int roomX = std::max(1, (way.x() > 0 ? size.width() - 1 - grip.x() : grip.x()) - 2);
        const int roomY = std::max(1, (way.y() > 0 ? size.height() - 1 - grip.y() : grip.y()) - 2);
        return std::max({1, (std::abs(way.x()) + roomX - 1) / roomX, (std::abs(way.y()) + roomY - 1) / roomY});
    };
    QPoint release = *press;
    int steps = 0;
    // Looks for a clear way to a random point with x from 40 to 439 and y from 470 to 599. After
    // eight failures the release point is still the press point and no moves are sent.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QPoint target(40 + below(400), 470 + below(130));
        const int n = stepsTo(target);
        if (carryWayIsClear(*press, target, n)) {
            release = target;
            steps = n;
            break;
        }
    }
    if (steps == 0)
        ++tally_.shortCarries;  // let go on the tray: the drop still puts it into the hand

    // The new picture is found by comparing the hand before and after, so this list must be taken
    // before the press.
    const QList<ImageControl*> before = handPictures(f_);
    quobel::test::mousePressAt(&f_, global(*press));
    for (int i = 1; i <= steps; ++i)
        quobel::test::mouseMoveTo(&f_, global(*press + (release - *press) * i / steps));
    {
        FastPauses fast(f_);
        quobel::test::mouseReleaseAt(&f_, global(release));
    }
    drain();

    ImageControl* made = nullptr;
    for (ImageControl* p : handPictures(f_))
        if (!before.contains(p)) {
            if (made)
                return QStringLiteral("one drop of %1 made two pictures").arg(tag);
            made = p;
        }
    if (!made)
        return QStringLiteral("%1 carried from (%2,%3) to (%4,%5) in %6 steps was not dropped")
            .arg(tag)
            .arg(press->x())
            .arg(press->y())
            .arg(release.x())
            .arg(release.y())
            .arg(steps);
    if (!made->objectName().endsWith(tag))
        return QStringLiteral("%1 dropped as %2").arg(tag, made->objectName());
    if (control<ImageControl>(f_, "Geldschieber")->isVisible() || trainer.SchiebenAktiv)
        return QStringLiteral("the carry of %1 did not end at its drop").arg(tag);
    ++tally_.drops;
    // Raised only after the drop has been confirmed, and before checkHand, which compares the form
    // with this sum.
    inHand_ += centsOfValue(quobel::Geldstuecke[row].Wert);
    if (dropped)
        *dropped = made;
    return checkHand("a drop");
}

std::optional<QString> ExercisePlayer::takeWrongPieceAndRemoveIt()
{
    ImageControl* made = nullptr;
    if (auto failure = carryToHand(static_cast<std::size_t>(below(15)), &made))
        return failure;
    const std::optional<QPoint> at = visiblePointOf(made);
    // The piece then makes the change wrong, or right by chance. giveChange decides by the sum in
    // the hand, so it still expects the matching answer.
    if (!at)
        return std::nullopt;  // hidden behind a button: it stays and counts like any other piece
    const QString name = made->objectName();
    // The click may delete the picture. The guarded pointer turns null then, and the name was
    // copied beforehand for the messages and the value.
    QPointer<ImageControl> picture(made);
    quobel::test::mouseClickAt(&f_, global(*at), Qt::RightButton);
    drain();
    if (picture && picture->isVisible())
        return QStringLiteral("a right click did not remove %1").arg(name);
    ++tally_.removals;
    // The value can be read without a test, because the checkHand at the end of the drop has
    // already found one for every picture in the hand.
    inHand_ -= centsOfValue(*quobel::valueOfName(name.toStdString()));
    return checkHand("a removal");
}

// Moves a piece within the hand, which must leave the sum as it is, so the books are not touched.
// With an empty hand or a hidden picture it does nothing and reports no failure.
std::optional<QString> ExercisePlayer::dragInHand()
{
    const QList<ImageControl*> hand = handPictures(f_);
    if (hand.isEmpty())
        return std::nullopt;
    ImageControl* picture = hand[below(static_cast<int>(hand.size()))];
    const std::optional<QPoint> press = visiblePointOf(picture);
    if (!press)
        return std::nullopt;
    // Somewhere over the hand; right of it now and then, where the pull-back brings it back.
    const QPoint corner(below(561), 440 + below(121));
    const QRect client = f_.rect().adjusted(1, 1, -2, -2);
    // The corner is where the picture's top left should land, so the pointer moves by the same
    // offset. A picture at (100,450), pressed at (130,470) and meant for (300,500), is released at
    // (330,520).
    QPoint release = *press + (corner - picture->pos());
    release.setX(std::clamp(release.x(), client.left(), client.right()));
    release.setY(std::clamp(release.y(), client.top(), client.bottom()));

    const QString name = picture->objectName();
    QPointer<ImageControl> watched(picture);
    quobel::test::mousePressAt(&f_, global(*press));
    constexpr int kSteps = 3;
    for (int i = 1; i <= kSteps; ++i)
        quobel::test::mouseMoveTo(&f_, global(*press + (release - *press) * i / kSteps));
    quobel::test::mouseReleaseAt(&f_, global(release));
    drain();
    if (!watched || !watched->isVisible())
        return QStringLiteral("dragging %1 took it out of the hand").arg(name);
    ++tally_.drags;
    return checkHand("a drag");
}

// Holds three things against the player's own sum: the values of the pictures, the trainer's total
// and the caption. Comparing all of them shows which one went astray; the argument only names the
// preceding step in the message.
std::optional<QString> ExercisePlayer::checkHand(const char* after)
{
    long long pictures = 0;
    for (ImageControl* p : handPictures(f_)) {
        const std::optional<long double> value = quobel::valueOfName(p->objectName().toStdString());
        if (!value)
            return QStringLiteral("after %1: a hand picture named %2").arg(QLatin1String(after), p->objectName());
        if (!trainer.HandBilder || !trainer.HandBilder->contains(p->objectName()))
            return QStringLiteral("after %1: %2 is not listed").arg(QLatin1String(after), p->objectName());
        pictures += centsOfValue(*value);
    }
    // The trainer's total is a floating-point sum, so it is compared in whole cents; the message
    // prints it unrounded.
    const long long total = centsOfValue(trainer.BetragInHand);
    const QString caption = amountText(inHand_) + QStringLiteral(" €");
    ++tally_.handChecks;
    auto* inHandLabel = control<TextLabel>(f_, "BetragInHandLabel");
    if (pictures != inHand_ || total != inHand_ || inHandLabel->caption() != caption)
        return QStringLiteral("after %1: the pictures hold %2 ct, the total is %3 (\"%4\"), the player put in %5 ct")
            .arg(QLatin1String(after))
            .arg(pictures)
            .arg(trainer.BetragInHand, 0, 'g', 17)
            .arg(inHandLabel->caption())
            .arg(inHand_);
    return std::nullopt;
}

// Expects the answer that fits what is really in the hand, not what was planned, then books the
// exercise. About one check in four is answered by key.
std::optional<QString> ExercisePlayer::giveChange(long long due)
{
    const bool byKey = below(4) == 0;
    if (inHand_ == due) {
        // About every tenth right change is first declined. The counters are compared before the
        // tally is raised, which proves that Nein counted nothing, and the same change is then
        // handed over again.
        if (below(10) == 0) {
            const auto shownAmounts = [this] {
                return control<TextLabel>(f_, "RechnungsbetragLabel")->caption()
                       + control<TextLabel>(f_, "KundeGibtBetragLabel")->caption();
            };
            const QString amounts = shownAmounts();
            const qsizetype pictures = handPictures(f_).size();
            const BoxSeen no = pressCheck(f_, Answer::Nein, byKey);
            if (!no.answered || no.text != kRightQuestion || no.icon != QMessageBox::Information)
                return QStringLiteral("a right change of %1 ct showed \"%2\"").arg(due).arg(no.text);
            // Declined: the same exercise stays, uncounted, with the money still in the hand.
            if (amounts != shownAmounts() ||
                pictures != handPictures(f_).size())
                return QStringLiteral("answering Nein did not keep the exercise");
            if (auto failure = checkCounters())
                return QStringLiteral("after Nein: ") + *failure;
            if (auto failure = checkHand("Nein"))
                return failure;
            ++tally_.declined;
        }
        const BoxSeen yes = pressCheck(f_, Answer::Ja, byKey);
        if (!yes.answered || yes.text != kRightQuestion || yes.icon != QMessageBox::Information ||
            yes.title != QStringLiteral("Information"))
            return QStringLiteral("a right change of %1 ct showed \"%2\"").arg(due).arg(yes.text);
        ++tally_.right;
    } else {
        const bool tooMuch = inHand_ > due;
        // The message gives the difference without a sign and the direction in words: 730 cents
        // for 750 due must read "0,2 € zu wenig!".
        const QString expected = QStringLiteral("Rückgeld ist FALSCH! ") + amountText(std::llabs(inHand_ - due)) +
                                 (tooMuch ? QStringLiteral(" € zu viel!") : QStringLiteral(" € zu wenig!"));
        const BoxSeen ok = pressCheck(f_, Answer::Ok, byKey);
        if (!ok.answered || ok.text != expected || ok.icon != QMessageBox::Warning ||
            ok.title != QStringLiteral("Warnung"))
            return QStringLiteral("%1 ct for %2 ct due showed \"%3\", not \"%4\"")
                .arg(inHand_)
                .arg(due)
                .arg(ok.text, expected);
        ++(tooMuch ? tally_.tooMuch : tally_.tooLittle);
    }
    // A wrong change ends the exercise as a right one does, so both paths count it and expect an
    // empty hand afterwards.
    ++tally_.exercises;
    inHand_ = 0;
    return std::nullopt;
}

std::optional<QString> ExercisePlayer::checkCounters()
{
    // Five exercises make a level and thirty a full turn, so the index runs from 0 to 5 and begins
    // again. After 37 exercises the remainder is 7 and the index 1.
    const int levelIndex = (tally_.exercises % 30) / 5;
    const QString title = fromView(quobel::kLevels[static_cast<std::size_t>(levelIndex)].title);
    const QString line = statisticsLine(tally_.exercises, tally_.tooMuch, tally_.tooLittle);
    if (trainer.AnzahlUebungen != tally_.exercises || trainer.AnzahlZuViel != tally_.tooMuch ||
        trainer.AnzahlZuWenig != tally_.tooLittle || trainer.LevelZaehler != tally_.exercises % 30)
        return QStringLiteral("counters %1/%2/%3, level counter %4; the player counted %5/%6/%7")
            .arg(trainer.AnzahlUebungen)
            .arg(trainer.AnzahlZuViel)
            .arg(trainer.AnzahlZuWenig)
            .arg(trainer.LevelZaehler)
            .arg(tally_.exercises)
            .arg(tally_.tooMuch)
            .arg(tally_.tooLittle);
    if (f_.windowTitle() != title)
        return QStringLiteral("after %1 exercises the title is \"%2\"").arg(tally_.exercises).arg(f_.windowTitle());
    auto* memo = control<QPlainTextEdit>(f_, "Memo1");
    if (memo->toPlainText() != line)
        return QStringLiteral("statistics line \"%1\", expected \"%2\"").arg(memo->toPlainText(), line);
    return std::nullopt;
}

std::optional<QString> ExercisePlayer::playOne()
{
    if (auto failure = checkHand("the start of an exercise"))
        return failure;
    auto* dueLabel = control<TextLabel>(f_, "RechnungsbetragLabel");
    const std::optional<long long> due = centsOfCaption(dueLabel->caption());
    auto* givenLabel = control<TextLabel>(f_, "KundeGibtBetragLabel");
    const std::optional<long long> given = centsOfCaption(givenLabel->caption());
    // The customer must give at least the amount due; a negative change could not be laid out in
    // pieces.
    if (!due || !given || *given < *due)
        return QStringLiteral("amounts \"%1\" and \"%2\"")
            .arg(dueLabel->caption(), givenLabel->caption());
    const long long change = *given - *due;

    // Mostly the right change; now and then a piece too few or too many.
    std::vector<std::size_t> pieces = piecesFor(change);
    // Below 8 a random piece is left out, from 8 to 15 one is added. If no change is due there is
    // nothing to leave out, and a plan below 8 adds a piece instead.
    const int plan = below(100);
    if (plan < 8 && !pieces.empty())
        pieces.erase(pieces.begin() + below(static_cast<int>(pieces.size())));
    else if (plan < 16)
        pieces.push_back(static_cast<std::size_t>(below(15)));
    std::shuffle(pieces.begin(), pieces.end(), random_);

    const int count = static_cast<int>(pieces.size());
    // Position -1 never comes up in the loop, so nothing stray is taken. Otherwise it lies between
    // 0 and the number of pieces, the last meaning after the final piece.
    const int strayAt = below(100) < 15 ? below(count + 1) : -1;
    const int dragAt = below(100) < 15 ? below(count + 1) : -1;
    // Runs one round more than there are pieces, so that a stray piece or a drag can also follow
    // the last one, or happen when no change is due.
    for (int i = 0; i <= count; ++i) {
        if (i == strayAt)
            if (auto failure = takeWrongPieceAndRemoveIt())
                return failure;
        if (i < count)
            if (auto failure = carryToHand(pieces[static_cast<std::size_t>(i)], nullptr))
                return failure;
        if (i == dragAt)
            if (auto failure = dragInHand())
                return failure;
    }

    if (auto failure = checkHand("the last piece, before the check"))
        return failure;
    if (auto failure = giveChange(change))
        return failure;
    // Must follow giveChange, which raises the tally that the title, counters and statistics line
    // are compared with.
    if (auto failure = checkCounters())
        return failure;
    // The next exercise has begun with an empty hand, every picture of the last one freed.
    if (!handPictures(f_).isEmpty() || quobel::test::extraPictureControls(f_) != 0)
        return QStringLiteral("%1 pictures left behind by the new exercise").arg(quobel::test::extraPictureControls(f_));
    return checkHand("the new exercise");
}

} // namespace quobel::soak
