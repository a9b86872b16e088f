/*
 * Turns a failed database call into a problem the program can act on and a German sentence for the
 * user. SQLite errors are judged by their result code alone; server errors by their state first,
 * and by their text only where the state is missing or tells of a lost connection. A refusal
 * recognised on the way decides both problem and message; without one the message follows from the
 * problem. The check for a damaged file stands apart, because opening a file needs that answer
 * before any message is made. Nothing is remembered between calls.
 */
#include "lernhilfe/storeerrors.h"

#include "lernhilfe/storelocation.h"

#include <QDir>
#include <QSqlError>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace quobel {

namespace {

// SQLite's primary result codes that the store tells apart.
enum SqliteCode { kBusy = 5, kLocked = 6, kReadOnly = 8, kCorrupt = 11, kFull = 13, kCantOpen = 14, kNotADb = 26 };

// Why a connection to the server failed. libpq says it in text only (in English or, on a
// German desktop, in German; the server's part in the server's language), so both are read.
enum class Refusal { None, Password, NoPassword, NoRight, TlsMissing, TlsNeeded, Certificate, CertificateFile, NoDatabase };

// The first match wins, so the tests run from the narrow wording to the broad one; moving one
// changes which message the user reads.
Refusal refusalOf(const QString& text)
{
    // The parts below are compared with lowercased text, so a new part must be written in
    // lowercase too or it never matches.
    const QString t = text.toLower();
    const auto has = [&t](std::initializer_list<const char*> parts) {
        return std::any_of(parts.begin(), parts.end(), [&t](const char* p) { return t.contains(QString::fromUtf8(p)); });
    };
    if (has({"does not support ssl", "unterstützt kein ssl"}))
        return Refusal::TlsMissing;
    // Must come before the test for pg_hba.conf: the server's line "no pg_hba.conf entry for host
    // …, no encryption" contains both, and the missing encryption is the more useful cause.
    if (has({"no encryption", "keine verschlüsselung"}))
        return Refusal::TlsNeeded;
    // This computer's own files first: a root certificate, client certificate or key that is
    // missing or unreadable.
    if (has({"certificate file", "zertifikatdatei", "zertifikat-datei", "private key file", "schlüsseldatei"}))
        return Refusal::CertificateFile;
    // Reached only when no file was named, so what is left concerns the certificates themselves.
    // Put first, it would also swallow "certificate file", and a missing local file would be told
    // as a mismatch with the server.
    if (has({"certificate", "zertifikat"}))
        return Refusal::Certificate;
    if (has({"no password supplied", "kein passwort"}))
        return Refusal::NoPassword;
    if (has({"password authentication failed", "passwort-authentifizierung", "authentication failed",
             "authentifizierung"}))
        return Refusal::Password;
    // The same words end two different errors: database "x" does not exist gives NoDatabase, while
    // role "x" does not exist gives Password, so an unknown user is told the same as a wrong
    // password.
    if (has({"does not exist", "existiert nicht"}))
        return has({"database", "datenbank"}) ? Refusal::NoDatabase : Refusal::Password;
    if (has({"permission denied", "keine berechtigung", "pg_hba.conf"}))
        return Refusal::NoRight;
    // No known wording: storeFailure then takes the server to be unreachable.
    return Refusal::None;
}

} // namespace

// How the server is named in messages: its host, or the service that names it.
QString serverName(const StoreLocation& location)
{
    // The host wins when both are set; with neither set the name is empty.
    return location.host.isEmpty() ? location.service : location.host;
}

QString newerSchemaMessage(int version)
{
{
    return QStringLiteral("Die Übungsdatenbank stammt von einer neueren Version von Quobel (Version %1 der Daten). Sie "
                          "bleibt, wie sie ist; bitte installiere die neue Version von Quobel.")
        .arg(version);
}
}

bool isDamagedSqlite(const QSqlError& error)
{
    // Extended result codes carry the primary code in their low byte: 267 is 11 + 256, and 267 &
    // 0xff gives 11, kCorrupt. An empty or non-numeric code becomes 0 and counts as not damaged,
    // so openSqliteFile does not move the file aside for it.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == kNotADb || code == kCorrupt;
}

