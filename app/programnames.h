#pragma once
// The program's names, set once as it starts, before any settings or folders are asked for:
// every part finds its settings file (~/.config/Quobel/…) by them, none spells them itself.

#include <QCoreApplication>
#include <QString>

namespace quobel {

inline void setProgramNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quobel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quobel"));
}

} // namespace quobel
