#pragma once
// What the learning aid keeps in settings, every key and its default in one place: where the
// practice is kept, the teacher's login and an administrator's teacher's password, the learner
// chosen last, and each learner's practice modes. Two files hold them: the user's own
// (~/.config/Quobel/Lernhilfe.conf) and an administrator's system-wide one
// (/etc/xdg/Quobel/Lernhilfe.conf, Qt's system scope). What the administrator set there holds
// over anything in the user's file, so that a pupil on the same account cannot change it.
// The files keep the names and keys they have always had, so that a computer that has used
// the aid before goes on with what it kept; the organisation's name is the program's own.

#include <memory>
#include <optional>

#include <QHash>
#include <QString>
#include <QVariant>

#include "lernhilfe/exercisekinds.h"
#include "lernhilfe/storelocation.h"

class QSettings;

namespace quobel {

class AidSettings {
public:
    // Where the store is reached, each of which an administrator may fix.
    enum class StoreField {
        Engine,
        File,
        Host,
        Port,
        Database,
        User,
        Service,
        SslMode,
        RootCertificate,
        ClientCertificate,
        ClientKey,
        PasswordFile,
    };

    AidSettings();
    ~AidSettings();
    AidSettings(const AidSettings&) = delete;
    AidSettings& operator=(const AidSettings&) = delete;

    // Where the practice is kept: the SQLite file in the user's data folder unless a server is
    // set. Without the server's password, which the keyring keeps.
    StoreLocation storeLocation() const;
    // Keeps where the practice is kept (never the password); false when the user's file cannot
    // be written.
    bool setStoreLocation(const StoreLocation& location);
    // True when an administrator set this field system-wide: the user's value does not count.
    bool fixed(StoreField field) const;

    // The teacher's own login on a class server, as typed last; empty at first.
    QString teacherLogin() const;
    bool setTeacherLogin(const QString& login);
    // An administrator's teacher's password hash, system-wide; empty when none is set. It holds
    // over the database's.
    QString administratorsTeacherHash() const;

    // The learner chosen last on this computer; empty for "ohne Namen".
    QString lastLearner() const;
    bool setLastLearner(const QString& learner);

    // The practice modes chosen for each learner ("ohne Namen" as an empty name); a learner
    // not in it practises without a mode.
    QHash<QString, PracticeModes> practiceModes() const;
    bool setPracticeModes(const QString& learner, PracticeModes modes);

private:
    // The administrator's value, else the user's, else `fallback`.
    QVariant value(const QString& key, const QVariant& fallback = QVariant()) const;
    QString text(const QString& key) const;
    // Writes the user's value; written() then says whether the user's file took it.
    void put(const QString& key, const QVariant& value);
    bool written();

    std::unique_ptr<QSettings> system_;
    std::unique_ptr<QSettings> user_;
};

} // namespace quobel
