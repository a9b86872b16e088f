#pragma once
// The learners' practice, kept: one small store in front of the database. It opens an SQLite
// file on this computer or a PostgreSQL server with the same schema, knows the schema's
// version and migrates it forward in a transaction, writes every check in a transaction of
// its own, and turns every failure into one German message. Nothing outside it sees SQL:
// beside the queries here, the schema is in storeschema, the SQLite file in sqlitefile and the
// messages in storeerrors.
// A store is used from one thread only (Qt's connections belong to the thread that made them).

#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "lernhilfe/sqlitefile.h"
#include "lernhilfe/storeerrors.h"
#include "lernhilfe/storelocation.h"
#include "lernhilfe/worksheet.h"

namespace quobel {

// One check as it is kept: who, when, and the check itself.
struct StoredCheck {
    QString uid;        // unique on every computer, so that a check sent twice is kept once
    QString learner;    // empty: "ohne Namen"
    QDateTime at;       // the learner's local time
    CheckRecord record; // secondsOfDay is taken from `at` when read back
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

} // namespace quobel
