/*
 * Plays a learner's mouse on the trainer's window and then checks the money from separate sides. A
 * simulated press, path and release make the window drop a piece, and the picture it made is found
 * by comparing the hand before and after. The money is then added up from picture names, from what
 * the painted window really shows, and from the program's own total in the global trainer state;
 * moneyFault sets the last two against each other. The window must be showing, since hidden
 * pictures do not count as lying in the hand.
 */
#include "moneytest.h"
#include "app/trainerstate.h"
#include "components/keyboardaccess.h"
#include "money/denominations.h"
#include "support/uitest.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quobel::test {

QString exact(double x)
{
    // Seventeen significant digits give different texts for different doubles: 0.1 + 0.2 reads
    // 0.30000000000000004, not 0.3.
    return QString::number(x, 'g', 17);
}

QPoint at(const QWidget* widget, QPoint offset)
{
    return widget->mapToGlobal(offset);
}

void movePath(QWidget* window, QPoint from, QPoint to, int step)
{
    const QPoint way = to - from;
    // Rounds up on the longer axis, so no move exceeds the step, which must be above 0. A way of
    // (25, -7) at step 10 gives (25 + 9) / 10 = 3 moves. Equal points still give one move.
    const int steps = std::max(1, (std::max(std::abs(way.x()), std::abs(way.y())) + step - 1) / step);
    // Each point is worked out from the start, multiplying before dividing, so rounding does not
    // add up and the last move lands exactly on the target.
    for (int i = 1; i <= steps; ++i)
        mouseMoveTo(window, from + way * i / steps);
}

QList<ImageControl*> handPictures(const TMainForm& form)
{
    QList<ImageControl*> pictures;
    for (QObject* child : form.children()) {
        auto* picture = qobject_cast<ImageControl*>(child);
        if (picture && picture->isVisible() && picture->objectName().startsWith(QLatin1String("img")))
            pictures << picture;
    }
    return pictures;
}

int extraPictureControls(const TMainForm& form)
{
    // The fixed pictures are known by name and the tray's by pointer. Visibility is not asked, so
    // a hidden picture left over from an earlier exercise still counts.
    const QSet<QString> layout{"Trennung1", "Image1", "Hand", "Geldschieber", "LogoImage"};
    int count = 0;
    for (QObject* child : form.children()) {
        auto* picture = qobject_cast<ImageControl*>(child);
        if (!picture || layout.contains(picture->objectName()))
            continue;
        bool tray = false;
        for (ImageControl* t : form.trayPictures())
            tray = tray || t == picture;
        if (!tray)
            ++count;
    }
    return count;
}

FastPauses::FastPauses(TMainForm& form)
{
    QObject::connect(&timer_, &QTimer::timeout, [&form] {
        // The flag is set only during a wait, so a pause that has not begun is left alone. The
        // form is held by reference and must outlive this object.
        if (control<TMachPause>(form, "MachPause1")->isWaiting())
            control<TMachPause>(form, "MachPause1")->FFertig = true;
    });
    timer_.start(0);
}

namespace {

ImageControl* newPicture(const TMainForm& form, const QList<ImageControl*>& before)
{
    for (ImageControl* p : handPictures(form))
        if (!before.contains(p))
            return p;
    return nullptr;
}

} // namespace

ImageControl* dropPiece(TMainForm& form, ImageControl* tray, QPoint offset, QPoint release)
{
    // Taken before the press, because the new picture is recognised only by its absence from this
    // list.
    const QList<ImageControl*> before = handPictures(form);
    const QPoint press = at(tray, offset);
    mousePressAt(&form, press);
    movePath(&form, press, release);
    {
        // The drop's pauses run inside the release, so the timer has to exist before it. The block
        // ends the timer before settling.
        FastPauses fast(form);
        mouseReleaseAt(&form, release);
    }
    settle();
    return newPicture(form, before);
}

ImageControl* clickPiece(TMainForm& form, ImageControl* tray, QPoint offset)
{
    const QList<ImageControl*> before = handPictures(form);
    const QPoint press = at(tray, offset);
    mousePressAt(&form, press);
    {
        FastPauses fast(form);
        mouseReleaseAt(&form, press);
    }
    settle();
    return newPicture(form, before);
}

