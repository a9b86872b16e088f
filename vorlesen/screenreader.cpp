/*
 * Finds out whether something listens for focus changes on the desktop, in two steps over D-Bus.
 * The session bus gives the address of the accessibility bus, and the registry on that bus lists
 * the registered events, where one focus entry is enough for a yes. The calls block, so the answer
 * is stored with its time and reused for a while.
 */
#include "vorlesen/screenreader.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>

namespace quobel {

namespace {

// Holds for each method call by itself: the two calls in one ask() can together wait about 600 ms.
constexpr int kAnswerTimeoutMs = 300;
constexpr long long kKeepAnswerMs = 3000;
constexpr char kConnectionName[] = "quobel-accessibility-bus";

// Counts from its own first call, which returns about 0, so a negative askedAtMs_ can stand for
// "never asked".
long long nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& method)
{
    return bus.call(QDBusMessage::createMethodCall(service, path, interface, method), QDBus::Block,
                    kAnswerTimeoutMs);
}

} // namespace

bool AtSpiScreenReaderProbe::screenReaderRunning()
{
    const long long now = nowMs();
    // Asked at 1000, a call at 4000 still gets the stored answer and one at 4001 asks again. A no
    // that came from a failure is kept just as long.
    if (askedAtMs_ < 0 || now - askedAtMs_ > kKeepAnswerMs) {
        answer_ = ask();
        askedAtMs_ = now;
    }
    return answer_;
}

bool AtSpiScreenReaderProbe::ask()
{
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return false;
    const QDBusMessage address = call(session, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
        return false;
    // Qt keeps the connection under its name, so later asks reuse it.
    const QDBusConnection bus = QDBusConnection::connectToBus(address.arguments().first().toString(),
                                                              QLatin1String(kConnectionName));
    if (!bus.isConnected())
        return false;
    const QDBusMessage events =
        call(bus, QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
             QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("GetRegisteredEvents"));
    if (events.type() != QDBusMessage::ReplyMessage || events.arguments().isEmpty())
        return false;
    // An array of (listener's bus name, event) pairs.
    const QDBusArgument list = events.arguments().first().value<QDBusArgument>();
    list.beginArray();
    bool focusFollowed = false;
    while (!list.atEnd()) {
        QString listener;
        QString event;
        list.beginStructure();
        list >> listener >> event;
        list.endStructure();
        // The two wider registrations count because they include focus changes;
        // "object:state-changed:checked" does not match.
        focusFollowed = focusFollowed || event.startsWith(QLatin1String("object:state-changed:focused"))
                        || event == QLatin1String("object:state-changed:") || event == QLatin1String("object:")
                        || event.startsWith(QLatin1String("focus:"));
    }
    list.endArray();
    return focusFollowed;
}

} // namespace quobel
