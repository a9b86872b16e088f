// The embedded pictures, each decoded once in the process, and the worker thread that decodes
// them at the start while the window is built.

#include "assets/pictures.h"

#include <QDir>
#include <QHash>
#include <QResource>
#include <QSet>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace quobel {

namespace {

const QString kFolder = QStringLiteral(":/assets");

// The pictures stored as they are (JPEG does not compress) are read in place, with no copy.
QByteArray embeddedData(const QString& fileName)
{
    const QResource resource(kFolder + QLatin1Char('/') + fileName);
    if (!resource.isValid() || !resource.data())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                       static_cast<qsizetype>(resource.size()));
    return resource.uncompressedData();
}

Picture decodeEmbedded(const QString& fileName)
{
    const QByteArray data = embeddedData(fileName);
    if (data.isEmpty())
        return {};
    const bool jpeg = fileName.endsWith(QLatin1String(".jpg"));
    const QImage image = jpeg ? decodeJpeg(data)
                              : fileName.endsWith(QLatin1String(".ico")) ? decodeIcon(data) : decodeBitmap(data);
    if (image.isNull())
        return {};
    return {image, jpeg ? PictureKind::Jpeg : PictureKind::Bitmap};
}

class PictureStore {
public:
    static PictureStore& instance()
    {
        static PictureStore store;
        return store;
    }

    ~PictureStore()
    {
        if (worker_.joinable())
            worker_.join();
    }

    Picture take(const QString& fileName)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !underWay_.contains(fileName); });
        if (const auto found = pictures_.constFind(fileName); found != pictures_.cend())
            return found.value();
        // Not come to yet, or not one of the worker's: decoded here rather than waited for.
        ahead_.removeOne(fileName);
        underWay_.insert(fileName);
        lock.unlock();
        const Picture picture = decodeEmbedded(fileName);
        lock.lock();
        keep(fileName, picture);
        return picture;
    }

    void decodeAhead(QStringList fileNames)
    {
        if (worker_.joinable())
            worker_.join();
        {
            const std::lock_guard lock(mutex_);
            for (const QString& fileName : std::as_const(fileNames))
                if (!pictures_.contains(fileName) && !underWay_.contains(fileName) && !ahead_.contains(fileName))
                    ahead_.append(fileName);
        }
        worker_ = std::thread([this] { work(); });
    }

private:
    PictureStore() = default;

    void work()
    {
        std::unique_lock lock(mutex_);
        while (!ahead_.isEmpty()) {
            const QString fileName = ahead_.takeFirst();
            underWay_.insert(fileName);
            lock.unlock();
            const Picture picture = decodeEmbedded(fileName);
            lock.lock();
            keep(fileName, picture);
        }
    }

    // With the lock held.
    void keep(const QString& fileName, const Picture& picture)
    {
        if (!picture.image.isNull())
            pictures_.insert(fileName, picture);
        underWay_.remove(fileName);
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    QHash<QString, Picture> pictures_;
    QStringList ahead_;   // for the worker, in its order
    QSet<QString> underWay_;
    std::thread worker_;
};

} // namespace

Picture loadPicture(const QString& fileName)
{
    return PictureStore::instance().take(fileName);
}

void decodePicturesAhead()
{
    PictureStore::instance().decodeAhead(QDir(kFolder).entryList(QDir::Files));
}

} // namespace quobel
