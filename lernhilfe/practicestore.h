#pragma once
// The learners' practice, kept: one small store in front of the database. It opens an SQLite
// file on this computer or a PostgreSQL server with the same schema, knows the schema's
// version and migrates it forward in a transaction, writes every check in a transaction of
// its own, and turns every failure into one German message. Nothing outside it sees SQL.
// A store is used from one thread only (Qt's connections belong to the thread that made them).

#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "lernhilfe/worksheet.h"

namespace quobel {

// Where the practice is kept.
struct StoreLocation {
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    QString file;      // SQLite: the database file
    QString host;      // PostgreSQL: a host name, or the folder of the server's socket
    int port = 5432;
    QString database;
    QString user;
    QString password;  // held in memory only; kept in the desktop's keyring
    // Where the password is empty: asked for it by the thread that opens the store, so that a
    // keyring that is slow to answer never holds up the window.
    std::function<QString()> passwordLookup;
    // libpq's own conventions, where a school uses them: a service of pg_service.conf (host,
    // port, database and user come from there unless given here; port 0: not given), a
    // password file other than ~/.pgpass, and a client certificate with its key.
    QString service;
    QString passwordFile;
    QString clientCertificate;
    QString clientKey;
    // The server is verified against this root certificate (sslmode verify-full).
    QString rootCertificate;
    // libpq's sslmode; empty: "require" over the network, "verify-full" with a root certificate.
    QString sslMode;
    // How long a write waits for a database that another program holds.
    int busyTimeoutMs = 3000;
    // SQLite: the most pages the file may grow to (0: no limit). Stands in for a full disk.
    int maxPages = 0;
};

// One check as it is kept: who, when, and the check itself.
struct StoredCheck {
    QString uid;        // unique on every computer, so that a check sent twice is kept once
    QString learner;    // empty: "ohne Namen"
    QDateTime at;       // the learner's local time
    CheckRecord record; // secondsOfDay is taken from `at` when read back
};

// What went wrong, as far as the program acts on it.
enum class StoreProblem {
    None,
    Unreachable,  // PostgreSQL: no server answers (the check waits on this computer)
    Busy,         // another program holds the database
    ReadOnly,     // no right to write the folder or file
    Full,         // the disk (or the file's limit) is full
    Damaged,      // the file was no database, or a damaged one (kept aside)
    Newer,        // the schema comes from a newer program
    NetworkShare, // an SQLite file on a network share that cannot be used
    Denied,       // PostgreSQL: the server's roles do not allow it (or refuse the login)
    NotSetUp,     // PostgreSQL: the schema is missing or older, and this login may not make it
    NotOurs,      // tables of the same names that are not Quobel's (left alone)
    Other,
};

struct StoreResult {
    StoreProblem problem = StoreProblem::None;
    QString message;  // German, for the learner or the teacher; empty when all went well
    bool ok() const { return problem == StoreProblem::None; }
};

// Name of a learner who chose none.
QString withoutNameText();

class PracticeStore {
public:
    // The schema this program writes; older ones are migrated forward on opening.
    static constexpr int kSchemaVersion = 4;

    PracticeStore();
    ~PracticeStore();
    PracticeStore(const PracticeStore&) = delete;
    PracticeStore& operator=(const PracticeStore&) = delete;

    // Opens the database and brings its schema to `targetVersion` (tests make old files with
    // a lower one). A damaged SQLite file is renamed aside (keptAside() names it) and a new
    // one is made; a newer schema is left untouched and the store stays closed.
    StoreResult open(const StoreLocation& location, int targetVersion = kSchemaVersion);
    void close();
    bool isOpen() const;
    const StoreLocation& location() const { return location_; }
    // The file a damaged database was moved to at the last open; empty if none.
    QString keptAside() const { return keptAside_; }
    int schemaVersion();

    // Writes the checks in one transaction: all of them, or none. A check whose uid is kept
    // already is skipped, so that sending a check again never doubles it.
    StoreResult save(const std::vector<StoredCheck>& checks);

    // Learners by name, in German alphabetical order; checks of one learner (an empty name:
    // "ohne Namen"; none: every learner) between two days inclusive (invalid dates: no
    // bound), oldest first.
    std::optional<QStringList> learners();
    std::optional<std::vector<StoredCheck>> checks(const std::optional<QString>& learner = std::nullopt,
                                                   QDate from = QDate(), QDate to = QDate());
    qint64 checkCount();
    // Removes these checks (the queue of a computer, once the server has them).
    StoreResult forget(const QStringList& uids);

