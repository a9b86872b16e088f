#include "app/fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <fontconfig/fontconfig.h>

namespace quobel {

namespace {

// Qt reads the configuration itself at its first font, unless it has been read already (the
// library keeps one configuration per process, made once). Whichever comes first reads it:
// the worker, or the first font when the worker has not got a processor yet on a busy machine.
class FontConfigurationAhead {
public:
    static FontConfigurationAhead& instance()
    {
        static FontConfigurationAhead ahead;
        return ahead;
    }
    ~FontConfigurationAhead()
    {
        if (worker_.joinable())
            worker_.join();
    }

    void start()
    {
        const std::lock_guard lock(mutex_);
        if (!worker_.joinable() && !claimed_)
            worker_ = std::thread([this] { readIfFirst(); });
    }
    void wait()
    {
        if (readIfFirst())
            return;
        std::unique_lock lock(mutex_);
        read_.wait(lock, [this] { return done_; });
    }

private:
    FontConfigurationAhead() = default;

    bool readIfFirst()
    {
        {
            const std::lock_guard lock(mutex_);
            if (claimed_)
                return false;
            claimed_ = true;
        }
        FcInit();
        const std::lock_guard lock(mutex_);
        done_ = true;
        read_.notify_all();
        return true;
    }

    std::mutex mutex_;
    std::condition_variable read_;
    bool claimed_ = false;
    bool done_ = false;
    std::thread worker_;
};

// The first of these families that the machine has; looked up once, since matching a missing
// family again for every control costs more than all the rest of the start.
QString standInFamily()
{
    static const QString family = [] {
        FontConfigurationAhead::instance().wait();
        const QStringList wanted{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                 QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
        for (const QString& name : wanted)
            if (QFontDatabase::hasFamily(name))
                return name;
        return QString();
    }();
    return family;
}

} // namespace

QFont msSansSerif(int pixelHeight, bool bold)
{
    QFont font;
    const QString family = standInFamily();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void readFontConfigurationAhead()
{
    FontConfigurationAhead::instance().start();
}

} // namespace quobel
