// Guards how the running window shows its pictures: each picture control at the size of its
// display mode (the three stretched notes at the control's size, all others at the
// picture's own), drawing the whole picture, a stretched note in the window the very pixels of
// one smooth draw there, one picture shown twice held once; the toolbar glyphs at their size;
// the icon.

#include "assets/pictures.h"
#include "support/uitest.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <cstdlib>

using namespace quobel::test;

namespace {

// The mean difference per colour channel between two rows of two images.
double rowDifference(const QImage& a, int rowA, const QImage& b, int rowB)
{
    long sum = 0;
    for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, rowA), q = b.pixel(x, rowB);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
    return static_cast<double>(sum) / (3.0 * a.width());
}

} // namespace

class PicturesShownTest : public QObject {
    Q_OBJECT

private slots:
    void pictureControls_data();
    void pictureControls();
    void stretchedAsOneSmoothDraw_data();
    void stretchedAsOneSmoothDraw();
    void onePictureHeldOnce();
    void buttonGlyphs_data();
    void buttonGlyphs();
    void windowIcon();
};

void PicturesShownTest::pictureControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("stretched");
    QTest::addColumn<QSize>("shown");

    const struct {
        const char* control;
        const char* file;
        bool stretched;
        int w, h;
    } rows[] = {
        {"Trennung1", "trennung.jpg", false, 720, 8},
        {"Image1", "trennung.jpg", false, 720, 8},
        {"Euro5", "euro5.jpg", true, 102, 184},
        {"Euro10", "euro10.jpg", true, 98, 184},
        {"Euro20", "euro20.jpg", true, 101, 184},
        {"Euro50", "euro50.jpg", false, 101, 184},
        {"Euro100", "euro100.jpg", false, 102, 182},
        {"Euro200", "euro200.jpg", false, 101, 188},
        {"Euro500", "euro500.jpg", false, 102, 199},
        {"Cent1", "cent1.bmp", false, 55, 53},
        {"Cent2", "cent2.bmp", false, 56, 58},
        {"Cent5", "cent5.bmp", false, 68, 68},
        {"Cent10", "cent10.bmp", false, 62, 64},
        {"Cent20", "cent20.bmp", false, 58, 61},
        {"Cent50", "cent50.bmp", false, 74, 75},
        {"Euro1", "euro1.bmp", false, 75, 78},
        {"Euro2", "euro2.bmp", false, 79, 82},
        {"Hand", "hand.jpg", false, 582, 254},
        {"LogoImage", "logo.jpg", false, 720, 65},
    };
    for (const auto& r : rows)
        QTest::newRow(r.control) << QString::fromLatin1(r.control) << QString::fromLatin1(r.file) << r.stretched
                                 << QSize(r.w, r.h);
}

void PicturesShownTest::pictureControls()
{
    QFETCH(QString, control);
    QFETCH(QString, file);
    QFETCH(bool, stretched);
    QFETCH(QSize, shown);

    Forms forms;
    forms.show();
    auto* picture = forms.main->findChild<ImageControl*>(control);
    QVERIFY(picture);
    const QImage own = quobel::loadPicture(file).image;
    QVERIFY(!own.isNull());

    // The control holds the picture at its own size and shows it at its mode's size.
    QCOMPARE(picture->picture().size(), own.size());
    QCOMPARE(picture->autoSize(), !stretched);
    QCOMPARE(picture->stretch(), stretched);
    QCOMPARE(picture->size(), shown);

    // What the control paints is the whole picture: unchanged when shown at its size,
    // squeezed row by row when stretched, so its first, middle and last rows show the
    // picture's first, middle and last rows.
    const QImage painted = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(painted.size(), shown);
    if (!stretched) {
        QCOMPARE(painted, own.convertToFormat(QImage::Format_RGB32));
        return;
    }
    const int lastShown = shown.height() - 1, lastOwn = own.height() - 1;
    for (const int row : {0, lastShown / 2, lastShown}) {
        const int source = row * lastOwn / lastShown;
        const double difference = rowDifference(painted, row, own, source);
        QVERIFY2(difference < 16, qPrintable(QStringLiteral("row %1 differs from the picture's row %2 by %3")
                                                 .arg(row)
                                                 .arg(source)
                                                 .arg(difference)));
    }
}

