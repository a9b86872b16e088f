#include "lernhilfe/aidsettings.h"

#include <QSettings>

#include <memory>

namespace quobel {

namespace {

const QString kOrganisation = QStringLiteral("Quobel");
const QString kApplication = QStringLiteral("Lernhilfe");

std::unique_ptr<QSettings> systemSettings()
{
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::SystemScope, kOrganisation, kApplication);
    settings->setFallbacksEnabled(false);
    return settings;
}

std::unique_ptr<QSettings> userSettings()
{
    // Without fallbacks: the system-wide file is read first, where it holds over this one.
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    settings->setFallbacksEnabled(false);
    return settings;
}

} // namespace

QVariant aidSetting(const QString& key, const QVariant& fallback)
{
    if (const auto admin = systemSettings(); admin->contains(key))
        return admin->value(key);
    return userSettings()->value(key, fallback);
}

bool aidSettingFixed(const QString& key)
{
    return systemSettings()->contains(key);
}

bool setAidSetting(const QString& key, const QVariant& value)
{
    const auto settings = userSettings();
    settings->setValue(key, value);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool removeAidSetting(const QString& key)
{
    const auto settings = userSettings();
    settings->remove(key);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace quobel