long long centsInSight(const TMainForm& form)
{
    auto cents = [](const QString& nameOrTag) {
        const auto value = quobel::valueOfName(nameOrTag.toStdString());
        // An unknown name counts as minus 10,000 euros, so the sum misses the expected total
        // instead of quietly lacking one piece.
        return value ? std::llround(*value * 100) : -1'000'000LL;  // an unknown name spoils any sum
    };
    long long sum = 0;
    for (const ImageControl* picture : handPictures(form))
        sum += cents(picture->objectName());
    if (control<ImageControl>(form, "Geldschieber")->isVisible())
        sum += cents(quobel::trainer.GeldKennung);
    return sum;
}

namespace {

// The part of a picture's own drawing that one of its value marks covers, compared with the
// window's painting there: nearly every pixel must be the piece's own.
bool markDrawn(const QImage& window, const ImageControl* picture, const QRect& mark)
{
    // Both images are in RGB32, so whole pixel values can be compared without differences in
    // alpha.
    const QImage own = picture->picture().convertToFormat(QImage::Format_RGB32);
    // A coin leaves out the colour of its lower-left pixel; what shows there is what lies behind.
    const QRgb leftOut = own.pixel(0, own.height() - 1);
    int same = 0;
    int all = 0;
    for (int y = mark.top(); y <= mark.bottom(); ++y)
        for (int x = mark.left(); x <= mark.right(); ++x) {
            const QPoint at = picture->pos() + QPoint(x, y);
            if (!window.rect().contains(at))
                return false;
            if (picture->transparent() && own.pixel(x, y) == leftOut)
                continue;
            ++all;
            if (window.pixel(at) == own.pixel(x, y))
                ++same;
        }
    // A mark with nothing but left-out pixels proves nothing and fails. Otherwise 3 in 100 may
    // differ: a 55x53 coin has a mark of 27x26 = 702 pixels, and if none is left out, 681 must
    // match.
    return all > 0 && same * 100 >= all * 97;
}

} // namespace

QList<ImageControl*> recognisablePictures(TMainForm& form)
{
    // One grab serves all pictures, so they are judged against the same painting.
    const QImage window = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect hand = control<ImageControl>(form, "Hand")->geometry() & form.rect();
    QList<ImageControl*> seen;
    for (ImageControl* picture : handPictures(form)) {
        if (!hand.contains(picture->geometry()))
            continue;
        const int w = picture->width();
        const int h = picture->height();
        // Only coins are drawn transparent. For a 102x198 note the marks come to 71x47 at (15, 0)
        // and 40x34 at (56, 158); sizes are differences of rounded edges.
        const bool note = !picture->transparent();
        // The marks, written out here on their own: a coin's numeral in its middle, a note's
        // value in the middle of the band across its top and again in its bottom right corner.
        const QList<QRect> marks = note ? QList<QRect>{QRect(w * 15 / 100, 0, w * 85 / 100 - w * 15 / 100, h * 24 / 100),
                                                       QRect(w * 55 / 100, h * 80 / 100, w * 95 / 100 - w * 55 / 100,
                                                             h * 97 / 100 - h * 80 / 100)}
                                        : QList<QRect>{QRect(w / 4, h / 4, w / 2, h / 2)};
        for (const QRect& mark : marks)
            if (markDrawn(window, picture, mark)) {
                seen << picture;
                // One readable mark is enough; going on could list the picture twice and double
                // its value.
                break;
            }
    }
    return seen;
}

long long centsRecognisable(TMainForm& form)
{
    long long sum = 0;
    for (const ImageControl* picture : recognisablePictures(form))
        sum += std::llround(*quobel::valueOfName(picture->objectName().toStdString()) * 100);
    if (control<ImageControl>(form, "Geldschieber")->isVisible())
        sum += std::llround(quobel::valueOfName(quobel::trainer.GeldKennung.toStdString()).value_or(-10000) * 100);
    return sum;
}

