/*
 * Keeps the checks that wait to be stored in a text file, one JSON object with its checksum per
 * line. append() adds a check, markStored() later adds a line that cancels it by its uid, and what
 * still waits is found by reading all lines. open() has to come first, since the other operations
 * on the file fail without its descriptor. Both open() and compactAbove() cut the file down to the
 * waiting checks, by way of a safety copy. The mutex keeps the threads using one journal apart,
 * the file lock other programs.
 */
#include "lernhilfe/journal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSet>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quobel {

namespace {

// Always 23 characters. parseLine() picks the digits out by position, so a change here has to be
// made there too; the offset from UTC is kept in a field of its own.
const QString kLocalTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// Holds the lock on the file for one change. Where the file system has no locks (an NFS share
// without its lock service) the change goes ahead unlocked: writing it matters more.
class FileLock {
public:
    explicit FileLock(int fd) : fd_(fd)
    {
        // A signal can end the wait early, so EINTR asks again; another error ends the loop with
        // no lock held.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { ::flock(fd_, LOCK_UN); }
    // A copy's destructor would unlock the file while the first object still counts on the lock.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

// write() may take fewer bytes than it is given, so the rest is offered again until nothing is
// left. After a failure, part of the bytes may already be in the file.
bool writeFully(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// Reads from the start with an offset of its own, so the descriptor's position plays no part.
QByteArray readFully(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
        offset += n;
    }
    return bytes;
}

// The line is the JSON, a tab, the checksum as four hex digits (0x2f becomes "002f") and a
// newline. Inside strings, JSON writes tabs and newlines as escapes, so the file can be split at
// newlines and a line at its last tab.
QByteArray withChecksum(const QJsonObject& object)
{
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return json + '\t' + QByteArray::number(qChecksum(json), 16).rightJustified(4, '0') + '\n';
}

QByteArray storedLine(const QString& uid)
{
    return withChecksum(QJsonObject{{QStringLiteral("stored"), uid}});
}

enum class LineKind { Check, Stored, Damaged };

// Starts as Damaged, so that parseLine() can return at the first thing wrong. The check counts
// only for the kind Check, the uid only for Stored.
struct Line {
    LineKind kind = LineKind::Damaged;
    StoredCheck check;
    QString uid;
};

Line parseLine(QByteArrayView text)
{
    Line line;
    const qsizetype tab = text.lastIndexOf('\t');
    if (tab < 0)
        return line;
    const QByteArrayView json = text.first(tab);
    bool ok = false;
    const uint sum = text.sliced(tab + 1).toByteArray().toUInt(&ok, 16);
    // The sum covers exactly the bytes before the tab, so a line cut short or mixed with another
    // is found out before its JSON is read.
    if (!ok || sum != qChecksum(json))
        return line;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toByteArray());
    if (!doc.isObject())
        return line;
    const QJsonObject o = doc.object();
    if (o.contains(QStringLiteral("stored"))) {
        line.uid = o.value(QStringLiteral("stored")).toString();
        line.kind = line.uid.isEmpty() ? LineKind::Damaged : LineKind::Stored;
        return line;
    }
    StoredCheck& c = line.check;
    c.uid = o.value(QStringLiteral("uid")).toString();
    c.learner = o.value(QStringLiteral("learner")).toString();
    // Read by position, as kLocalTimeFormat wrote it: parsing with a format string would cost
    // more than the rest of a start with many checks waiting.
    const QString at = o.value(QStringLiteral("at")).toString();
    const auto number = [&at](int from, int length) { return QStringView(at).mid(from, length).toInt(); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    // For "T14:07:09.250" the positions 11, 14, 17 and 20 give 14, 7, 9 and 250, and secondsOfDay
    // becomes 50829. Text that is no number gives 0.
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    const QJsonArray pieces = o.value(QStringLiteral("pieces")).toArray();
    // Without a uid, a check could never be cancelled by a stored line, and a pieces array of
    // another length would put counts on the wrong denominations.
    if (c.uid.isEmpty() || at.size() != 23 || !date.isValid() || !time.isValid()
        || pieces.size() != static_cast<qsizetype>(kDenominations))
        return line;
    c.at = QDateTime(date, time, Qt::OffsetFromUTC, o.value(QStringLiteral("offset")).toInt());
    c.record.secondsOfDay = time.msecsSinceStartOfDay() / 1000;
    c.record.level = o.value(QStringLiteral("level")).toInt();
    c.record.due = o.value(QStringLiteral("due")).toInteger();
    c.record.given = o.value(QStringLiteral("given")).toInteger();
    c.record.inHand = o.value(QStringLiteral("inHand")).toInteger();
    for (std::size_t row = 0; row < kDenominations; ++row)
        c.record.pieces.count[row] = pieces.at(static_cast<qsizetype>(row)).toInt();
    const int verdict = o.value(QStringLiteral("verdict")).toInt();
    // The numbers are those lineOf() writes; a missing or unknown one is read as Right.
    c.record.verdict = verdict == 1 ? Verdict::TooMuch : verdict == 2 ? Verdict::TooLittle : Verdict::Right;
    c.record.difference = o.value(QStringLiteral("difference")).toInteger();
    c.record.repeat = o.value(QStringLiteral("repeat")).toBool();
    // A line of an older program has no kinds, mode or round: its kinds follow from its amounts.
    const QJsonValue kinds = o.value(QStringLiteral("kinds"));
    c.record.kinds = kinds.isDouble() ? KindSet::fromBits(static_cast<std::uint8_t>(kinds.toInt()))
                                      : kindsOf(c.record.due, c.record.given);
    c.record.modes = PracticeModes::fromBits(o.value(QStringLiteral("mode")).toInt());
    c.record.round = o.value(QStringLiteral("round")).toString().toStdString();
    // -1 stands for no answer time, as lineOf() writes one only together with a round.
    c.record.answerMs = o.value(QStringLiteral("answerMs")).toInteger(-1);
    line.kind = LineKind::Check;
    return line;
}

// Reads errno, so it has to be called before another system call can change it.
QString errorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// What one reading of the file found, handed from readLocked() to rewriteLocked(). Both must run
// under one hold of the file lock: a line another program added between them would be missing from
// waitingLines and lost in the rewrite.
struct Journal::Read {
    QByteArray raw;                    // the file as it was read
    std::vector<StoredCheck> waiting;  // oldest first
    QByteArray waitingLines;           // their lines, as they were written
    int damagedLines = 0;
    bool hadSafetyCopy = false;
};

// Made absolute, so that the file, its safety copy and the files set aside stay in one folder even
// if the working directory changes.
Journal::Journal(const QString& file) : file_(QFileInfo(file).absoluteFilePath())
{
}

Journal::~Journal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Journal::isOpen() const
{
    QMutexLocker locked(&mutex_);
    return fd_ >= 0;
}

QString Journal::safetyCopy() const
{
    return file_ + QStringLiteral(".neu");
}

// repeat, mode and round are left out where they say nothing, and parseLine() fills in the same
// defaults. The kinds are written even when there are none, because a line without them has them
// worked out from its amounts.
QByteArray Journal::lineOf(const StoredCheck& check)
{
    QJsonArray pieces;
    for (int n : check.record.pieces.count)
        pieces.append(n);
    QJsonObject o{
        {QStringLiteral("uid"), check.uid},
        {QStringLiteral("learner"), check.learner},
        {QStringLiteral("at"), check.at.toString(kLocalTimeFormat)},
        {QStringLiteral("offset"), check.at.offsetFromUtc()},
        {QStringLiteral("level"), check.record.level},
        {QStringLiteral("due"), static_cast<qint64>(check.record.due)},
        {QStringLiteral("given"), static_cast<qint64>(check.record.given)},
        {QStringLiteral("inHand"), static_cast<qint64>(check.record.inHand)},
        {QStringLiteral("pieces"), pieces},
        {QStringLiteral("verdict"), check.record.verdict == Verdict::TooMuch     ? 1
                                    : check.record.verdict == Verdict::TooLittle ? 2
                                                                                 : 0},
        {QStringLiteral("difference"), static_cast<qint64>(check.record.difference)},
    };
    if (check.record.repeat)
        o.insert(QStringLiteral("repeat"), true);
    o.insert(QStringLiteral("kinds"), check.record.kinds.bits());
    if (check.record.modes.any())
        o.insert(QStringLiteral("mode"), check.record.modes.bits());
    if (!check.record.round.empty()) {
        o.insert(QStringLiteral("round"), QString::fromStdString(check.record.round));
        o.insert(QStringLiteral("answerMs"), static_cast<qint64>(check.record.answerMs));
    }
    return withChecksum(o);
}

// Can be called again: the descriptor is then kept, and the file is only read and rewritten anew.
Journal::Opened Journal::open()
{
    Opened opened;
    QMutexLocker locked(&mutex_);
    if (fd_ < 0) {
        const QString folder = QFileInfo(file_).absolutePath();
        QDir().mkpath(folder);
        // With O_APPEND each write goes to the end of the file as it is then, also after another
        // program has added lines or the file has been emptied. Only the user may read or write
        // it.
        fd_ = ::open(QFile::encodeName(file_).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            opened.error = QStringLiteral("Die Liste der wartenden Übungen „%1“ kann nicht angelegt werden (%2). "
                                          "Die Übungen bleiben nur, solange Quobel läuft.")
                               .arg(QDir::toNativeSeparators(file_), errorText());
            return opened;
        }
    }
    FileLock lock(fd_);
    const Read read = readLocked(true);
    opened.waiting = read.waiting;
    // Damaged lines with an empty keptAside mean that setting them aside is what failed; only that
    // is reported here.
    if (!rewriteLocked(read, &opened.keptAside) && read.damagedLines > 0 && opened.keptAside.isEmpty())
        opened.error = QStringLiteral("Die Liste der wartenden Übungen „%1“ ist beschädigt und kann nicht "
                                      "beiseitegelegt werden. Sie bleibt, wie sie ist.")
                           .arg(QDir::toNativeSeparators(file_));
    return opened;
}

// The caller holds the mutex and the file lock. Checks and stored marks are first gathered from
// the file and, if asked for, its safety copy, and only then compared.
Journal::Read Journal::readLocked(bool withSafetyCopy)
{
    Read read;
    read.raw = readFully(fd_);
    QSet<QString> stored;
    QSet<QString> seen;
    // The views point into read.raw and copied, so neither may change or go before waitingLines is
    // put together.
    std::vector<std::pair<StoredCheck, QByteArrayView>> checks;
    const auto parse = [&](const QByteArray& all) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype end = all.indexOf('\n', from);
            // The last piece without its newline is a line a crash cut off: never acknowledged.
            if (end < 0)
                break;
            const QByteArrayView text = QByteArrayView(all).sliced(from, end - from);
            from = end + 1;
            if (text.isEmpty())
                continue;
            Line line = parseLine(text);
            switch (line.kind) {
            case LineKind::Check:
                // The safety copy repeats checks of the file, so the first line with a uid counts
                // and later ones are passed over.
                if (!seen.contains(line.check.uid)) {
                    seen.insert(line.check.uid);
                    // One byte more than the text, to take along the newline that was found right
                    // after it.
                    checks.emplace_back(std::move(line.check), QByteArrayView(text.data(), text.size() + 1));
                }
                break;
            case LineKind::Stored:
                stored.insert(line.uid);
                break;
            case LineKind::Damaged:
                ++read.damagedLines;
                break;
            }
        }
    };
    parse(read.raw);
    // Declared outside the block below, because checks still points into it afterwards.
    QByteArray copied;
    if (withSafetyCopy) {
        // A copy left by a rewrite that was cut short holds checks the file may have lost.
        QFile copy(safetyCopy());
        if (copy.open(QIODevice::ReadOnly)) {
            read.hadSafetyCopy = true;
            copied = copy.readAll();
            parse(copied);
        }
    }
    // Only now are all marks known: a mark comes after its check, and a check from the safety copy
    // may have its mark in the file. The lines are taken over byte for byte, so fields this
    // program does not know survive.
    for (auto& [c, text] : checks)
        if (!stored.contains(c.uid)) {
            read.waitingLines += text;
            read.waiting.push_back(std::move(c));
        }
    return read;
}

// Writes into the same file instead of putting a new one in its place, so that other programs
// which have it open go on with the same file and lock. After the cut, O_APPEND makes the writing
// start at the beginning.
bool Journal::writeAllLocked(const QByteArray& bytes)
{
    if (::ftruncate(fd_, 0) != 0)
        return false;
    // Emptied, the file needs no sync: before and after, it holds nothing that waits.
    return bytes.isEmpty() || (writeFully(fd_, bytes) && ::fdatasync(fd_) == 0);
}

// Each step has to succeed before the next may destroy anything: damaged content set aside,
// waiting checks copied, file emptied and refilled, copy removed. The caller holds the mutex and
// the file lock, and read must come from that same hold.
bool Journal::rewriteLocked(const Read& read, QString* keptAside)
{
    if (read.damagedLines > 0) {
        // Kept as it was, beside, before anything of it is dropped.
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside;
        // A second file set aside within the same second gets "-1", the next "-2". Should another
        // program take the name in between, O_EXCL makes the opening fail instead of overwriting
        // its file.
        for (int n = 0;; ++n) {
            aside = file_ + QStringLiteral(".beschaedigt-") + stamp + (n ? QStringLiteral("-%1").arg(n) : QString());
            if (!QFileInfo::exists(aside))
                break;
        }
        const int out = ::open(QFile::encodeName(aside).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool kept = out >= 0 && writeFully(out, read.raw) && ::fdatasync(out) == 0;
        if (out >= 0)
            ::close(out);
        if (!kept)
            return false;
        *keptAside = aside;
    }
    const QByteArray& remainder = read.waitingLines;
    if (!remainder.isEmpty()) {
        // The checks that wait are on the disk twice before the file is emptied.
        const int out = ::open(QFile::encodeName(safetyCopy()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool copied = out >= 0 && writeFully(out, remainder) && ::fdatasync(out) == 0;
        if (out >= 0)
            ::close(out);
        if (!copied)
            return false;
    }
    if (!writeAllLocked(remainder))
        return false;  // the safety copy still holds them
    // By now the file holds the waiting checks, synced. With none left, a copy that was found goes
    // too, or its checks would be read again at each start.
    if (!remainder.isEmpty() || read.hadSafetyCopy)
        QFile::remove(safetyCopy());
    return true;
}

// The caller holds the mutex and has checked that the journal is open. Success means the system
// took the bytes; getting them onto the disk is left to sync().
bool Journal::appendLocked(QByteArray bytes)
{
    FileLock lock(fd_);
    // A line that another program left torn must not swallow the first of these.
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        // The newline closes the torn line, which then fails its checksum and is counted as
        // damaged, while the new lines stay readable.
        if (::pread(fd_, &last, 1, st.st_size - 1) == 1 && last != '\n')
            bytes.prepend('\n');
    }
    return writeFully(fd_, bytes);
}

// The lines are made before the mutex is taken and written in one go, so the lock is held only for
// the writing. The error text is set only on failure.
bool Journal::append(const std::vector<StoredCheck>& checks, QString* error)
{
    QByteArray bytes;
    for (const StoredCheck& c : checks)
        bytes += lineOf(c);
    QMutexLocker locked(&mutex_);
    if (fd_ >= 0 && appendLocked(bytes))
        return true;
    if (error)
        *error = QStringLiteral("Die Übung kann nicht in die Liste der wartenden Übungen „%1“ geschrieben werden "
                                "(%2). Sie bleibt nur, solange Quobel läuft.")
                     .arg(QDir::toNativeSeparators(file_),
                          fd_ >= 0 ? errorText() : QStringLiteral("die Liste ist nicht offen"));
    return false;
}

// append() and markStored() do not sync, so what they wrote is sure to be on the disk only after
// this has returned true.
bool Journal::sync()
{
    int fd = -1;
    {
        QMutexLocker locked(&mutex_);
        fd = fd_;
    }
    // Outside the mutex: a sync may take a while, and the next check must not wait for it.
    // The descriptor stays the same until the journal ends.
    return fd >= 0 && ::fdatasync(fd) == 0;
}

// The marks are added behind the checks, which stay in the file until the next rewrite. If a mark
// is lost, its check counts as waiting again at the next reading.
bool Journal::markStored(const QStringList& uids)
{
    QByteArray bytes;
    for (const QString& uid : uids)
        bytes += storedLine(uid);
    QMutexLocker locked(&mutex_);
    return fd_ >= 0 && appendLocked(bytes);
}

// Rewrites the file once it has reached the given size: with 65536, a file of 65535 bytes is left
// alone and counts as success, one of 65536 is rewritten. In the first case keptAside is not
// touched.
bool Journal::compactAbove(qint64 bytes, QString* keptAside)
{
    QMutexLocker locked(&mutex_);
    if (fd_ < 0)
        return false;
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_size < bytes)
        return true;
    // The size was looked at without the lock, which is enough to decide; the reading that the
    // rewrite rests on needs it, to take in lines added since.
    FileLock lock(fd_);
    QString aside;
    const bool rewritten = rewriteLocked(readLocked(true), &aside);
    if (keptAside)
        *keptAside = aside;
    return rewritten;
}

} // namespace quobel
