#include "moneytest.h"
#include "app/trainerstate.h"
#include "money/denominations.h"
#include "support/uitest.h"

#include <cmath>

#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace quobel::test {

QString exact(double x)
{
    return QString::number(x, 'g', 17);
}

QPoint at(const QWidget* widget, QPoint offset)
{
    return widget->mapToGlobal(offset);
}

void movePath(QWidget* window, QPoint from, QPoint to, int step)
{
    const QPoint way = to - from;
    const int steps = std::max(1, (std::max(std::abs(way.x()), std::abs(way.y())) + step - 1) / step);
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
        if (form.MachPause1->isWaiting())
            form.MachPause1->FFertig = true;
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
    const QList<ImageControl*> before = handPictures(form);
    const QPoint press = at(tray, offset);
    mousePressAt(&form, press);
    movePath(&form, press, release);
    {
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
        return value ? std::llround(*value * 100) : -1'000'000LL;  // an unknown name spoils any sum
    };
    long long sum = 0;
    for (const ImageControl* picture : handPictures(form))
        sum += cents(picture->objectName());
    if (form.Geldschieber->isVisible())
        sum += cents(quobel::trainer.GeldKennung);
    return sum;
}

long long centsCounted()
{
    return std::llround(quobel::trainer.BetragInHand * 100);
}

int frameLeft(const TMainForm& form)
{
    return form.mapToGlobal(QPoint(0, 0)).x() - form.frameGeometry().x();
}

int rowM(const TMainForm& form)
{
    return form.frameGeometry().y() + form.Hand->y() + form.Hand->height() / 2;
}

} // namespace quobel::test