StoreResult storeFailure(const QSqlError& error, const StoreLocation& location)
{
    const bool sqlite = location.engine == StoreLocation::Engine::SQLite;
    const QString native = error.nativeErrorCode();
    // Starts as Other and is never set to None, so the result is a failure whatever the error
    // holds, even for a code not listed below.
    StoreProblem problem = StoreProblem::Other;
    Refusal refusal = Refusal::None;
    if (sqlite) {
        // Reduced to the primary code as in isDamagedSqlite: 261, a busy database in recovery, is
        // 5 + 256 and lands at kBusy.
        switch (native.toInt() & 0xff) {
        case kBusy:
        case kLocked:
            problem = StoreProblem::Busy;
            break;
        case kReadOnly:
        // A file that cannot be opened is told like one that cannot be written.
        case kCantOpen:
            problem = StoreProblem::ReadOnly;
            break;
        case kFull:
            problem = StoreProblem::Full;
            break;
        case kCorrupt:
        case kNotADb:
            problem = StoreProblem::Damaged;
            break;
        default:
            break;
        }
    } else if (native == QLatin1String("28P01")) {
        // A state that names the cause settles it here, before the connection branch, so the text
        // is not searched even if the driver calls it a connection error.
        refusal = Refusal::Password;
    } else if (native == QLatin1String("42501") || native == QLatin1String("28000")) {
        refusal = Refusal::NoRight;
    } else if (native == QLatin1String("3D000")) {
        refusal = Refusal::NoDatabase;
    } else if (error.type() == QSqlError::ConnectionError || native.startsWith(QLatin1String("08"))
               || native.startsWith(QLatin1String("57P")) || native.isEmpty()) {
        // A refused login has no state of its own; a connection that broke in the middle of a
        // statement says so without a state too.
        refusal = refusalOf(error.databaseText() + QLatin1Char(' ') + error.driverText());
        // Only text without a known refusal means unreachable; otherwise a wrong password would be
        // told as a server that does not answer.
        if (refusal == Refusal::None)
            problem = StoreProblem::Unreachable;
    } else if (native == QLatin1String("55P03") || native == QLatin1String("40P01")) {
        // A lock not granted in time and a deadlock both come from other sessions, so they share
        // SQLite's busy problem and message.
        problem = StoreProblem::Busy;
    } else if (native == QLatin1String("53100")) {
        problem = StoreProblem::Full;
    } else if (native == QLatin1String("25006")) {
        problem = StoreProblem::ReadOnly;
    }
    // Every refusal but a missing database becomes Denied, the TLS and certificate ones too;
    // callers can tell those apart only by the message.
    if (refusal != Refusal::None)
        problem = refusal == Refusal::NoDatabase ? StoreProblem::NotSetUp : StoreProblem::Denied;

    const QString where = sqlite ? QDir::toNativeSeparators(location.file) : serverName(location);
    const QString login = location.user.isEmpty() ? QStringLiteral("diese Anmeldung") : QStringLiteral("„%1“").arg(location.user);
    QString message;
    switch (refusal) {
    case Refusal::Password:
        message = QStringLiteral("Der Server „%1“ lässt %2 nicht herein: Benutzername oder Passwort stimmen nicht. Die "
                                 "Lehrkraft trägt unter „Für Lehrkräfte …“ → „Klassen-Server …“ das richtige Passwort ein.")
                      .arg(where, login);
        break;
    case Refusal::NoPassword:
        message = QStringLiteral("Der Server „%1“ verlangt für %2 ein Passwort, und Quobel kennt keines: weder im "
                                 "Schlüsselbund noch in der Passwortdatei (~/.pgpass). Die Lehrkraft trägt es unter "
                                 "„Klassen-Server …“ ein.")
                      .arg(where, login);
        break;
    case Refusal::NoRight:
        // The login opens this sentence, so its first letter is raised: "diese Anmeldung" becomes
        // "Diese Anmeldung". A user name begins with its quotation mark, which has no upper case,
        // and so keeps its spelling.
        message = QStringLiteral("%1 hat auf dem Server „%2“ kein Recht dazu. Umbenennen, Zusammenlegen und Löschen darf "
                                 "nur eine Lehrkraft mit ihrer eigenen Anmeldung; fehlende Rechte richtet die Verwaltung "
                                 "des Servers mit klassenserver.sql ein.")
                      .arg(login.left(1).toUpper() + login.mid(1), where);
        break;
    case Refusal::TlsMissing:
        message = QStringLiteral("Der Server „%1“ bietet keine verschlüsselte Verbindung (TLS) an. Quobel schickt die "
                                 "Übungen nicht unverschlüsselt durch das Netz; die Verwaltung des Servers schaltet TLS "
                                 "ein (siehe Anleitung).")
                      .arg(where);
        break;
    case Refusal::TlsNeeded:
        message = QStringLiteral("Der Server „%1“ nimmt nur verschlüsselte Verbindungen (TLS) an. Unter „Klassen-Server …“ "
                                 "darf die Verschlüsselung nicht ausgeschaltet sein.")
                      .arg(where);
        break;
    case Refusal::Certificate:
        message = QStringLiteral("Zwischen Quobel und dem Server „%1“ passen die Zertifikate nicht: Das Zertifikat des "
                                 "Servers nennt einen anderen Rechner oder stammt nicht vom Stammzertifikat, oder der "
                                 "Server nimmt das Client-Zertifikat nicht an. Quobel verbindet sich so nicht; die "
                                 "Verwaltung des Servers prüft Zertifikate und Rechnernamen.")
                      .arg(where);
        break;
    case Refusal::CertificateFile:
        // All three paths are shown because the refusal does not keep which file failed; an unset
        // one appears as empty quotation marks. One arg call fills them together, so a path
        // containing "%2" is not itself filled in.
        message = QStringLiteral("Quobel kann ein Zertifikat oder einen Schlüssel auf diesem Computer nicht lesen "
                                 "(Stammzertifikat „%1“, Client-Zertifikat „%2“, Schlüssel „%3“). Die Verwaltung prüft "
                                 "die Dateien und ihre Rechte unter „Klassen-Server …“.")
                      .arg(location.rootCertificate, location.clientCertificate, location.clientKey);
        break;
    case Refusal::NoDatabase:
        message = QStringLiteral("Die Datenbank „%1“ gibt es auf dem Server „%2“ nicht. Die Verwaltung des Servers legt "
                                 "sie an (siehe Anleitung).")
                      .arg(location.database, where);
        break;
    case Refusal::None:
        break;
    }
    // Every SQLite error comes through here, as do server errors without a refusal.
    if (refusal == Refusal::None) {
        switch (problem) {
        case StoreProblem::Busy:
            message = QStringLiteral("Die Übungsdatenbank wird gerade von einem anderen Programm benutzt. Die Übung "
                                     "wird gespeichert, sobald sie wieder frei ist.");
            break;
        case StoreProblem::ReadOnly:
            message = QStringLiteral("Quobel darf die Übungsdatenbank „%1“ nicht schreiben. Die Übung wird "
                                     "gespeichert, sobald das wieder geht.")
                          .arg(where);
            break;
        case StoreProblem::Full:
            message = QStringLiteral("Der Speicherplatz für die Übungen ist voll. Die Übung wird gespeichert, sobald "
                                     "wieder Platz ist.");
            break;
        case StoreProblem::Damaged:
            message = QStringLiteral("Die Übungsdatenbank „%1“ ist beschädigt.").arg(where);
            break;
        case StoreProblem::Unreachable:
            message = QStringLiteral("Der Server „%1“ ist nicht erreichbar. Die Übung bleibt auf diesem Computer und "
                                     "wird übertragen, sobald der Server wieder antwortet.")
                          .arg(where);
            break;
        // Only Other arrives here, since Denied and NotSetUp are set together with a refusal.
        default:
            message = QStringLiteral("Die Übungsdatenbank meldet einen Fehler.");
            break;
        }
    }
    const QString detail = error.text().trimmed();
    // Added after the message's own places are filled, so a percent sign in the database's text
    // stays as it is.
    if (!detail.isEmpty())
        message += QStringLiteral(" (Meldung der Datenbank: %1)").arg(detail);
    return {problem, message};
}

} // namespace quobel
