/*
 * Keeps the on/off switch and the named screen readers in the host's settings, asking for them
 * afresh at each call.
 */
#include "vorlesen/vorlesensettings.h"

#include "app/trainerhost.h"

#include <QSettings>

namespace quobel {

namespace {

const QString kGroup = QStringLiteral("Vorlesen");
const QString kOnKey = QStringLiteral("an");
const QString kNamedScreenReadersKey = QStringLiteral("Bildschirmleser");

} // namespace

bool VorlesenSettings::on() const
{
    return host_.additionSettings(kGroup)->value(kOnKey, false).toBool();
}

void VorlesenSettings::setOn(bool on)
{
    host_.additionSettings(kGroup)->setValue(kOnKey, on);
}

QStringList VorlesenSettings::namedScreenReaders() const
{
    QStringList names;
    // " orca " becomes "orca". Blank entries must go: an empty name would match a listener whose
    // program is unknown.
    for (const QString& name : host_.additionSettings(kGroup)->value(kNamedScreenReadersKey).toStringList())
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    return names;
}

} // namespace quobel
