/*
 * Finds out over D-Bus whether a screen reader is listening, and remembers the answer for a short
 * time. The session bus gives the address of a separate accessibility bus, whose registry lists
 * who registered for which events. Listeners that follow the focus are traced to their programs
 * through /proc, and screenReaderListens() decides from these, the desktop's own flag and the
 * named readers. A failure before the list arrives counts as no screen reader. The calls block the
 * calling thread, one after the other.
 */
#include "vorlesen/screenreader.h"
#include "vorlesen/screenreaderrule.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>

#include <string>
#include <vector>

namespace quobel {

namespace {

constexpr int kAnswerTimeoutMs = 300;
constexpr long long kKeepAnswerMs = 3000;
constexpr char kConnectionName[] = "quobel-accessibility-bus";

// Starts near 0 on the first call, so a negative time can stand for "not asked yet".
long long nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // A timeout comes back as an error message, which callers recognise by its type. Each call can
    // take 300 ms: three fixed ones and two new listeners add up to 1500 ms at worst.
    return bus.call(message, QDBus::Block, kAnswerTimeoutMs);
}

bool screenReaderEnabled(const QDBusConnection& session)
{
    const QDBusMessage reply =
        call(session, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
             QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Properties.Get wraps the value in a variant, which has to be unwrapped before it is read as
    // a bool.
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

// The program of the process behind a bus name, as the kernel and its command line say;
// empty where the bus or the process does not tell.
QString programOf(const QDBusConnection& bus, const QString& busName)
{
    const QDBusMessage reply =
        call(bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"), {busName});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QString proc = QStringLiteral("/proc/%1/").arg(reply.arguments().first().toUInt());
    QFile comm(proc + QStringLiteral("comm"));
    QFile cmdline(proc + QStringLiteral("cmdline"));
    if (!comm.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
        return {};
    std::vector<std::string> arguments;
    // The arguments end in NUL bytes, so "a\0b\0" splits into "a", "b" and an empty piece, which
    // is dropped.
    for (const QByteArray& argument : cmdline.readAll().split('\0'))
        if (!argument.isEmpty())
            arguments.push_back(argument.toStdString());
    return QString::fromStdString(programOfProcess(comm.readAll().trimmed().toStdString(), arguments));
}

} // namespace

bool AtSpiScreenReaderProbe::screenReaderRunning()
{
    const long long now = nowMs();
    // An answer from 1000 ms serves up to 4000 ms; at 4001 ms the buses are asked again.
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
    const QDBusConnection bus = QDBusConnection::connectToBus(address.arguments().first().toString(),
                                                              QLatin1String(kConnectionName));
    if (!bus.isConnected())
        return false;
    const QDBusMessage events =
        call(bus, QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
             QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("GetRegisteredEvents"));
    if (events.type() != QDBusMessage::ReplyMessage || events.arguments().isEmpty())
        return false;

    AccessibilityBusState state;
    state.screenReaderEnabled = screenReaderEnabled(session);
    // An array of (listener's bus name, event) pairs.
    const QDBusArgument list = events.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString listener;
        QString event;
        list.beginStructure();
        list >> listener >> event;
        list.endStructure();
        // Skipped only after endStructure(), so that the next round starts at the next pair; other
        // events cost no process lookup.
        if (!followsFocus(event.toStdString()))
            continue;
        // One program often registers for several events; its process is looked up once and the
        // result kept, even an empty one. The lookup needs the accessibility bus, since connection
        // names belong to their own bus.
        auto program = programs_.find(listener);
        if (program == programs_.end())
            program = programs_.insert(listener, programOf(bus, listener));
        state.listeners.push_back({event.toStdString(), program->toStdString()});
    }
    list.endArray();

    std::vector<std::string> named;
    if (namedReaders_)
        for (const QString& name : namedReaders_())
            named.push_back(name.toStdString());
    return screenReaderListens(state, named);
}

} // namespace quobel
