#include "lernhilfe/storelocation.h"

#include <QStringList>

#include <algorithm>

namespace quobel {

QString postgresOptions(const StoreLocation& location)
{
    // libpq's own quoting: the value in single quotes, a quote or backslash escaped.
    const auto quoted = [](QString value) {
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    };
    QStringList options{QStringLiteral("connect_timeout=%1").arg(std::max(1, location.busyTimeoutMs / 1000))};
    if (!location.service.isEmpty())
        options << QStringLiteral("service=") + quoted(location.service);
    // Encrypted over the network unless the admin says otherwise; a local socket needs no TLS
    // (libpq never speaks it there). A service's own sslmode counts when none is set here.
    QString mode = location.sslMode;
    if (mode.isEmpty() && !location.rootCertificate.isEmpty())
        mode = QStringLiteral("verify-full");
    else if (mode.isEmpty() && overNetwork(location))
        mode = QStringLiteral("require");
    if (!mode.isEmpty())
        options << QStringLiteral("sslmode=") + quoted(mode);
    if (!location.rootCertificate.isEmpty())
        options << QStringLiteral("sslrootcert=") + quoted(location.rootCertificate);
    if (!location.clientCertificate.isEmpty())
        options << QStringLiteral("sslcert=") + quoted(location.clientCertificate);
    if (!location.clientKey.isEmpty())
        options << QStringLiteral("sslkey=") + quoted(location.clientKey);
    if (!location.passwordFile.isEmpty())
        options << QStringLiteral("passfile=") + quoted(location.passwordFile);
    return options.join(QLatin1Char(' '));
}

bool overNetwork(const StoreLocation& location)
{
    return !location.host.isEmpty() && !location.host.startsWith(QLatin1Char('/'))
           && !location.host.startsWith(QLatin1Char('@'));
}

} // namespace quobel