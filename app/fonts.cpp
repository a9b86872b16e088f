#include "app/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace quobel {

namespace {

// The first of these families that the machine has; looked up once, since matching a missing
// family again for every control costs more than all the rest of the start.
QString standInFamily()
{
    static const QString family = [] {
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

} // namespace quobel
