#include "lernhilfe/aidsettings.h"

#include "lernhilfe/practicestore.h"
#include "lernhilfe/sqlitefile.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QUrl>

namespace quobel {

namespace {

// The aid's own file beside the program's, under the program's organisation.
const QString kFileName = QStringLiteral("Lernhilfe");

const QString kEngineKey = QStringLiteral("Speicher/Art");
const QString kSqlite = QStringLiteral("SQLite");
const QString kPostgres = QStringLiteral("PostgreSQL");
const QString kTeacherLoginKey = QStringLiteral("Server/Lehrkraft");
const QString kTeacherHashKey = QStringLiteral("Lehrkraft/PasswortHash");
const QString kLastLearnerKey = QStringLiteral("Lernende/Zuletzt");
// The practice modes of each learner, in a group of their own: a name as a key of its own,
// whatever letters it has.
const QString kModesGroup = QStringLiteral("Ueben");
const QString kHardOnesKey = QStringLiteral("Schwer");
const QString kRoundsUpKey = QStringLiteral("Aufrunden");
// PostgreSQL's own port; with a service, its port counts unless one is set here.
constexpr int kPostgresPort = 5432;

QString keyOf(AidSettings::StoreField field)
{
    switch (field) {
    case AidSettings::StoreField::Engine:
        return kEngineKey;
    case AidSettings::StoreField::File:
        return QStringLiteral("Speicher/Datei");
    case AidSettings::StoreField::Host:
        return QStringLiteral("Server/Rechner");
    case AidSettings::StoreField::Port:
        return QStringLiteral("Server/Port");
    case AidSettings::StoreField::Database:
        return QStringLiteral("Server/Datenbank");
    case AidSettings::StoreField::User:
        return QStringLiteral("Server/Benutzer");
    case AidSettings::StoreField::Service:
        return QStringLiteral("Server/Dienst");
    case AidSettings::StoreField::SslMode:
        return QStringLiteral("Server/SSL");
    case AidSettings::StoreField::RootCertificate:
        return QStringLiteral("Server/Stammzertifikat");
    case AidSettings::StoreField::ClientCertificate:
        return QStringLiteral("Server/Zertifikat");
    case AidSettings::StoreField::ClientKey:
        return QStringLiteral("Server/Schluessel");
    case AidSettings::StoreField::PasswordFile:
        return QStringLiteral("Server/Passwortdatei");
    }
    return QString();
}

// The server's text fields and where a location holds each.
struct TextField {
    AidSettings::StoreField field;
    QString StoreLocation::*member;
};
const TextField kTextFields[] = {
    {AidSettings::StoreField::Host, &StoreLocation::host},
    {AidSettings::StoreField::Database, &StoreLocation::database},
    {AidSettings::StoreField::User, &StoreLocation::user},
    {AidSettings::StoreField::Service, &StoreLocation::service},
    {AidSettings::StoreField::SslMode, &StoreLocation::sslMode},
    {AidSettings::StoreField::RootCertificate, &StoreLocation::rootCertificate},
    {AidSettings::StoreField::ClientCertificate, &StoreLocation::clientCertificate},
    {AidSettings::StoreField::ClientKey, &StoreLocation::clientKey},
    {AidSettings::StoreField::PasswordFile, &StoreLocation::passwordFile},
};

std::unique_ptr<QSettings> settingsIn(QSettings::Scope scope)
{
    // Without fallbacks: the system-wide file is read first, where it holds over the user's,
    // and the program's own file is no part of the aid's.
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, scope, QCoreApplication::organizationName(),
                                                kFileName);
    settings->setFallbacksEnabled(false);
    return settings;
}

// A learner's name as a key of the group: "ohne Namen" under its text.
QString modesKey(const QString& learner)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(learner.isEmpty() ? withoutNameText() : learner));
}

QString learnerOfModesKey(const QString& key)
{
    const QString learner = QUrl::fromPercentEncoding(key.toLatin1());
    return learner == withoutNameText() ? QString() : learner;
}

} // namespace