void PicturesShownTest::stretchedAsOneSmoothDraw_data()
{
    QTest::addColumn<QString>("control");
    for (const char* note : {"Euro5", "Euro10", "Euro20"})
        QTest::newRow(note) << QString::fromLatin1(note);
}

void PicturesShownTest::stretchedAsOneSmoothDraw()
{
    QFETCH(QString, control);
    Forms forms;
    forms.show();
    const auto* note = forms.main->findChild<ImageControl*>(control);
    QVERIFY(note);
    QVERIFY(note->stretch());
    const QImage window = forms.main->grab().toImage();
    // The note scaled smoothly in one draw at its place in the window: the window's painter
    // works in the window's pixels, and where a pixel falls between the picture's rows decides
    // its blend.
    QImage expected(window.size(), window.format());
    expected.fill(Qt::black);
    {
        QPainter painter(&expected);
        painter.translate(note->pos());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), note->size()), note->picture());
    }
    QCOMPARE(window.copy(note->geometry()), expected.copy(note->geometry()));
}

void PicturesShownTest::onePictureHeldOnce()
{
    Forms forms;
    forms.show();
    const auto* upper = forms.main->findChild<ImageControl*>(QStringLiteral("Trennung1"));
    const auto* lower = forms.main->findChild<ImageControl*>(QStringLiteral("Image1"));
    QVERIFY(upper && lower);
    QVERIFY(!upper->picture().isNull());
    QVERIFY(upper->picture().constBits() == lower->picture().constBits());
}

void PicturesShownTest::buttonGlyphs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::newRow("BeendenBtn") << "BeendenBtn"
                                << "glyph_beenden.bmp";
    QTest::newRow("NeuBitBtn") << "NeuBitBtn"
                               << "glyph_neu.bmp";
    QTest::newRow("BitBtn1") << "BitBtn1"
                             << "glyph_einstellung.bmp";
    QTest::newRow("zuTrivokBtn") << "zuTrivokBtn"
                                 << "glyph_web.bmp";
    QTest::newRow("HilfeBtn") << "HilfeBtn"
                              << "glyph_hilfe.bmp";
    QTest::newRow("PruefenBtn") << "PruefenBtn"
                                << "glyph_pruefen.bmp";
}

void PicturesShownTest::buttonGlyphs()
{
    QFETCH(QString, button);
    QFETCH(QString, file);
    Forms forms;
    forms.show();
    auto* b = forms.main->findChild<QAbstractButton*>(button);
    QVERIFY(b);
    const QImage glyph = quobel::loadPicture(file).image;
    QVERIFY(!glyph.isNull());
    QCOMPARE(b->iconSize(), glyph.size());
    // The glyph's background, its lower-left colour, is left out; its drawing is kept.
    const QImage shown = b->icon().pixmap(glyph.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), glyph.size());
    const QRgb background = glyph.pixel(0, glyph.height() - 1);
    int drawn = 0, opaque = 0;
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) {
            drawn += glyph.pixel(x, y) != background;
            opaque += qAlpha(shown.pixel(x, y)) == 255;
        }
    QCOMPARE(qAlpha(shown.pixel(0, shown.height() - 1)), 0);
    QVERIFY(drawn > 0);
    QCOMPARE(opaque, drawn);
}

void PicturesShownTest::windowIcon()
{
    Forms forms;
    forms.show();
    const QIcon icon = forms.main->windowIcon();
    QVERIFY(!icon.isNull());
    const QImage shown = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(32, 32));
    QCOMPARE(shown, quobel::loadPicture(QStringLiteral("icon.ico")).image.convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(PicturesShownTest)
#include "tst_picturesshown.moc"
