// Guards the store of the embedded pictures: each decoded once and shared by all who ask for
// it, the same pixels as a decode of its own data, also while the start's worker thread is
// decoding them and other threads ask at the same time.

#include "assets/pictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <array>
#include <thread>
#include <vector>

namespace {

QStringList embeddedFiles()
{
    return QDir(QStringLiteral(":/assets")).entryList(QDir::Files);
}

// The picture decoded straight from its file's data, with no store in between.
quobel::Picture decodedAlone(const QString& file)
{
    QFile f(QStringLiteral(":/assets/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    if (file.endsWith(QLatin1String(".jpg")))
        return {quobel::decodeJpeg(data), PictureKind::Jpeg};
    if (file.endsWith(QLatin1String(".ico")))
        return {quobel::decodeIcon(data), PictureKind::Bitmap};
    return {quobel::decodeBitmap(data), PictureKind::Bitmap};
}

} // namespace

class PictureStoreTest : public QObject {
    Q_OBJECT

private slots:
    // First, while nothing is decoded yet.
    void takenWhileTheWorkerDecodes();
    void sharedByAllWhoAsk_data();
    void sharedByAllWhoAsk();
    void unknownFileGivesNoPicture();
};

void PictureStoreTest::takenWhileTheWorkerDecodes()
{
    const QStringList files = embeddedFiles();
    QVERIFY(files.size() > 20);
    quobel::decodePicturesAhead();
    // Four threads ask for every picture at once, two in the worker's order and two against it,
    // so that some take what the worker has done, some wait for the one it is doing and some
    // decode one themselves.
    constexpr int kThreads = 4;
    std::array<std::vector<QImage>, kThreads> taken;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < files.size(); ++i) {
                const int at = t % 2 ? static_cast<int>(files.size()) - 1 - i : i;
                taken[t].push_back(quobel::loadPicture(files[at]).image);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < files.size(); ++i) {
        const QImage& first = taken[0][static_cast<std::size_t>(i)];
        const QImage alone = decodedAlone(files[i]).image;
        QVERIFY2(!alone.isNull(), qPrintable(files[i]));
        QCOMPARE(first, alone);
        for (int t = 1; t < kThreads; ++t) {
            const QImage& other = taken[t][static_cast<std::size_t>(t % 2 ? files.size() - 1 - i : i)];
            QVERIFY2(other.constBits() == first.constBits(), qPrintable(files[i] + QStringLiteral(" decoded twice")));
        }
    }
}

void PictureStoreTest::sharedByAllWhoAsk_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : embeddedFiles())
        QTest::newRow(qPrintable(file)) << file;
}

void PictureStoreTest::sharedByAllWhoAsk()
{
    QFETCH(QString, file);
    const quobel::Picture first = quobel::loadPicture(file);
    const quobel::Picture again = quobel::loadPicture(file);
    const quobel::Picture alone = decodedAlone(file);
    QVERIFY(!first.image.isNull());
    QCOMPARE(first.kind, alone.kind);
    QCOMPARE(first.image, alone.image);
    QCOMPARE(first.image.format(), alone.image.format());
    // One decode, its pixels shared; a holder that changes its copy changes only its own.
    QVERIFY(again.image.constBits() == first.image.constBits());
    QImage changed = again.image;
    changed.setPixel(0, 0, changed.pixel(0, 0) ^ 0x00ffffffu);
    QCOMPARE(quobel::loadPicture(file).image, alone.image);
}

void PictureStoreTest::unknownFileGivesNoPicture()
{
    for (int i = 0; i < 2; ++i) {
        const quobel::Picture none = quobel::loadPicture(QStringLiteral("keines.jpg"));
        QVERIFY(none.image.isNull());
        QCOMPARE(none.kind, PictureKind::None);
    }
}

QTEST_MAIN(PictureStoreTest)
#include "tst_picturestore.moc"