QString moneyFault(TMainForm& form)
{
    // Cut to the window, since a part of the hand beyond its edge cannot be seen.
    const QRect hand = control<ImageControl>(form, "Hand")->geometry() & form.rect();
    for (const ImageControl* picture : handPictures(form))
        if (!hand.contains(picture->geometry()))
            return QStringLiteral("%1 lies outside the visible hand at %2,%3")
                .arg(picture->objectName())
                .arg(picture->x())
                .arg(picture->y());
    for (const ImageControl* picture : handPictures(form))
        for (const QWidget* inFront : {control<QWidget>(form, "PruefenBtn"), control<QWidget>(form, "Memo1")})
            if (picture->geometry().intersects(inFront->geometry()))
                return QStringLiteral("%1 lies under %2").arg(picture->objectName(), inFront->objectName());
    // Position faults are reported first because they name the picture at fault; a differing sum
    // only shows that something is hidden.
    if (centsRecognisable(form) != centsCounted()) {
        QStringList hidden;
        const QList<ImageControl*> seen = recognisablePictures(form);
        for (const ImageControl* picture : handPictures(form))
            if (!seen.contains(picture))
                hidden << QStringLiteral("%1 at %2,%3").arg(picture->objectName()).arg(picture->x()).arg(picture->y());
        // The variable holds a file path; when it is set, the window is saved there for a look at
        // the failure.
        if (const QByteArray keep = qgetenv("QUOBEL_KEEP_FAULT_PICTURE"); !keep.isEmpty())
            form.grab().save(QString::fromLocal8Bit(keep));
        return QStringLiteral("total %1 ct, recognisable in sight %2 ct; cannot be told: %3")
            .arg(centsCounted())
            .arg(centsRecognisable(form))
            .arg(hidden.join(QStringLiteral(", ")));
    }
    // Needs its own test: a copy left showing is included in the recognisable sum, so the totals
    // can agree all the same.
    if (control<ImageControl>(form, "Geldschieber")->isVisible() && !quobel::trainer.SchiebenAktiv)
        return QStringLiteral("a carried copy is left lying");
    return {};
}

QPoint nearestPlaceInEmptyHand(const TMainForm& form, QPoint wanted, QSize size)
{
    // The hand picture, above the statistics line and inside the window; the focus frame may
    // stand around the check button and the statistics line.
    const int frame = quobel::kFocusFrameWidth;
    const QRect hand = control<ImageControl>(form, "Hand")->geometry() & form.rect();
    // QRect's right() is the last pixel inside, hence the 1. In a hand 582 wide from x = 0, a coin
    // 55 wide can start at 527 at most.
    const int right = hand.right() + 1 - size.width();
    const int bottom = std::min(hand.bottom() + 1, control<QPlainTextEdit>(form, "Memo1")->y() - frame) - size.height();
    // The piece must fit between these limits, as std::clamp needs the lower bound not to exceed
    // the upper.
    const QPoint boxed(std::clamp(wanted.x(), hand.left(), right), std::clamp(wanted.y(), hand.top(), bottom));
    const QRect button = control<BitBtn>(form, "PruefenBtn")->geometry().adjusted(-frame, -frame, frame, frame);
    if (!QRect(boxed, size).intersects(button))
        return boxed;
    // Beside the check button: above it, or to its left, whichever is nearer and on the hand.
    const QPoint above(boxed.x(), button.top() - size.height());
    const QPoint left(button.left() - size.width(), boxed.y());
    // Squared distance from the wanted place, not the clamped one; without a root it still orders
    // the two candidates correctly.
    const auto distance = [&](QPoint p) {
        const QPoint d = p - wanted;
        return d.x() * d.x() + d.y() * d.y();
    };
    // A tall note may not fit above: with the button at y = 640 and the hand at 456, one 198 high
    // would start at 442 or higher, so it goes to the left.
    if (above.y() < hand.top())
        return left;
    return distance(above) <= distance(left) ? above : left;
}

long long centsCounted()
{
    // Rounds instead of cutting off, so a sum of doubles slightly under a whole cent does not lose
    // that cent.
    return std::llround(quobel::trainer.BetragInHand * 100);
}

int frameLeft(const TMainForm& form)
{
    // Client origin minus the outer frame's left edge, both on the screen: the width of the left
    // border.
    return form.mapToGlobal(QPoint(0, 0)).x() - form.frameGeometry().x();
}

int rowM(const TMainForm& form)
{
    auto* hand = control<ImageControl>(form, "Hand");
    // The hand's y is relative to the client area but is added to the frame's top, so this row
    // lies above the hand's true middle by the height of the title bar. A hand at 456, 254 high,
    // gives the frame's top plus 583.
    return form.frameGeometry().y() + hand->y() + hand->height() / 2;
}

} // namespace quobel::test