AidSettings::AidSettings() : system_(settingsIn(QSettings::SystemScope)), user_(settingsIn(QSettings::UserScope)) {}

AidSettings::~AidSettings() = default;

QVariant AidSettings::value(const QString& key, const QVariant& fallback) const
{
    if (system_->contains(key))
        return system_->value(key);
    return user_->value(key, fallback);
}

QString AidSettings::text(const QString& key) const
{
    return value(key).toString().trimmed();
}

void AidSettings::put(const QString& key, const QVariant& value)
{
    user_->setValue(key, value);
}

bool AidSettings::written()
{
    user_->sync();
    return user_->status() == QSettings::NoError;
}

bool AidSettings::fixed(StoreField field) const
{
    return system_->contains(keyOf(field));
}

StoreLocation AidSettings::storeLocation() const
{
    StoreLocation location;
    location.file = value(keyOf(StoreField::File), defaultDatabaseFile()).toString();
    if (text(kEngineKey) != kPostgres)
        return location;
    location.engine = StoreLocation::Engine::PostgreSQL;
    for (const TextField& f : kTextFields)
        location.*f.member = text(keyOf(f.field));
    location.port = value(keyOf(StoreField::Port), location.service.isEmpty() ? kPostgresPort : 0).toInt();
    return location;
}

bool AidSettings::setStoreLocation(const StoreLocation& location)
{
    if (location.engine == StoreLocation::Engine::PostgreSQL) {
        put(kEngineKey, kPostgres);
        // An empty field is no value: libpq's default, or the service's, counts.
        for (const TextField& f : kTextFields) {
            const QString& given = location.*f.member;
            if (given.isEmpty())
                user_->remove(keyOf(f.field));
            else
                put(keyOf(f.field), given);
        }
        if (location.port > 0)
            put(keyOf(StoreField::Port), location.port);
        else
            user_->remove(keyOf(StoreField::Port));
    } else {
        // The server's fields stay, for a teacher who switches back.
        put(kEngineKey, kSqlite);
    }
    return written();
}

QString AidSettings::teacherLogin() const
{
    return value(kTeacherLoginKey).toString();
}

bool AidSettings::setTeacherLogin(const QString& login)
{
    put(kTeacherLoginKey, login);
    return written();
}

QString AidSettings::administratorsTeacherHash() const
{
    // From the system-wide file only: one in the user's file would be a pupil's own password
    // for every learner's records. An administrator who writes the file by hand may leave the
    // hash unquoted, and Qt then reads its commas ("m=65536,t=2,p=1") as a list.
    const QVariant hash = system_->value(kTeacherHashKey);
    return hash.typeId() == QMetaType::QStringList ? hash.toStringList().join(QLatin1Char(',')) : hash.toString();
}

QString AidSettings::lastLearner() const
{
    return value(kLastLearnerKey).toString();
}

bool AidSettings::setLastLearner(const QString& learner)
{
    put(kLastLearnerKey, learner);
    return written();
}

QHash<QString, PracticeModes> AidSettings::practiceModes() const
{
    QHash<QString, PracticeModes> modes;
    user_->beginGroup(kModesGroup);
    for (const QString& key : user_->childGroups()) {
        user_->beginGroup(key);
        modes.insert(learnerOfModesKey(key),
                     PracticeModes{user_->value(kHardOnesKey).toBool(), user_->value(kRoundsUpKey).toBool()});
        user_->endGroup();
    }
    user_->endGroup();
    return modes;
}

bool AidSettings::setPracticeModes(const QString& learner, PracticeModes modes)
{
    user_->beginGroup(kModesGroup);
    user_->beginGroup(modesKey(learner));
    put(kHardOnesKey, modes.hardOnes);
    put(kRoundsUpKey, modes.customerRoundsUp);
    user_->endGroup();
    user_->endGroup();
    return written();
}

} // namespace quobel