    // The teacher's changes; each in one transaction.
    StoreResult addLearner(const QString& name);
    StoreResult renameLearner(const QString& from, const QString& to);
    // Moves every check of `from` to `into`, then removes `from`.
    StoreResult mergeLearners(const QString& from, const QString& into);
    StoreResult deleteLearner(const QString& name);

    // The teacher's password, as a salted slow hash only; empty when none is set.
    std::optional<QString> teacherPasswordHash();
    StoreResult setTeacherPasswordHash(const QString& hash);

    // The last failure, as the store says it in German.
    StoreResult lastResult() const { return last_; }

    // PostgreSQL: how this login reaches the tables, as the server's set-up gives it.
    enum class Access {
        Owner,     // owns the schema: makes and migrates it (SQLite: always)
        Direct,    // reads and writes the tables within its rights (a teacher, a pupil's login)
        Functions, // adds checks and lists names through the set-up's functions only (a class login)
    };
    Access access() const { return access_; }
    // True for a login that may rename, merge and delete learners (the owner, a teacher).
    bool changesLearners() const { return access_ == Access::Owner || changesLearners_; }
    // True when the connection to the server is encrypted; nullopt when that cannot be read.
    std::optional<bool> isEncrypted();

private:
    StoreResult openSqlite(int targetVersion);
    StoreResult openPostgres(int targetVersion);
    // PostgreSQL: what the login finds and may do, before anything is changed.
    StoreResult inspectServer(int targetVersion, bool* mayMigrate);
    StoreResult migrate(int targetVersion);
    // Opens the store again after a broken connection; false with the reason in last_.
    bool ensureOpen();
    // Runs a read, and once more on a new connection when the old one turned out broken.
    template <typename Read>
    auto reconnecting(Read read) -> decltype(read());
    // The name under which checks "ohne Namen" are kept: a pupil's own login keeps them
    // under its own name, as nobody else may write that row.
    QString storedName(const QString& learner) const;
    StoreResult fail(const class QSqlError& error, const QString& doing);
    StoreResult setMeta(const QString& key, const QString& value);
    // Prepares, binds and runs one statement; a failure is kept in last_.
    bool run(class QSqlQuery& q, const QString& sql, const QVariantList& values);
    // Runs `work` in a transaction of its own and commits it when work says it went well.
    StoreResult inTransaction(const std::function<bool(class QSqlQuery&)>& work);
    std::optional<qint64> learnerId(const QString& name, bool create);
    bool isSqlite() const { return location_.engine == StoreLocation::Engine::SQLite; }
    // Tests keep files of older schemas, which have no column for repeats.
    bool hasRepeat() const { return targetVersion_ >= 3; }
    // Nor for the exercise's kinds, its mode and its timed round.
    bool hasKinds() const { return targetVersion_ >= 4; }

    QString connection_;
    StoreLocation location_;
    QString keptAside_;
    StoreResult last_;
    bool reopen_ = false;
    int targetVersion_ = kSchemaVersion;
    Access access_ = Access::Owner;
    bool readsMeta_ = true;     // may read quobel_meta itself, not only through the functions
    bool changesLearners_ = false;
    QString unnamed_;           // see storedName()
};

// The libpq connection options (beside host, port, database, user and password) that the
// store uses for this location: TLS by default over the network, verified with a root
// certificate, a service, a password file, a client certificate.
QString postgresOptions(const StoreLocation& location);
// True when the location reaches its server over the network (not a local socket).
bool overNetwork(const StoreLocation& location);

// True for file systems that lie on another computer (NFS, SMB/CIFS, sshfs, …), by the type
// name the system reports for a mount.
bool isNetworkFileSystem(const QByteArray& type);
// The type of the file system that holds `folder`, as the system reports it; tests put a
// stand-in probe in its place before any store opens (an empty one puts the system's back).
QByteArray fileSystemTypeOf(const QString& folder);
void setFileSystemTypeProbe(std::function<QByteArray(const QString& folder)> probe);

// The default place of the practice on this computer: the user's data folder.
QString defaultDatabaseFile();

} // namespace quobel
