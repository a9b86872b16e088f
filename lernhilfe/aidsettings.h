#pragma once
// The learning aid's settings in two places: the user's own file
// (~/.config/Quobel/Lernhilfe.conf) and an administrator's system-wide one
// (/etc/xdg/Quobel/Lernhilfe.conf, Qt's system scope). What the administrator set there holds
// over anything in the user's file, so that a pupil on the same account cannot change it.

#include <QString>
#include <QVariant>

namespace quobel {

// The administrator's value, else the user's, else `fallback`.
QVariant aidSetting(const QString& key, const QVariant& fallback = QVariant());
// True when an administrator set this key system-wide: the user's value does not count.
bool aidSettingFixed(const QString& key);
// Writes the user's value (an administrator's value still holds over it); false when the
// user's settings file cannot be written.
bool setAidSetting(const QString& key, const QVariant& value);
// Removes the user's value.
bool removeAidSetting(const QString& key);

} // namespace quobel
