#include "reportstore/reportstore.h"

#include "reportstore/pupilname.h"
#include "reportstore/schooldatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QUrl>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

// SQLite's primary result codes, as Qt's driver passes them on.
constexpr int kSqlitePermission = 3;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoError = 10;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteAuth = 23;
constexpr int kSqliteNotADatabase = 26;

// Below this much free space, a write that failed for want of it is taken
// to have failed because the disk is full: a batch and its indexes take
// hundreds of kilobytes.
constexpr qint64 kNearlyFullBytes = 1024 * 1024;

// A board writes its lock file a moment after making it; one that is still
// empty or unreadable after this long was left by a power cut.
constexpr qint64 kUnfinishedLockMs = 2000;

// The duplicate check's key: the first 64 bits of SHA-256 over the computer
// and the report text. It is kept in the file, so it must never change;
// SHA-256 rather than a quicker hash so that no one on the network can make
// many different reports share one key and slow the check down again.
qint64 duplicateKey(const QString &computer, const QString &text)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(computer.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(text.toUtf8());
    return qFromLittleEndian<qint64>(hash.resultView().data());
}

// The tables as version 1 made them, word for word: a file of any version
// is brought up from here.
constexpr const char *kVersion1[] = {
    "CREATE TABLE reports ("
    " id INTEGER PRIMARY KEY,"
    " received_ms INTEGER NOT NULL," // milliseconds since 1970, UTC
    " computer TEXT NOT NULL,"
    " program_id TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " version TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " out_of INTEGER NOT NULL,"
    " practice TEXT NOT NULL,"
    " drill TEXT NOT NULL,"
    " date TEXT NOT NULL,"
    " time TEXT NOT NULL,"
    " report_text TEXT NOT NULL)",
    "CREATE INDEX reports_by_time ON reports(received_ms)",
    "CREATE INDEX reports_by_computer ON reports(computer, received_ms)",
    "CREATE INDEX reports_by_pupil ON reports(name, drill, received_ms)",
};

QSqlError createTables(const QSqlDatabase &database)
{
    QSqlQuery query(database);
    for (const char *statement : kVersion1) {
        if (!query.exec(QString::fromLatin1(statement)))
            return query.lastError();
    }
    return {};
}

// Version 2 looks a report heard twice up by its key. Earlier files of
// version 1 may lack the indexes that sort the table; they are made here.
QSqlError addDuplicateKey(const QSqlDatabase &database)
{
    QSqlQuery query(database);
    for (const char *statement : {
             "ALTER TABLE reports ADD COLUMN dup_key INTEGER",
             // The check by pupil name it replaces: one index less to write.
             "DROP INDEX IF EXISTS reports_by_sender",
             // The table can be sorted by any column over every report kept;
             // with an index in that order the first rows are read without
             // sorting them all. (The pupil's name is served by
             // reports_by_pupil, which needs only a short sort per name.)
             "CREATE INDEX IF NOT EXISTS reports_by_drill ON reports(drill, received_ms)",
             "CREATE INDEX IF NOT EXISTS reports_by_share ON reports(score * 1.0 / out_of, received_ms)",
         }) {
        if (!query.exec(QString::fromLatin1(statement)))
            return query.lastError();
    }
    // The keys are computed here, not in SQL; a few thousand rows at a time,
    // so the rows being read are never the ones being changed.
    QSqlQuery read(database);
    read.setForwardOnly(true);
    QSqlQuery update(database);
    if (!read.prepare(QStringLiteral("SELECT id, computer, report_text FROM reports WHERE id > ? ORDER BY id LIMIT 5000"))
        || !update.prepare(QStringLiteral("UPDATE reports SET dup_key = ? WHERE id = ?")))
        return read.lastError().isValid() ? read.lastError() : update.lastError();
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        read.addBindValue(after);
        if (!read.exec())
            return read.lastError();
        QList<std::pair<qint64, qint64>> keys;
        while (read.next()) {
            after = read.value(0).toLongLong();
            keys.append({after, duplicateKey(read.value(1).toString(), read.value(2).toString())});
        }
        if (read.lastError().isValid())
            return read.lastError();
        read.finish();
        if (keys.isEmpty())
            break;
        for (const auto &[id, key] : keys) {
            update.addBindValue(key);
            update.addBindValue(id);
            if (!update.exec())
                return update.lastError();
        }
    }
    if (!query.exec(QStringLiteral("CREATE INDEX reports_by_duplicate ON reports(dup_key, received_ms)")))
        return query.lastError();
    return {};
}

// Version 3 keeps what the teacher tells the board about the classes (class
// lists, merged spellings, desk names) beside the reports, and lets a
// classroom's reports be read without reading every other room's.
QSqlError addClassRecords(const QSqlDatabase &database)
{
    QSqlQuery query(database);
    for (const char *statement : {
             "CREATE TABLE class_pupils ("
             " program_id TEXT NOT NULL,"
             " name TEXT NOT NULL,"
             " position INTEGER NOT NULL,"
             " PRIMARY KEY (program_id, name))",
             "CREATE TABLE pupil_aliases ("
             " program_id TEXT NOT NULL,"
             " variant_key TEXT NOT NULL,"
             " pupil TEXT NOT NULL,"
             " PRIMARY KEY (program_id, variant_key))",
             "CREATE TABLE desks ("
             " computer TEXT PRIMARY KEY,"
             " name TEXT NOT NULL)",
             "CREATE INDEX reports_by_program ON reports(program_id, received_ms)",
         }) {
        if (!query.exec(QString::fromLatin1(statement)))
            return query.lastError();
    }
    return {};
}

// The file's versions in order; opening applies those after the file's own.
struct Migration
{
    int version;
    QSqlError (*apply)(const QSqlDatabase &database);
};

constexpr Migration kMigrations[] = {
    {1, createTables},
    {2, addDuplicateKey},
    {3, addClassRecords},
};

constexpr int kSchemaVersion = std::end(kMigrations)[-1].version;

QLocale messageLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

QString userName()
{
    if (const passwd *entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString();
}

QString forThisUser()
{
    const QString name = userName();
    return name.isEmpty() ? QObject::tr("this user") : QObject::tr("this user (%1)").arg(name);
}

// Whether this process may read or write the path, by the identity it runs
// under now (QFileInfo asks by the identity it was started with).
bool mayAccess(const QString &path, int mode)
{
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

bool onReadOnlyDisk(const QString &path)
{
    const QStorageInfo storage(folderOf(path));
    return storage.isValid() && storage.isReadOnly();
}

bool diskNearlyFull(const QString &path)
{
    const QStorageInfo storage(folderOf(path));
    return storage.isValid() && storage.bytesAvailable() < kNearlyFullBytes;
}

bool isProcessRunning(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The sort key of each column; the same expressions as the indexes above.
QString orderBy(ReportStore::Order order, bool school)
{
    const QString direction = order.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QString key;
    switch (order.column) {
    case ReportStore::Column::Received:
        break;
    case ReportStore::Column::Computer:
        key = QStringLiteral("computer");
        break;
    case ReportStore::Column::Pupil:
        key = school ? QStringLiteral("name") : QStringLiteral("name COLLATE PUPIL");
        break;
    case ReportStore::Column::Drill:
        key = QStringLiteral("drill");
        break;
    case ReportStore::Column::Score:
        // The school's tables index the share as this expression instead.
        key = school ? QStringLiteral("score::float8 / NULLIF(out_of, 0)") : QStringLiteral("score * 1.0 / out_of");
        break;
    case ReportStore::Column::Classroom:
        key = QStringLiteral("program_id");
        break;
    }
    QStringList keys;
    if (!key.isEmpty())
        keys.append(key + direction);
    keys.append(QStringLiteral("received_ms") + direction);
    keys.append(QStringLiteral("id") + direction);
    return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

int resultCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xFF) : -1;
}

bool isDamagedError(const QSqlError &error)
{
    const int code = resultCode(error);
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

// Why a write into `path` failed, from SQLite's code and, where the code
// leaves it open (an input/output error), from the disk itself.
StoreFault faultOf(const QSqlError &error, const QString &path)
{
    const auto ofThePlace = [&path](StoreFault otherwise) {
        if (onReadOnlyDisk(path))
            return StoreFault::ReadOnly;
        if (diskNearlyFull(path))
            return StoreFault::DiskFull;
        if ((QFileInfo::exists(path) && !mayAccess(path, W_OK)) || !mayAccess(folderOf(path), W_OK))
            return StoreFault::ReadOnly;
        return otherwise;
    };
    switch (resultCode(error)) {
    case kSqliteFull:
        return StoreFault::DiskFull;
    case kSqliteReadOnly:
    case kSqlitePermission:
    case kSqliteAuth:
        return StoreFault::ReadOnly;
    case kSqliteCantOpen:
        // A journal that cannot be made: no room for it, or no right to.
        return diskNearlyFull(path) ? StoreFault::DiskFull : StoreFault::ReadOnly;
    case kSqliteBusy:
    case kSqliteLocked:
        return StoreFault::Busy;
    case kSqliteIoError:
    case -1: // Qt passed on the words only
        return ofThePlace(StoreFault::Other);
    default:
        return StoreFault::Other;
    }
}

// What the teacher reads when the file cannot be written now: the cause,
// where to act, and that the board goes on trying.
QString openProblem(StoreFault fault, const QString &path, const QString &error)
{
    const QString later = QObject::tr("Reports that arrive wait in the board and are kept as soon as it can write "
                                      "the file.");
    switch (fault) {
    case StoreFault::DiskFull:
        return QObject::tr("The disk that holds the reports file %1 is full. Free some space on it. ").arg(path) + later;
    case StoreFault::ReadOnly:
        if (onReadOnlyDisk(path))
            return QObject::tr("The reports file %1 is on a disk that is mounted read-only. Make that disk writable, "
                               "or start the board with a file on another disk. ")
                       .arg(path)
                   + later;
        if (QFileInfo::exists(path) && !mayAccess(path, R_OK))
            return QObject::tr("The reports file %1 cannot be read by %2: a permissions problem. Make the file "
                               "readable and writable for this user. ")
                       .arg(path, forThisUser())
                   + later;
        if (QFileInfo::exists(path) && !mayAccess(path, W_OK))
            return QObject::tr("The reports file %1 cannot be written by %2: a permissions problem. Its reports "
                               "are shown. Make the file writable for this user. ")
                       .arg(path, forThisUser())
                   + later;
        return QObject::tr("The folder %1, which holds the reports file %2, cannot be written by %3: a permissions "
                           "problem. Make the folder writable for this user. ")
                   .arg(folderOf(path), path, forThisUser())
               + later;
    case StoreFault::Busy:
        return QObject::tr("Another program keeps the reports file %1 locked. Close that program. ").arg(path) + later;
    case StoreFault::None:
    case StoreFault::Other:
    case StoreFault::Unreachable:
    case StoreFault::NotAllowed:
        break;
    }
    return QObject::tr("The reports file %1 cannot be written (%2). ").arg(path, error) + later;
}

qint64 dayStartMs(const QDate &day)
{
    return day.startOfDay().toMSecsSinceEpoch();
}

// The WHERE clause of a filter and its values, in the order of the marks.
// Pupils' names sort as people expect (PupilName), not by code point, in
// every list the store gives; SQLite compares with this once it is told of
// it on each connection.
int comparePupilNames(void *, int leftBytes, const void *left, int rightBytes, const void *right)
{
    return PupilName::compare(QStringView(static_cast<const char16_t *>(left), leftBytes / 2),
                              QStringView(static_cast<const char16_t *>(right), rightBytes / 2));
}

// Sorting every kept report by the collation costs a comparison of two
// names in the language's order at each of a million steps (80 ms at
// 100,000 reports, measured). The distinct names are far fewer: a sort by
// pupil counts each name's reports through the index, puts the names in
// order, and reads only the names of the page asked for, sorted by their
// place (pupil_rank). A name that is not ranked sorts after every other.
struct PupilRanks
{
    QHash<QByteArray, int> rank; // by the name's UTF-8
};

QMutex g_ranksLock;
QHash<sqlite3 *, PupilRanks *> g_ranks;

void pupilRank(sqlite3_context *context, int, sqlite3_value **values)
{
    const auto *ranks = static_cast<const PupilRanks *>(sqlite3_user_data(context));
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(values[0]));
    const QByteArray name = QByteArray::fromRawData(text ? text : "", sqlite3_value_bytes(values[0]));
    sqlite3_result_int(context, ranks->rank.value(name, INT_MAX));
}

sqlite3 *handleOf(const QSqlDatabase &database)
{
    const QVariant handle = database.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

bool addPupilCollation(const QSqlDatabase &database)
{
    sqlite3 *connection = handleOf(database);
    if (!connection
        || sqlite3_create_collation_v2(connection, "PUPIL", SQLITE_UTF16_ALIGNED, nullptr, comparePupilNames, nullptr)
               != SQLITE_OK)
        return false;
    auto *ranks = new PupilRanks;
    {
        const QMutexLocker locker(&g_ranksLock);
        g_ranks.insert(connection, ranks);
    }
    // SQLite owns the ranks from here and lets them go with the connection.
    return sqlite3_create_function_v2(
               connection, "pupil_rank", 1, SQLITE_UTF8, ranks, pupilRank, nullptr, nullptr,
               [](void *data) {
                   const QMutexLocker locker(&g_ranksLock);
                   for (auto entry = g_ranks.begin(); entry != g_ranks.end(); ++entry) {
                       if (entry.value() == data) {
                           g_ranks.erase(entry);
                           break;
                       }
                   }
                   delete static_cast<PupilRanks *>(data);
               })
           == SQLITE_OK;
}

// Gives pupil_rank() the connection's names in the order to sort by.
bool rankPupils(const QSqlDatabase &database, const QStringList &names)
{
    sqlite3 *connection = handleOf(database);
    const QMutexLocker locker(&g_ranksLock);
    PupilRanks *ranks = g_ranks.value(connection);
    if (!ranks)
        return false;
    ranks->rank.clear();
    ranks->rank.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        ranks->rank.insert(names[i].toUtf8(), int(i));
    return true;
}

// The reports as the views list them: the statement's start, and its rows
// read in the order it names them.
const QString kSelectStored = QStringLiteral(
    "SELECT id, received_ms, computer, program_id, name, version, score, out_of, drill, date, time FROM reports");

QList<ReportStore::Stored> storedRows(QSqlQuery &query)
{
    QList<ReportStore::Stored> rows;
    while (query.next()) {
        ReportStore::Stored row;
        row.id = query.value(0).toLongLong();
        row.received = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong());
        row.computer = query.value(2).toString();
        row.programId = query.value(3).toString();
        row.name = query.value(4).toString();
        row.version = query.value(5).toString();
        row.score = query.value(6).toInt();
        row.outOf = query.value(7).toInt();
        row.drill = query.value(8).toString();
        row.date = query.value(9).toString();
        row.time = query.value(10).toString();
        rows.append(row);
    }
    return rows;
}

QString whereOf(const ReportStore::Filter &filter, QVariantList &values)
{
    QStringList conditions;
    if (!filter.pupil.isEmpty()) {
        conditions.append(QStringLiteral("name = ?"));
        values.append(filter.pupil);
    }
    if (!filter.names.isEmpty()) {
        QStringList marks;
        for (const QString &name : filter.names) {
            marks.append(QStringLiteral("?"));
            values.append(name);
        }
        conditions.append(QStringLiteral("name IN (%1)").arg(marks.join(QLatin1Char(','))));
    }
    if (!filter.drill.isEmpty()) {
        conditions.append(QStringLiteral("drill = ?"));
        values.append(filter.drill);
    }
    if (!filter.programId.isEmpty()) {
        conditions.append(QStringLiteral("program_id = ?"));
        values.append(filter.programId);
    }
    if (filter.from.isValid()) {
        conditions.append(QStringLiteral("received_ms >= ?"));
        values.append(dayStartMs(filter.from));
    }
    if (filter.to.isValid()) {
        conditions.append(QStringLiteral("received_ms < ?"));
        values.append(dayStartMs(filter.to.addDays(1)));
    }
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// Binds a report to the adding statement of either engine: its columns,
// then the duplicate check's key, time window, computer and text.
void bindIncoming(QSqlQuery &insert, const ReportStore::Incoming &incoming)
{
    const qint64 at = incoming.received.toMSecsSinceEpoch();
    const ScoreReport &report = incoming.report;
    const qint64 key = duplicateKey(incoming.computer, report.text);
    const qint64 window = ReportStore::kDuplicateWindowMs;
    for (const QVariant &value :
         {QVariant(at), QVariant(incoming.computer), QVariant(incoming.programId), QVariant(report.name),
          QVariant(report.version), QVariant(report.score), QVariant(report.outOf), QVariant(report.practice),
          QVariant(report.drill()), QVariant(report.date), QVariant(report.time), QVariant(report.text),
          QVariant(key), QVariant(key), QVariant(at - window), QVariant(at + window), QVariant(incoming.computer),
          QVariant(report.text)})
        insert.addBindValue(value);
}

ReportStore::Source fileSource(const QString &name, const QString &options = {}, bool sharedMemory = false)
{
    ReportStore::Source source;
    source.databaseName = name;
    source.connectOptions = options;
    source.sharedMemory = sharedMemory;
    return source;
}

bool run(QSqlQuery &query, const QString &statement, const QVariantList &values = {})
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

QString groupedCount(qint64 number)
{
    return messageLocale().toString(number);
}

QString waitingText(StoreFault fault, const StorePlace &place, qint64 waiting)
{
    return place.isSchool() ? schooldb::waitingText(fault, place, waiting) : waitingText(fault, place.path, waiting);
}

QString waitingText(StoreFault fault, const QString &path, qint64 waiting)
{
    const QString count = waiting == 1 ? QObject::tr("1 report is waiting to be kept")
                                       : QObject::tr("%1 reports are waiting to be kept").arg(groupedCount(waiting));
    switch (fault) {
    case StoreFault::None:
        return waiting == 0 ? QString() : QObject::tr("%1 in the reports file %2.").arg(count, path);
    case StoreFault::DiskFull:
        return QObject::tr("The disk is full: %1. Free some space on the disk that holds %2; nothing has been lost "
                           "yet.")
            .arg(count, path);
    case StoreFault::ReadOnly:
        return QObject::tr("The reports file %1 cannot be written: %2. Make the file and its folder %3 writable for "
                           "%4; nothing has been lost yet.")
            .arg(path, count, folderOf(path), forThisUser());
    case StoreFault::Busy:
        return QObject::tr("The reports file %1 is in use by another program: %2. They are kept as soon as it lets "
                           "go of the file; nothing has been lost yet.")
            .arg(path, count);
    case StoreFault::Other:
    case StoreFault::Unreachable:
    case StoreFault::NotAllowed:
        break;
    }
    return QObject::tr("The reports file %1 cannot be written just now: %2. The board tries again by itself; "
                       "nothing has been lost yet.")
        .arg(path, count);
}

struct ReportStore::Attempt
{
    enum Kind { Ready, Newer, Damaged, NotOurs, Fault } kind = Ready;
    StoreFault fault = StoreFault::None;
    QString error;
};

struct ReportStore::LockAttempt
{
    enum Kind { Held, HeldByBoard, Waiting } kind = Held;
    StoreFault fault = StoreFault::None;
    QString problem;
};

struct ReportStore::Salvage
{
    bool readable = false;     // the file could be opened and its table found
    bool highestKnown = false; // so the reports that could not be read are counted
    qint64 saved = 0;
    qint64 unreadable = 0;
    QString copyError; // the new file would not take them
};

ReportStore::ReportStore(const QString &connectionName)
    : m_connection(connectionName)
{
}

ReportStore::~ReportStore()
{
    close();
}

ReportStore::Source ReportStore::source() const
{
    return m_source;
}

bool ReportStore::openReader(const Source &source)
{
    return openAnother(source, false);
}

bool ReportStore::openWriter(const Source &source)
{
    return openAnother(source, true);
}

bool ReportStore::openAnother(const Source &source, bool writing)
{
    close();
    m_source = source;
    m_fault = writing ? source.fault : StoreFault::None;
    m_problem = m_fault == StoreFault::None
                    ? QString()
                    : QObject::tr("The reports file cannot be written now; these reports are only shown.");
    if (source.isSchool()) {
        QSqlDatabase database = schooldb::addConnection(source, m_connection);
        if (!database.open())
            return false;
        m_keeping = writing;
        // A reader's every statement is read-only, whatever it is asked.
        return writing || QSqlQuery(database).exec(QStringLiteral("SET default_transaction_read_only = on"));
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(source.databaseName);
    // The other connections only read, and readers never hold up a writer
    // in the write-ahead log; a checkpoint may, briefly.
    database.setConnectOptions(source.connectOptions + QStringLiteral(";QSQLITE_BUSY_TIMEOUT=5000"));
    if (!database.open() || !addPupilCollation(database))
        return false;
    QSqlQuery query(database);
    // Each report adds to indexes spread over the whole file: with the pages
    // of a large file in memory (32 MB here), a batch rewrites them without
    // reading them back first.
    if (writing)
        return query.exec(QStringLiteral("PRAGMA synchronous = NORMAL"))
               && query.exec(QStringLiteral("PRAGMA cache_size = -32768"));
    // In a shared in-memory database a reader would otherwise lock the
    // tables the board writes to; it may see a batch half written instead.
    if (source.sharedMemory && !query.exec(QStringLiteral("PRAGMA read_uncommitted = 1")))
        return false;
    return query.exec(QStringLiteral("PRAGMA query_only = 1"));
}

QString ReportStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/reports.sqlite");
}

void ReportStore::close()
{
    closeConnection();
    m_lock.reset();
}

void ReportStore::closeConnection()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase database = QSqlDatabase::database(m_connection, false);
            database.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_keeping = false;
}

ReportStore::Attempt ReportStore::tryOpen(const Source &source)
{
    closeConnection();
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(source.databaseName);
    // A board that finds the file held waits only briefly, then says so.
    database.setConnectOptions(source.connectOptions + QStringLiteral(";QSQLITE_BUSY_TIMEOUT=200"));
    QSqlQuery query(database);
    const auto failed = [&](const QSqlError &error) {
        if (database.isOpen())
            query.exec(QStringLiteral("ROLLBACK"));
        if (isDamagedError(error))
            return Attempt{Attempt::Damaged, StoreFault::None, {}};
        return Attempt{Attempt::Fault, faultOf(error, source.databaseName), error.text()};
    };
    const auto leave = [&](Attempt::Kind kind) {
        query.exec(QStringLiteral("ROLLBACK"));
        return Attempt{kind, StoreFault::None, {}};
    };
    if (!database.open())
        return failed(database.lastError());
    if (!addPupilCollation(database))
        return Attempt{Attempt::Fault, StoreFault::Other, QObject::tr("The names' sort order could not be set up.")};
    query = QSqlQuery(database);
    // Another program writing the file is found here, and a file that may
    // not be written. Nothing in the file changes until it is known to be a
    // board's of this version or an earlier one: any other is moved aside,
    // or shown, exactly as it was found.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failed(query.lastError());
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failed(query.lastError());
    int version = query.value(0).toInt();
    if (!query.exec(QStringLiteral("SELECT count(*), count(CASE WHEN type = 'table' AND name = 'reports' THEN 1 END) "
                                   "FROM sqlite_master"))
        || !query.next())
        return failed(query.lastError());
    const bool empty = query.value(0).toInt() == 0;
    const bool hasReports = query.value(1).toInt() > 0;
    if (empty) {
        version = 0;
    } else if (!hasReports || version <= 0) {
        return leave(Attempt::NotOurs);
    } else if (version > kSchemaVersion) {
        return leave(Attempt::Newer);
    } else {
        if (!query.exec(QStringLiteral("PRAGMA quick_check(1)")) || !query.next())
            return failed(query.lastError());
        if (query.value(0).toString() != QLatin1String("ok"))
            return leave(Attempt::Damaged);
    }
    // A statement left reading would keep the tables from being changed.
    query.finish();
    // All the missing steps in one transaction: a file is of one version or
    // the next, never half way.
    for (const Migration &migration : kMigrations) {
        if (migration.version <= version)
            continue;
        const QSqlError error = migration.apply(database);
        if (error.isValid())
            return failed(error);
    }
    if (version != kSchemaVersion && !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)))
        return failed(query.lastError());
    if (!query.exec(QStringLiteral("COMMIT")))
        return failed(query.lastError());
    // A write-ahead log lets a batch commit without rewriting the pages
    // twice; "normal" syncing loses at most the last batches on a power cut,
    // never the file.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !query.exec(QStringLiteral("PRAGMA synchronous = NORMAL")))
        return failed(query.lastError());
    return Attempt{Attempt::Ready, StoreFault::None, {}};
}

ReportStore::LockAttempt ReportStore::takeLock(const QString &path)
{
    const QString lockPath = path + QStringLiteral(".lock");
    // One board per file: two boards adding to one file would each show
    // only part of it. The lock file names the board's process, so one left
    // by a board that has ended is taken over; a board's lock is never taken
    // for old, however long it runs.
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0);
    const auto held = [&] {
        m_lock = std::move(lock);
        return LockAttempt{LockAttempt::Held, StoreFault::None, {}};
    };
    const auto waiting = [](StoreFault fault, const QString &problem) {
        return LockAttempt{LockAttempt::Waiting, fault, problem};
    };
    const QString folder = folderOf(path);
    if (lock->tryLock(0))
        return held();
    switch (lock->error()) {
    case QLockFile::PermissionError:
        if (onReadOnlyDisk(lockPath))
            return waiting(StoreFault::ReadOnly,
                           QObject::tr("The folder %1, which holds the reports file %2, is on a disk that is mounted "
                                       "read-only. Make that disk writable, or start the board with a file on "
                                       "another disk. Reports that arrive wait in the board and are kept as soon as "
                                       "it can write the file.")
                               .arg(folder, path));
        return waiting(StoreFault::ReadOnly,
                       QObject::tr("The folder %1, which holds the reports file %2 and its lock file, cannot be "
                                   "written by %3: a permissions problem. Make the folder writable for this user. "
                                   "Reports that arrive wait in the board and are kept as soon as it can write the "
                                   "file.")
                           .arg(folder, path, forThisUser()));
    case QLockFile::UnknownError:
        // Qt says no more; a lock file made but not written is most often a
        // full disk.
        if (diskNearlyFull(lockPath))
            return waiting(StoreFault::DiskFull,
                           QObject::tr("The disk that holds the reports file %1 is full: not even its lock file %2 "
                                       "can be written. Free some space on it. Reports that arrive wait in the board "
                                       "and are kept as soon as there is room.")
                               .arg(path, lockPath));
        return waiting(StoreFault::Other, QObject::tr("The lock file %1 cannot be made. Reports that arrive wait in "
                                                      "the board and are kept as soon as it can be.")
                                              .arg(lockPath));
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        break;
    }

    qint64 pid = 0;
    QString host;
    QString application;
    if (lock->getLockInfo(&pid, &host, &application)) {
        const bool elsewhere = !host.isEmpty() && host != QSysInfo::machineHostName();
        if (elsewhere || isProcessRunning(pid)) {
            LockAttempt attempt{LockAttempt::HeldByBoard, StoreFault::None, {}};
            attempt.problem =
                (elsewhere ? QObject::tr("The reports file %1 is in use: another class board is running with it on "
                                         "the computer %3 (its lock file is %2).")
                                 .arg(path, lockPath, host)
                           : QObject::tr("The reports file %1 is in use: another class board is running with it on "
                                         "this computer (its lock file is %2).")
                                 .arg(path, lockPath))
                + QLatin1Char(' ')
                + QObject::tr("This board shows the reports it receives but does not keep them: close the other "
                              "board and start this one again.");
            return attempt;
        }
        // A board that has ended, whose lock Qt found but could not remove.
        if (lock->removeStaleLockFile() && lock->tryLock(0))
            return held();
        return waiting(StoreFault::ReadOnly,
                       QObject::tr("The lock file %1 was left by a class board that has ended, and %2 may not "
                                   "remove it: a permissions problem. Delete it, or make it and its folder %3 "
                                   "writable for this user. Reports that arrive wait in the board and are kept as "
                                   "soon as it can write the file.")
                           .arg(lockPath, forThisUser(), folder));
    }

    // Nothing in the lock file says who made it.
    if (QFileInfo::exists(lockPath) && !mayAccess(lockPath, R_OK))
        return waiting(StoreFault::ReadOnly,
                       QObject::tr("The lock file %1 cannot be read by %2, so whether another class board is using "
                                   "%3 cannot be told: a permissions problem. Make the lock file readable and "
                                   "writable for this user, or delete it if no class board is running. Reports that "
                                   "arrive wait in the board and are kept as soon as it can write the file.")
                           .arg(lockPath, forThisUser(), path));
    const QDateTime written = QFileInfo(lockPath).lastModified();
    const qint64 age = written.isValid() ? written.msecsTo(QDateTime::currentDateTime()) : kUnfinishedLockMs;
    // Empty or garbled, and not being written: what a power cut leaves. A
    // board still holding it keeps Qt's own lock on it, and then it is not
    // removed. A time in the future is a clock put back since.
    if (age >= kUnfinishedLockMs || age < -kUnfinishedLockMs) {
        if (lock->removeStaleLockFile() && lock->tryLock(0))
            return held();
        if (QFileInfo::exists(lockPath) && (!mayAccess(lockPath, W_OK) || !mayAccess(folder, W_OK)))
            return waiting(StoreFault::ReadOnly,
                           QObject::tr("The lock file %1 is left over from a board that ended, and %2 may not "
                                       "remove it: a permissions problem. Delete it, or make it and its folder %3 "
                                       "writable for this user. Reports that arrive wait in the board and are kept "
                                       "as soon as it can write the file.")
                               .arg(lockPath, forThisUser(), folder));
    }
    return waiting(StoreFault::Busy,
                   QObject::tr("Another class board seems to be starting with the reports file %1: its lock file %2 "
                               "is still being written. Reports that arrive wait in this board; if the other one "
                               "does not start, they are kept here.")
                       .arg(path, lockPath));
}

bool ReportStore::setAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        return false;
    // The journal files belong to the damaged file and go with it.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, target + suffix);
    }
    m_setAside = target;
    return true;
}

ReportStore::Salvage ReportStore::salvage(const QString &from)
{
    // Reports are read by ranges of their ids. A range that cannot be read
    // whole is halved, and halved again, down to single reports: all that
    // lies outside the damaged pages is carried over, with its own id.
    constexpr qint64 kRange = 1000;
    // Without the highest id the ranges go on until this many in a row give
    // nothing.
    constexpr int kEmptyRangesToStop = 1000;
    static const QString kColumns = QStringLiteral("id, received_ms, computer, program_id, name, version, score, "
                                                   "out_of, practice, drill, date, time, report_text");
    Salvage result;
    const QString connection = m_connection + QStringLiteral("-salvage");
    {
        QSqlDatabase damaged = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        damaged.setDatabaseName(from);
        // Read-only: the file set aside stays as it was found.
        damaged.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlDatabase target = QSqlDatabase::database(m_connection, false);
        QSqlQuery readRange(damaged);
        readRange.setForwardOnly(true);
        // One report is looked up alone: a range, even of one id, steps on
        // to the next row to see where it ends, and fails if that row is
        // damaged.
        QSqlQuery readOne(damaged);
        readOne.setForwardOnly(true);
        if (damaged.open() && readRange.exec(QStringLiteral("PRAGMA cell_size_check = ON"))
            && readRange.prepare(QStringLiteral("SELECT %1 FROM reports WHERE id BETWEEN ? AND ? ORDER BY id").arg(kColumns))
            && readOne.prepare(QStringLiteral("SELECT %1 FROM reports WHERE id = ?").arg(kColumns))
            && QSqlQuery(target).exec(QStringLiteral("BEGIN"))) {
            result.readable = true;
            qint64 highest = 0;
            // The table's own tree first; failing that, any index, as each
            // holds every report's id.
            QSqlQuery probe(damaged);
            for (const QString &statement :
                 {QStringLiteral("SELECT max(id) FROM reports"),
                  QStringLiteral("SELECT max(id) FROM reports INDEXED BY reports_by_time"),
                  QStringLiteral("SELECT max(id) FROM reports INDEXED BY reports_by_computer"),
                  QStringLiteral("SELECT max(id) FROM reports INDEXED BY reports_by_pupil")}) {
                if (probe.exec(statement) && probe.next()) {
                    highest = probe.value(0).toLongLong();
                    result.highestKnown = true;
                    break;
                }
            }
            probe.finish();
            QSqlQuery insert(target);
            insert.prepare(QStringLiteral("INSERT INTO reports (%1, dup_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                          "?, ?, ?, ?)")
                               .arg(kColumns));
            constexpr int kColumnCount = 13;
            // Ranges still to read, the lowest last so it is read first.
            std::vector<std::pair<qint64, qint64>> ranges;
            qint64 next = 1;
            int emptyInARow = 0;
            const auto more = [&] {
                if (result.highestKnown ? next > highest : emptyInARow >= kEmptyRangesToStop)
                    return false;
                ranges.emplace_back(next, next + kRange - 1);
                next += kRange;
                return true;
            };
            while (result.copyError.isEmpty() && (!ranges.empty() || more())) {
                const auto [low, high] = ranges.back();
                ranges.pop_back();
                QSqlQuery &read = low == high ? readOne : readRange;
                read.addBindValue(low);
                if (low != high)
                    read.addBindValue(high);
                QList<QVariantList> rows;
                bool whole = read.exec();
                while (whole && read.next()) {
                    QVariantList row;
                    row.reserve(kColumnCount);
                    for (int column = 0; column < kColumnCount; ++column)
                        row.append(read.value(column));
                    rows.append(row);
                }
                whole = whole && !read.lastError().isValid();
                read.finish();
                if (!whole) {
                    if (low == high) {
                        ++result.unreadable;
                    } else {
                        const qint64 middle = low + (high - low) / 2;
                        ranges.emplace_back(middle + 1, high);
                        ranges.emplace_back(low, middle);
                    }
                    if (ranges.empty())
                        emptyInARow = 0;
                    continue;
                }
                if (ranges.empty())
                    emptyInARow = rows.isEmpty() ? emptyInARow + 1 : 0;
                for (const QVariantList &row : std::as_const(rows)) {
                    // A row whose fields came back empty from a damaged page
                    // is not a report.
                    if (std::any_of(row.cbegin(), row.cend(), [](const QVariant &value) { return value.isNull(); })) {
                        ++result.unreadable;
                        continue;
                    }
                    for (const QVariant &value : row)
                        insert.addBindValue(value);
                    insert.addBindValue(duplicateKey(row[2].toString(), row[12].toString()));
                    if (!insert.exec()) {
                        result.copyError = insert.lastError().text();
                        break;
                    }
                    ++result.saved;
                }
            }
            insert.finish();
            QSqlQuery end(target);
            if (!result.copyError.isEmpty() || !end.exec(QStringLiteral("COMMIT"))) {
                if (result.copyError.isEmpty())
                    result.copyError = end.lastError().text();
                end.exec(QStringLiteral("ROLLBACK"));
                result.saved = 0;
            }
            // Without the highest id, ids that could not be read may never
            // have been used: they are not counted.
            if (!result.highestKnown)
                result.unreadable = 0;
        }
        readRange = QSqlQuery();
        readOne = QSqlQuery();
        damaged.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

void ReportStore::openInMemory()
{
    // Named and shared, so that a reader on another thread sees it too.
    static QAtomicInt made;
    m_source = fileSource(QStringLiteral("file:tillwise-board-%1-%2?mode=memory&cache=shared")
                              .arg(QCoreApplication::applicationPid())
                              .arg(made.fetchAndAddRelaxed(1)),
                          QStringLiteral("QSQLITE_OPEN_URI"), true);
    tryOpen(m_source);
    // This connection reads while another adds (see openWriter).
    QSqlQuery(QSqlDatabase::database(m_connection, false)).exec(QStringLiteral("PRAGMA read_uncommitted = 1"));
    m_keeping = false;
}

bool ReportStore::openView(const QString &path)
{
    closeConnection();
    if (!QFileInfo::exists(path))
        return false;
    // A file in write-ahead-log mode is read through a shared index beside
    // it, which a read-only folder or disk does not let SQLite make: then it
    // is read as a file that nothing changes, which is what it is.
    //
    // A file whose log is empty holds everything itself, and is read so
    // from the start: reading it the usual way would leave that index
    // behind, made with the file's own modes and owned by this user, where
    // it can keep the file's owner (or this user, once the file is made
    // writable) from writing.
    QUrl unchanging = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    unchanging.setQuery(QStringLiteral("immutable=1"));
    const Source asUnchanging = fileSource(unchanging.toString(QUrl::FullyEncoded),
                                           QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    const Source asShared = fileSource(path, QStringLiteral("QSQLITE_OPEN_READONLY"));
    const bool logEmpty = QFileInfo(path + QStringLiteral("-wal")).size() == 0;
    const Source ways[] = {logEmpty ? asUnchanging : asShared, logEmpty ? asShared : asUnchanging};
    for (const Source &way : ways) {
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            database.setDatabaseName(way.databaseName);
            database.setConnectOptions(way.connectOptions + QStringLiteral(";QSQLITE_BUSY_TIMEOUT=200"));
            QSqlQuery query(database);
            if (database.open() && addPupilCollation(database) && query.exec(QStringLiteral("PRAGMA query_only = 1"))
                && query.exec(QStringLiteral("SELECT id FROM reports LIMIT 1"))) {
                m_source = way;
                return true;
            }
        }
        closeConnection();
    }
    return false;
}

ReportStore::Opened ReportStore::waitFor(StoreFault fault, const QString &problem)
{
    closeConnection();
    m_lock.reset();
    m_fault = fault;
    m_problem = problem;
    // What the file holds is shown while it waits; a file that cannot be
    // read shows nothing, from an empty store that takes nothing.
    if (!openView(m_path))
        openInMemory();
    m_source.fault = fault;
    return Opened::Waiting;
}

ReportStore::Opened ReportStore::open(const QString &path)
{
    close();
    m_path = path;
    m_problem.clear();
    m_setAside.clear();
    m_fault = StoreFault::None;
    m_source = fileSource(path);
    if (!QDir().mkpath(folderOf(path))) {
        const StoreFault fault = diskNearlyFull(folderOf(path)) ? StoreFault::DiskFull : StoreFault::ReadOnly;
        return waitFor(fault, QObject::tr("The folder %1 for the reports file cannot be made. Make sure %2 may make "
                                          "it. Reports that arrive wait in the board and are kept as soon as it can "
                                          "write the file.")
                                  .arg(folderOf(path), forThisUser()));
    }

    const auto newer = [this, &path] {
        closeConnection();
        m_lock.reset();
        m_fault = StoreFault::ReadOnly;
        m_problem = QObject::tr("The reports file %1 was made by a newer Tillwise Class Board. Its reports are shown "
                                "here, but the file is not changed, and reports that arrive now are not kept in it: "
                                "use the newer class board to keep them.")
                        .arg(path);
        if (!openView(path))
            openInMemory();
        m_source.fault = m_fault;
        return Opened::ReadOnlyNewer;
    };
    // A newer board's file is never opened for writing at all. (Asked of
    // SQLite, not read from the file here: closing a file of our own would
    // drop the locks of the process's other connections to it.)
    if (openView(path)) {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next() && query.value(0).toInt() > kSchemaVersion)
            return newer();
    }
    closeConnection();
    m_source = fileSource(path);

    const LockAttempt lock = takeLock(path);
    if (lock.kind == LockAttempt::HeldByBoard) {
        m_problem = lock.problem;
        // This run does not write the file: another board does.
        openInMemory();
        return Opened::NotKept;
    }
    if (lock.kind == LockAttempt::Waiting)
        return waitFor(lock.fault, lock.problem);

    // SQLite opens a file it may not write for reading only, and says so
    // only at the first write: asked here, the teacher hears it now.
    if (QFileInfo::exists(path) && !mayAccess(path, W_OK))
        return waitFor(StoreFault::ReadOnly, openProblem(StoreFault::ReadOnly, path, QString()));

    const Attempt attempt = tryOpen(m_source);
    switch (attempt.kind) {
    case Attempt::Ready:
        m_keeping = true;
        return Opened::Kept;
    case Attempt::Newer:
        return newer();
    case Attempt::Fault:
        return waitFor(attempt.fault, openProblem(attempt.fault, path, attempt.error));
    case Attempt::Damaged:
    case Attempt::NotOurs:
        break;
    }

    closeConnection();
    if (!setAside(path)) {
        m_lock.reset();
        m_problem = QObject::tr("The reports file %1 is damaged and could not be moved aside. Reports are shown but "
                                "not kept until it is moved away.")
                        .arg(path);
        openInMemory();
        return Opened::NotKept;
    }
    const Attempt fresh = tryOpen(m_source);
    if (fresh.kind != Attempt::Ready) {
        const StoreFault fault = fresh.kind == Attempt::Fault ? fresh.fault : StoreFault::Other;
        return waitFor(fault, QObject::tr("The reports file %1 was damaged or not a class board file; it was moved "
                                          "aside as %2, unchanged. ")
                                      .arg(path, m_setAside)
                                  + openProblem(fault, path, fresh.error));
    }
    m_keeping = true;
    const QString movedAside = QObject::tr("It was moved aside as %1, unchanged").arg(m_setAside);
    if (attempt.kind == Attempt::NotOurs) {
        m_problem = QObject::tr("The file %1 is not a class board reports file. %2, and a new file was started.")
                        .arg(path, movedAside);
        return Opened::KeptAfresh;
    }
    const Salvage saved = salvage(m_setAside);
    if (!saved.readable) {
        m_problem = QObject::tr("The reports file %1 was damaged or is not a class board file. %2, and a new file "
                                "was started.")
                        .arg(path, movedAside);
    } else if (!saved.copyError.isEmpty()) {
        m_problem = QObject::tr("The reports file %1 was damaged. %2; its reports could not be copied into a new "
                                "file (%3), so they are only in the file moved aside.")
                        .arg(path, movedAside, saved.copyError);
    } else if (saved.saved == 0 && saved.unreadable == 0) {
        m_problem = QObject::tr("The reports file %1 was damaged. %2; none of its reports could be read, and a new "
                                "file was started.")
                        .arg(path, movedAside);
    } else {
        const QString kept = saved.saved == 1
                                 ? QObject::tr("1 of its reports was saved into a new file")
                                 : QObject::tr("%1 of its reports were saved into a new file").arg(groupedCount(saved.saved));
        QString rest;
        if (!saved.highestKnown)
            rest = QObject::tr("; how many more it held could not be told");
        else if (saved.unreadable > 0)
            rest = QObject::tr(" and %1 could not be read").arg(groupedCount(saved.unreadable));
        else
            rest = QObject::tr(", all that it held");
        m_problem = QObject::tr("The reports file %1 was damaged. %2; %3%4.").arg(path, movedAside, kept, rest);
    }
    return Opened::KeptAfresh;
}

AddResult ReportStore::add(const QList<Incoming> &reports)
{
    if (reports.isEmpty())
        return {};
    // Waiting, or a newer board's file: nothing is written until open()
    // says the file is kept.
    if (m_fault != StoreFault::None)
        return {0, m_fault, m_problem};
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    if (!database.isOpen())
        return {0, StoreFault::Other, QObject::tr("The reports store is not open.")};
    if (isSchool())
        return addToSchool(reports);
    // The transaction's own statements, not QSqlDatabase's: Qt passes on
    // SQLite's code only from a query. The whole batch goes, or none of it:
    // SQLite may have undone the transaction itself (a full disk), and then
    // rolling back does nothing.
    QSqlQuery transaction(database);
    const auto failed = [this, &transaction](const QSqlError &error) {
        transaction.exec(QStringLiteral("ROLLBACK"));
        return AddResult{0, faultFor(error), error.text()};
    };
    if (!transaction.exec(QStringLiteral("BEGIN")))
        return failed(transaction.lastError());
    // One statement per report, the duplicate check inside it: half the
    // work of asking first and inserting after. The check looks the key up
    // in its own index (a hash of the computer and the text, compared in
    // full after): a flood from one computer costs each report one lookup,
    // not a comparison with every report of the last ten seconds.
    QSqlError error;
    int added = 0;
    {
        QSqlQuery insert(database);
        if (!insert.prepare(QStringLiteral(
                "INSERT INTO reports (received_ms, computer, program_id, name, version, score, out_of, practice, "
                "drill, date, time, report_text, dup_key) "
                "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM reports "
                "INDEXED BY reports_by_duplicate WHERE dup_key = ? AND received_ms BETWEEN ? AND ? "
                "AND computer = ? AND report_text = ?)")))
            error = insert.lastError();
        for (qsizetype i = 0; !error.isValid() && i < reports.size(); ++i) {
            bindIncoming(insert, reports[i]);
            if (!insert.exec())
                error = insert.lastError();
            else
                added += insert.numRowsAffected() > 0 ? 1 : 0;
        }
    }
    if (error.isValid())
        return failed(error);
    if (!transaction.exec(QStringLiteral("COMMIT")))
        return failed(transaction.lastError());
    return {added, StoreFault::None, {}};
}

qint64 ReportStore::count(const Filter &filter, qint64 *lastId) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QVariantList values;
    if (lastId)
        *lastId = 0;
    // One statement, so the count and the highest id are of one moment.
    const QString counting = QStringLiteral("SELECT count(*) FROM reports") + whereOf(filter, values);
    if (!run(query,
             lastId ? QStringLiteral("SELECT (%1), (SELECT coalesce(max(id), 0) FROM reports)").arg(counting) : counting,
             values)
        || !query.next())
        return 0;
    if (lastId)
        *lastId = query.value(1).toLongLong();
    return query.value(0).toLongLong();
}

QList<ReportStore::Stored> ReportStore::newest(const Filter &filter, int limit) const
{
    return listed(filter, {}, limit);
}

QList<ReportStore::Stored> ReportStore::listed(const Filter &filter, Order order, int limit, qint64 skip) const
{
    const QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    QVariantList values;
    QString statement = kSelectStored;
    if (order.column == Column::Pupil) {
        QSqlQuery counts(database);
        counts.setForwardOnly(true);
        QVariantList countValues;
        if (!run(counts, QStringLiteral("SELECT name, count(*) FROM reports") + whereOf(filter, countValues)
                             + QStringLiteral(" GROUP BY name"),
                 countValues))
            return {};
        QList<std::pair<QString, qint64>> names;
        while (counts.next())
            names.append({counts.value(0).toString(), counts.value(1).toLongLong()});
        std::sort(names.begin(), names.end(), [&order](const auto &a, const auto &b) {
            const int compared = PupilName::compare(a.first, b.first);
            return order.ascending ? compared < 0 : compared > 0;
        });
        // The names whose reports hold the page asked for.
        QStringList page;
        qint64 before = 0;
        qint64 within = 0;
        for (const auto &[name, count] : std::as_const(names)) {
            if (before + count <= skip) {
                before += count;
                continue;
            }
            if (page.isEmpty())
                within = skip - before;
            page.append(name);
            before += count;
            if (before >= skip + limit)
                break;
        }
        if (page.isEmpty() || (!isSchool() && !rankPupils(database, page)))
            return {};
        Filter onPage = filter;
        onPage.names = page;
        const QString direction = order.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        statement += whereOf(onPage, values);
        if (isSchool()) {
            // The server knows nothing of the names' order: the page's few
            // names are ranked in the statement itself.
            QString rank = QStringLiteral(" ORDER BY CASE name");
            for (qsizetype i = 0; i < page.size(); ++i) {
                rank += QStringLiteral(" WHEN ? THEN %1").arg(i);
                values.append(page[i]);
            }
            statement += rank + QStringLiteral(" END");
        } else {
            statement += QStringLiteral(" ORDER BY pupil_rank(name)");
        }
        statement += QStringLiteral(", received_ms") + direction + QStringLiteral(", id") + direction
                     + QStringLiteral(" LIMIT ? OFFSET ?");
        values.append(limit);
        values.append(within);
    } else {
        statement += whereOf(filter, values) + orderBy(order, isSchool()) + QStringLiteral(" LIMIT ? OFFSET ?");
        values.append(limit);
        values.append(skip);
    }
    return run(query, statement, values) ? storedRows(query) : QList<Stored>();
}

QStringList ReportStore::pupils() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QStringList names;
    if (query.exec(isSchool() ? distinctStatement(QStringLiteral("name"))
                              : QStringLiteral("SELECT DISTINCT name FROM reports ORDER BY name COLLATE PUPIL"))) {
        while (query.next())
            names.append(query.value(0).toString());
    }
    if (isSchool())
        PupilName::sort(names);
    return names;
}

QStringList ReportStore::drills() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QStringList names;
    if (query.exec(distinctStatement(QStringLiteral("drill")))) {
        while (query.next())
            names.append(query.value(0).toString());
    }
    return names;
}

QList<ReportStore::PupilDrill> ReportStore::pupilSummary(const Filter &filter) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    QVariantList values;
    // Numbered in the order received within each pupil and drill, so the
    // last round and the two halves of the term come from the numbers.
    const QString statement =
        QStringLiteral("WITH r AS (SELECT name, drill, score, out_of,"
                       " ROW_NUMBER() OVER (PARTITION BY name, drill ORDER BY received_ms, id) AS n,"
                       " COUNT(*) OVER (PARTITION BY name, drill) AS total FROM reports")
        + whereOf(filter, values)
        + QStringLiteral(") SELECT name, drill, COUNT(*), SUM(CASE WHEN score = out_of THEN 1 ELSE 0 END), MAX(score),"
                         " MAX(CASE WHEN n = total THEN score END), MAX(CASE WHEN n = total THEN out_of END),"
                         " AVG(CASE WHEN n <= total / 2 THEN score * 1.0 / out_of END),"
                         " AVG(CASE WHEN n > total / 2 THEN score * 1.0 / out_of END)"
                         " FROM r GROUP BY name, drill ORDER BY name, drill");
    QList<PupilDrill> rows;
    if (!run(query, statement, values))
        return rows;
    while (query.next()) {
        PupilDrill row;
        row.name = query.value(0).toString();
        row.drill = query.value(1).toString();
        row.rounds = query.value(2).toInt();
        row.perfectRounds = query.value(3).toInt();
        row.bestScore = query.value(4).toInt();
        row.lastScore = query.value(5).toInt();
        row.lastOutOf = query.value(6).toInt();
        row.laterShare = query.value(8).toDouble();
        // One round has no earlier half: its trend is flat.
        row.earlierShare = query.value(7).isNull() ? row.laterShare : query.value(7).toDouble();
        rows.append(row);
    }
    return rows;
}

QStringList ReportStore::classrooms() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QStringList ids;
    if (query.exec(distinctStatement(QStringLiteral("program_id")))) {
        while (query.next())
            ids.append(query.value(0).toString());
    }
    return ids;
}

QStringList ReportStore::computers() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QStringList addresses;
    if (query.exec(distinctStatement(QStringLiteral("computer")))) {
        while (query.next())
            addresses.append(query.value(0).toString());
    }
    return addresses;
}

QList<ReportStore::Stored> ReportStore::after(qint64 afterId, const Filter &filter, int limit) const
{
    // The server plans "every row after this one" as a read of the whole
    // table until it has statistics of it (after a large import, 100 to
    // 230 ms at 100,000 reports, measured): asked a part at a time, it
    // reads them by their ids.
    constexpr int kPart = 5000;
    if (isSchool() && limit > kPart) {
        QList<Stored> rows;
        for (;;) {
            const QList<Stored> part = after(afterId, filter, int(std::min<qint64>(kPart, limit - rows.size())));
            rows.append(part);
            if (part.size() < kPart || rows.size() >= limit)
                return rows;
            afterId = part.last().id;
        }
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    QVariantList values;
    QString where = whereOf(filter, values);
    where += where.isEmpty() ? QStringLiteral(" WHERE id > ?") : QStringLiteral(" AND id > ?");
    values.append(afterId);
    values.append(limit);
    const QString statement = kSelectStored
                              + where + QStringLiteral(" ORDER BY id LIMIT ?");
    return run(query, statement, values) ? storedRows(query) : QList<Stored>();
}

ReportStore::ClassSetup ReportStore::classSetup() const
{
    const QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    ClassSetup setup;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // A file a newer board made, opened to be shown, may lack none of these;
    // an older one is brought up to date before it is read. Either way a
    // table that cannot be read leaves its part empty.
    if (query.exec(QStringLiteral("SELECT program_id, name FROM class_pupils ORDER BY program_id, position"))) {
        while (query.next())
            setup.lists[query.value(0).toString()].append(query.value(1).toString());
    }
    if (query.exec(QStringLiteral("SELECT program_id, variant_key, pupil FROM pupil_aliases"))) {
        while (query.next())
            setup.aliases[query.value(0).toString()].insert(query.value(1).toString(), query.value(2).toString());
    }
    if (query.exec(QStringLiteral("SELECT computer, name FROM desks"))) {
        while (query.next())
            setup.desks.insert(query.value(0).toString(), query.value(1).toString());
    }
    return setup;
}

AddResult ReportStore::write(const QList<std::pair<QString, QVariantList>> &statements)
{
    if (m_fault != StoreFault::None)
        return {0, m_fault, m_problem};
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    if (!database.isOpen())
        return {0, StoreFault::Other, QObject::tr("The reports store is not open.")};
    QSqlQuery transaction(database);
    const auto failed = [this, &transaction](const QSqlError &error) {
        transaction.exec(QStringLiteral("ROLLBACK"));
        return AddResult{0, faultFor(error), error.text()};
    };
    if (!transaction.exec(beginStatement()))
        return failed(transaction.lastError());
    int changed = 0;
    for (const auto &[statement, values] : statements) {
        QSqlQuery query(database);
        if (!run(query, statement, values))
            return failed(query.lastError());
        changed += std::max(0, query.numRowsAffected());
    }
    // The other boards of the school read the class lists again.
    if (isSchool()) {
        QSqlQuery notify(database);
        if (!run(notify, QStringLiteral("SELECT pg_notify(?, ?)"), {schooldb::channel(), schooldb::changeNote(m_changeMark, true)}))
            return failed(notify.lastError());
    }
    if (!transaction.exec(QStringLiteral("COMMIT")))
        return failed(transaction.lastError());
    return {changed, StoreFault::None, {}};
}

AddResult ReportStore::setClassList(const QString &programId, const QStringList &names)
{
    QList<std::pair<QString, QVariantList>> statements{
        {QStringLiteral("DELETE FROM class_pupils WHERE program_id = ?"), {programId}}};
    int position = 0;
    for (const QString &name : names) {
        // The same pupil typed twice is one line of the list.
        statements.append({QStringLiteral("INSERT INTO class_pupils (program_id, name, position) "
                                          "VALUES (?, ?, ?) ON CONFLICT DO NOTHING"),
                           {programId, name, position++}});
    }
    return write(statements);
}

AddResult ReportStore::setAlias(const QString &programId, const QString &variantKey, const QString &pupil)
{
    if (pupil.isEmpty())
        return write({{QStringLiteral("DELETE FROM pupil_aliases WHERE program_id = ? AND variant_key = ?"),
                       {programId, variantKey}}});
    return write({{QStringLiteral("INSERT INTO pupil_aliases (program_id, variant_key, pupil) VALUES (?, ?, ?) "
                                  "ON CONFLICT (program_id, variant_key) DO UPDATE SET pupil = excluded.pupil"),
                   {programId, variantKey, pupil}}});
}

AddResult ReportStore::setDeskName(const QString &computer, const QString &name)
{
    if (name.isEmpty())
        return write({{QStringLiteral("DELETE FROM desks WHERE computer = ?"), {computer}}});
    return write({{QStringLiteral("INSERT INTO desks (computer, name) VALUES (?, ?) "
                                  "ON CONFLICT (computer) DO UPDATE SET name = excluded.name"), {computer, name}}});
}

// A new term and undoable removal.

namespace {

// Every column the board writes, in the order of ReportStore::Row.
const char kRowColumns[] = "id, received_ms, computer, program_id, name, version, score, out_of, practice, drill, "
                           "date, time, report_text";

// What the rows of a copy and of the file it was made from must add up to
// alike: their ids and their reports' keys, in whole numbers, so that the
// order they are read in does not matter (the keys modulo a prime below
// 2^32, so that no sum overflows).
const QLatin1String kFingerprint("coalesce(sum(id + dup_key % 4294967291), 0)");

// The columns the board reads to show a file: one that has them all can be
// shown, whichever board made it.
const char *const kShownColumns[] = {"id",    "received_ms", "computer", "program_id", "name", "version",
                                     "score", "out_of",      "drill",    "date",       "time"};

ReportStore::Row rowOf(const QSqlQuery &query)
{
    ReportStore::Row row;
    row.id = query.value(0).toLongLong();
    row.received = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong());
    row.computer = query.value(2).toString();
    row.programId = query.value(3).toString();
    row.name = query.value(4).toString();
    row.version = query.value(5).toString();
    row.score = query.value(6).toInt();
    row.outOf = query.value(7).toInt();
    row.practice = query.value(8).toString();
    row.drill = query.value(9).toString();
    row.date = query.value(10).toString();
    row.time = query.value(11).toString();
    row.text = query.value(12).toString();
    return row;
}

// SQLite leaves the copy VACUUM INTO makes unsynced: before the reports are
// taken out of the board's file, the copy and its name in the folder are
// on the disk itself. errno says why not.
bool syncToDisk(const QString &path)
{
    for (const QString &each : {path, folderOf(path)}) {
        const int file = ::open(QFile::encodeName(each).constData(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return false;
        const bool synced = ::fsync(file) == 0;
        const int cause = errno;
        ::close(file);
        if (!synced) {
            errno = cause;
            return false;
        }
    }
    return true;
}

// Why a new archive file could not be made at `path`, from errno.
std::pair<StoreFault, QString> whyNoArchive(int cause, const QString &path)
{
    const QString folder = folderOf(path);
    const QString unchanged = QObject::tr("Nothing was taken out of the reports file.");
    switch (cause) {
    case EEXIST:
        return {StoreFault::Other, QObject::tr("There is already a file %1, and it is never overwritten. Choose "
                                               "another name for the archive. %2")
                                       .arg(path, unchanged)};
    case ENOENT:
    case ENOTDIR:
        return {StoreFault::Other,
                QObject::tr("There is no folder %1 for the archive %2. Choose a folder that exists. %3")
                    .arg(folder, path, unchanged)};
    case EROFS:
        return {StoreFault::ReadOnly, QObject::tr("The folder %1 is on a disk that is mounted read-only, so the "
                                                  "archive %2 cannot be written there. Choose a folder on another "
                                                  "disk, or make that disk writable. %3")
                                          .arg(folder, path, unchanged)};
    case EACCES:
    case EPERM:
        return {StoreFault::ReadOnly, QObject::tr("The folder %1 cannot be written by %2: a permissions problem, so "
                                                  "the archive %3 cannot be made there. Choose another folder, or "
                                                  "make it writable for this user. %4")
                                          .arg(folder, forThisUser(), path, unchanged)};
    case ENOSPC:
    case EDQUOT:
        return {StoreFault::DiskFull, QObject::tr("The disk that holds %1 has no room for the archive %2. Free some "
                                                  "space on it, or choose a folder on another disk. %3")
                                          .arg(folder, path, unchanged)};
    default:
        break;
    }
    return {StoreFault::Other, QObject::tr("The archive %1 cannot be made (%2). %3")
                                   .arg(path, QString::fromLocal8Bit(strerror(cause)), unchanged)};
}

// What the teacher reads when a removal or putting back could not change
// the reports file.
QString notChanged(StoreFault fault, const QString &path, const QString &error)
{
    switch (fault) {
    case StoreFault::DiskFull:
        return QObject::tr("The disk that holds the reports file %1 is full. Free some space on it and try again; "
                           "the file is unchanged.")
            .arg(path);
    case StoreFault::ReadOnly:
        return QObject::tr("The reports file %1 cannot be written. Make it and its folder %2 writable for %3 and try "
                           "again; the file is unchanged.")
            .arg(path, folderOf(path), forThisUser());
    case StoreFault::Busy:
        return QObject::tr("Another program keeps the reports file %1 locked. Close that program and try again; the "
                           "file is unchanged.")
            .arg(path);
    case StoreFault::None:
    case StoreFault::Other:
    case StoreFault::Unreachable:
    case StoreFault::NotAllowed:
        break;
    }
    return QObject::tr("The reports file %1 could not be changed (%2). Try again; the file is unchanged.")
        .arg(path, error);
}

} // namespace

ReportStore::ArchiveResult ReportStore::refuseArchive(ArchiveResult result, StoreFault fault,
                                                      const QString &problem) const
{
    result.archived = 0;
    result.fault = fault == StoreFault::None ? StoreFault::Other : fault;
    result.problem = problem;
    return result;
}

QString ReportStore::whyNotWritable() const
{
    if (!m_problem.isEmpty())
        return m_problem;
    return QObject::tr("The file %1 is only shown here: nothing in it is changed.").arg(m_path);
}

ReportStore::ArchiveResult ReportStore::archiveTo(const QString &path)
{
    ArchiveResult result;
    result.path = QFileInfo(path).absoluteFilePath();
    if (isSchool())
        return refuseArchive(result, StoreFault::Other,
                             QObject::tr("The school's database keeps every class's reports; a new term is started "
                                         "there by the school's IT, not by one class board. Nothing was changed."));
    const QString target = result.path;
    const QString live = m_source.databaseName;
    if (m_fault != StoreFault::None)
        return refuseArchive(result, m_fault, whyNotWritable());
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    if (!database.isOpen())
        return refuseArchive(result, StoreFault::Other, QObject::tr("The reports store is not open."));
    if (m_source.sharedMemory)
        return refuseArchive(result, StoreFault::Other,
                             QObject::tr("This board keeps its reports in memory only, not in a file, so no new "
                                         "term can be started. %1")
                                 .arg(m_problem));

    // Made here, and only if there is nothing of that name: whatever the
    // teacher keeps there is never overwritten, and a copy that fails is
    // removed knowing it is this board's own.
    const int made = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (made < 0) {
        const auto [fault, problem] = whyNoArchive(errno, target);
        return refuseArchive(result, fault, problem);
    }
    ::close(made);
    const auto giveUp = [&](StoreFault fault, const QString &problem, const QString &error) {
        QFile::remove(target);
        result.error = error;
        return refuseArchive(result, fault, problem);
    };
    const QString unchanged = QObject::tr("Nothing was taken out of the reports file %1.").arg(live);

    // One read of the whole file: a consistent copy of every table while
    // the board goes on, even with readers on other threads.
    const auto notWritten = [&](const QString &words) {
        return QObject::tr("The archive %1 could not be written (%2). %3").arg(target, words, unchanged);
    };
    {
        QSqlQuery copy(database);
        copy.prepare(QStringLiteral("VACUUM INTO ?"));
        copy.addBindValue(target);
        if (!copy.exec()) {
            const QSqlError error = copy.lastError();
            const StoreFault fault = faultOf(error, target);
            if (fault == StoreFault::DiskFull)
                return giveUp(fault, whyNoArchive(ENOSPC, target).second, error.text());
            if (fault == StoreFault::ReadOnly)
                return giveUp(fault, whyNoArchive(onReadOnlyDisk(target) ? EROFS : EACCES, target).second,
                              error.text());
            return giveUp(fault, notWritten(error.text()), error.text());
        }
    }
    if (!syncToDisk(target)) {
        const int cause = errno;
        const QString words = QString::fromLocal8Bit(strerror(cause));
        if (cause == ENOSPC || cause == EDQUOT)
            return giveUp(StoreFault::DiskFull, whyNoArchive(cause, target).second, words);
        return giveUp(StoreFault::Other, notWritten(words), words);
    }

    // The copy, read back as a board would open it: whole, and what it
    // holds.
    qint64 copied = 0;
    qint64 highest = 0;
    qint64 fingerprint = 0;
    QString checkError;
    const QString checking = m_connection + QStringLiteral("-archive");
    {
        QSqlDatabase archive = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), checking);
        archive.setDatabaseName(target);
        archive.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!archive.open()) {
            checkError = archive.lastError().text();
        } else {
            QSqlQuery query(archive);
            query.setForwardOnly(true);
            if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next())
                checkError = query.lastError().text();
            else if (query.value(0).toString() != QLatin1String("ok"))
                checkError = query.value(0).toString();
            else if (!query.exec(QStringLiteral("SELECT count(*), coalesce(max(id), 0), %1 FROM reports")
                                    .arg(kFingerprint))
                     || !query.next())
                checkError = query.lastError().text();
            else {
                copied = query.value(0).toLongLong();
                highest = query.value(1).toLongLong();
                fingerprint = query.value(2).toLongLong();
            }
            query.finish();
        }
        archive.close();
    }
    QSqlDatabase::removeDatabase(checking);
    if (!checkError.isEmpty())
        return giveUp(StoreFault::Other,
                      QObject::tr("The archive %1 was written but does not read back whole (%2), so it was removed. "
                                  "%3 Try again, or choose another disk.")
                          .arg(target, checkError, unchanged),
                      checkError);

    // Exactly the reports the copy holds are taken out, in one transaction:
    // any that came after it stay. The same count and fingerprint here as
    // in the copy say the copy is of these very rows.
    QSqlQuery transaction(database);
    const auto failed = [&](const QSqlError &error) {
        transaction.exec(QStringLiteral("ROLLBACK"));
        // A commit that reports failure may still have been kept; then the
        // archive is the only copy of those reports and stays.
        QSqlQuery left(database);
        if (copied > 0 && run(left, QStringLiteral("SELECT count(*) FROM reports WHERE id <= ?"), {highest})
            && left.next() && left.value(0).toLongLong() == 0) {
            result.archived = copied;
            return result;
        }
        const StoreFault fault = faultOf(error, live);
        return giveUp(fault,
                      QObject::tr("The archive %1 was written, but the reports could not be taken out of the reports "
                                  "file, so the archive was removed and the reports file is unchanged. ")
                              .arg(target)
                          + notChanged(fault, live, error.text()),
                      error.text());
    };
    if (!transaction.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failed(transaction.lastError());
    {
        QSqlQuery same(database);
        if (!run(same, QStringLiteral("SELECT count(*), %1 FROM reports WHERE id <= ?").arg(kFingerprint), {highest})
            || !same.next())
            return failed(same.lastError());
        if (same.value(0).toLongLong() != copied || same.value(1).toLongLong() != fingerprint) {
            same.finish();
            transaction.exec(QStringLiteral("ROLLBACK"));
            return giveUp(StoreFault::Other,
                          QObject::tr("The archive %1 does not hold the same reports as the reports file, so it was "
                                      "removed. %2 Try again.")
                              .arg(target, unchanged),
                          QString());
        }
    }
    {
        QSqlQuery take(database);
        if (!run(take, QStringLiteral("DELETE FROM reports WHERE id <= ?"), {highest}))
            return failed(take.lastError());
        if (take.numRowsAffected() != copied) {
            transaction.exec(QStringLiteral("ROLLBACK"));
            return giveUp(StoreFault::Other,
                          QObject::tr("The reports file changed while the archive %1 was made, so the archive was "
                                      "removed. %2 Try again.")
                              .arg(target, unchanged),
                          QString());
        }
    }
    if (!transaction.exec(QStringLiteral("COMMIT")))
        return failed(transaction.lastError());
    result.archived = copied;
    return result;
}

ReportStore::Opened ReportStore::openArchive(const QString &path)
{
    close();
    m_path = path;
    m_problem.clear();
    m_setAside.clear();
    // Whatever is found, nothing is written: add() and the rest refuse.
    m_fault = StoreFault::ReadOnly;
    const auto notShown = [this](const QString &problem) {
        closeConnection();
        openInMemory();
        m_problem = problem;
        m_source.fault = m_fault;
        return Opened::NotKept;
    };
    if (!QFileInfo::exists(path))
        return notShown(QObject::tr("There is no file %1.").arg(path));
    if (!mayAccess(path, R_OK))
        return notShown(QObject::tr("The file %1 cannot be read by %2: a permissions problem. Make it readable for "
                                    "this user.")
                            .arg(path, forThisUser()));
    // Read-only from the first byte, with no lock and no migration: the
    // file stays exactly as it is, whichever board made it.
    if (!openView(path))
        return notShown(QObject::tr("The file %1 is not a class board file, or it is damaged: it cannot be shown.")
                            .arg(path));
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    int version = 0;
    if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next())
        version = query.value(0).toInt();
    QSet<QString> columns;
    if (query.exec(QStringLiteral("PRAGMA table_info(reports)"))) {
        while (query.next())
            columns.insert(query.value(1).toString());
    }
    query.finish();
    QStringList missing;
    for (const char *column : kShownColumns) {
        if (!columns.contains(QLatin1String(column)))
            missing.append(QLatin1String(column));
    }
    if (!missing.isEmpty())
        return notShown(QObject::tr("The file %1 was made by a class board of another version and lacks what this "
                                    "board shows (%2): it cannot be shown here.")
                            .arg(path, missing.join(QStringLiteral(", "))));
    if (version > kSchemaVersion)
        m_problem = QObject::tr("The file %1 was made by a newer Tillwise Class Board. Its reports are shown as far as "
                                "this board can read them, and the file is not changed.")
                        .arg(path);
    m_source.fault = m_fault;
    return Opened::Archive;
}

ReportStore::Removal ReportStore::remove(const QList<qint64> &ids)
{
    Removal result;
    if (ids.isEmpty())
        return result;
    if (m_fault != StoreFault::None) {
        result.fault = m_fault;
        result.problem = whyNotWritable();
        return result;
    }
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    if (!database.isOpen()) {
        result.fault = StoreFault::Other;
        result.problem = QObject::tr("The reports store is not open.");
        return result;
    }
    const QString place = m_source.databaseName;
    QList<qint64> wanted = ids;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    QSqlQuery transaction(database);
    const auto failed = [&](const QSqlError &error) {
        transaction.exec(QStringLiteral("ROLLBACK"));
        Removal refused;
        refused.fault = faultFor(error);
        refused.problem = isSchool() ? schooldb::writeProblem(refused.fault, m_place, error.text())
                                     : QObject::tr("Nothing was removed. ") + notChanged(refused.fault, place, error.text());
        return refused;
    };
    // Read and removed under one write lock: what is given back is exactly
    // what left the file.
    if (!transaction.exec(beginStatement()))
        return failed(transaction.lastError());
    {
        QSqlQuery read(database);
        read.setForwardOnly(true);
        QSqlQuery take(database);
        if (!read.prepare(QStringLiteral("SELECT %1 FROM reports WHERE id = ?").arg(QLatin1String(kRowColumns))))
            return failed(read.lastError());
        if (!take.prepare(QStringLiteral("DELETE FROM reports WHERE id = ?")))
            return failed(take.lastError());
        for (const qint64 id : std::as_const(wanted)) {
            read.addBindValue(id);
            if (!read.exec())
                return failed(read.lastError());
            if (!read.next()) {
                if (read.lastError().isValid())
                    return failed(read.lastError());
                continue;
            }
            result.rows.append(rowOf(read));
            read.finish();
            take.addBindValue(id);
            if (!take.exec())
                return failed(take.lastError());
        }
    }
    if (!transaction.exec(QStringLiteral("COMMIT")))
        return failed(transaction.lastError());
    return result;
}

ReportStore::Restored ReportStore::restore(const QList<Row> &rows)
{
    Restored result;
    if (rows.isEmpty())
        return result;
    if (m_fault != StoreFault::None) {
        result.fault = m_fault;
        result.problem = whyNotWritable();
        return result;
    }
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    if (!database.isOpen()) {
        result.fault = StoreFault::Other;
        result.problem = QObject::tr("The reports store is not open.");
        return result;
    }
    const QString place = m_source.databaseName;
    QSqlQuery transaction(database);
    const auto failed = [&](const QSqlError &error) {
        transaction.exec(QStringLiteral("ROLLBACK"));
        Restored refused;
        refused.fault = faultFor(error);
        refused.problem = isSchool() ? schooldb::writeProblem(refused.fault, m_place, error.text())
                                     : QObject::tr("Nothing was put back. ") + notChanged(refused.fault, place, error.text());
        return refused;
    };
    if (!transaction.exec(beginStatement()))
        return failed(transaction.lastError());
    {
        QSqlQuery holder(database);
        holder.setForwardOnly(true);
        QSqlQuery insert(database);
        if (!holder.prepare(QStringLiteral("SELECT received_ms, computer, report_text FROM reports WHERE id = ?")))
            return failed(holder.lastError());
        // No duplicate check: each was kept once, and is put back as it was,
        // its key with it, so a repeat of it is known again.
        // The school's table numbers its reports itself: a report whose id
        // another has taken since is given the next one.
        const QString firstValue = isSchool() ? QStringLiteral("COALESCE(?, nextval(pg_get_serial_sequence('reports', 'id')))")
                                              : QStringLiteral("?");
        if (!insert.prepare(QStringLiteral("INSERT INTO reports (%1, dup_key) VALUES (%2, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                           "?, ?, ?)")
                                .arg(QLatin1String(kRowColumns), firstValue)))
            return failed(insert.lastError());
        for (const Row &row : rows) {
            const qint64 at = row.received.toMSecsSinceEpoch();
            holder.addBindValue(row.id);
            if (!holder.exec())
                return failed(holder.lastError());
            QVariant id = row.id;
            if (holder.next()) {
                // Put back already (an undo done twice): left as it is.
                if (holder.value(0).toLongLong() == at && holder.value(1).toString() == row.computer
                    && holder.value(2).toString() == row.text) {
                    holder.finish();
                    continue;
                }
                // Another report has the id since: this one takes a new one.
                id = QVariant(QMetaType::fromType<qint64>());
            } else if (holder.lastError().isValid()) {
                return failed(holder.lastError());
            }
            holder.finish();
            for (const QVariant &value :
                 {id, QVariant(at), QVariant(row.computer), QVariant(row.programId), QVariant(row.name),
                  QVariant(row.version), QVariant(row.score), QVariant(row.outOf), QVariant(row.practice),
                  QVariant(row.drill), QVariant(row.date), QVariant(row.time), QVariant(row.text),
                  QVariant(duplicateKey(row.computer, row.text))})
                insert.addBindValue(value);
            if (!insert.exec())
                return failed(insert.lastError());
            ++result.restored;
        }
    }
    if (!transaction.exec(QStringLiteral("COMMIT")))
        return failed(transaction.lastError());
    return result;
}

// The school's database.

namespace {

// Every board of the school adds under this lock, one transaction at a
// time: a report two boards heard together is then seen by the second,
// which keeps it once. Adding takes milliseconds, so they seldom wait.
const QString kAddLock = QStringLiteral("SELECT pg_advisory_xact_lock(1953066359, 2)");

// The columns a report is added with, and each one's type for the server,
// which cannot tell it from a value in a list of values.
constexpr std::pair<const char *, const char *> kSchoolColumns[] = {
    {"received_ms", "bigint"}, {"computer", "text"}, {"program_id", "text"}, {"name", "text"},
    {"version", "text"},       {"score", "integer"}, {"out_of", "integer"},  {"practice", "text"},
    {"drill", "text"},         {"date", "text"},     {"time", "text"},       {"report_text", "text"},
    {"dup_key", "bigint"}};

QString schoolColumnList()
{
    QStringList names;
    for (const auto &[name, type] : kSchoolColumns)
        names.append(QLatin1String(name));
    return names.join(QStringLiteral(", "));
}

QString schoolValueRow()
{
    QStringList marks;
    for (const auto &[name, type] : kSchoolColumns)
        marks.append(QStringLiteral("?::") + QLatin1String(type));
    return QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

ReportStore::Opened ReportStore::open(const StorePlace &place)
{
    if (place.isSchool())
        return openSchool(place);
    const Opened opened = open(place.path);
    m_place = place;
    return opened;
}

ReportStore::Opened ReportStore::openSchool(const StorePlace &place)
{
    close();
    m_place = place;
    m_path = place.describe();
    m_problem.clear();
    m_setAside.clear();
    m_fault = StoreFault::None;
    m_source = schooldb::sourceOf(place);
    struct Outcome
    {
        Opened opened = Opened::Kept;
        StoreFault fault = StoreFault::None;
        QString problem;
        bool readable = true; // what the database holds can be shown meanwhile
    };
    const auto waiting = [](StoreFault fault, const QString &problem, bool readable) {
        return Outcome{Opened::Waiting, fault, problem, readable};
    };
    // The connection's handle is let go before the connection may be
    // closed below.
    const Outcome outcome = [&]() -> Outcome {
        if (const QString missing = place.whatIsMissing(); !missing.isEmpty())
            return waiting(StoreFault::Other,
                           QObject::tr("The school's database is not set up in this board: %1 Choose Settings > "
                                       "Where Reports Are Kept.")
                               .arg(missing),
                           false);
        // Qt loads its drivers by name: a computer set up for a single
        // classroom may lack this one.
        if (!QSqlDatabase::isDriverAvailable(m_source.driver))
            return waiting(StoreFault::Other,
                           QObject::tr("This computer lacks Qt's PostgreSQL driver (the package libqt6sql6-psql), so "
                                       "the school's database cannot be used. Ask the school's IT to install it, or "
                                       "choose \"On this computer\" in Settings > Where Reports Are Kept."),
                           false);
        QSqlDatabase database = schooldb::addConnection(m_source, m_connection);
        if (!database.open()) {
            StoreFault fault = StoreFault::Other;
            const QString problem = schooldb::connectProblem(database.lastError(), place, &fault);
            return waiting(fault, problem, false);
        }
        const QString who =
            place.user.isEmpty() ? QObject::tr("this board's user") : QObject::tr("the user %1").arg(place.user);
        const QString askIt = QObject::tr("Ask the school's IT to run scripts/school-database.sh for this database.");
        const QString later = QObject::tr("Reports that arrive wait in the board and are kept as soon as it can "
                                          "write them.");
        QSqlError error;
        const int version = schooldb::versionOf(database, &error);
        if (version < 0)
            return waiting(faultFor(error),
                           QObject::tr("The school's database could not be read (%1). ").arg(error.text()) + later,
                           false);
        const int newest = schooldb::newestVersion();
        if (version > newest)
            return Outcome{Opened::ReadOnlyNewer, StoreFault::ReadOnly,
                           QObject::tr("The school's database %1 holds the tables of a newer Tillwise Class Board. "
                                       "Its reports are shown, but this board adds nothing to it: use the newer "
                                       "class board.")
                               .arg(m_path),
                           true};
        if (version < newest) {
            // A board's user should only add and read reports; the tables
            // are the school's script's to make. Only a user the database
            // lets make tables (a school's single-user setup) gets them made
            // here.
            if (!schooldb::mayCreateTables(database)) {
                const QString problem =
                    version == 0
                        ? QObject::tr("The school's database %1 has no Tillwise tables yet, and %2 may not make them, "
                                      "as a class board's user should not: it only adds and reads reports. %3 ")
                              .arg(m_path, who, askIt)
                        : QObject::tr("The school's database %1 holds the tables of an older class board (version "
                                      "%2; this board needs version %3), and %4 may not bring them up to date, as a "
                                      "class board's user should not. %5 ")
                              .arg(m_path)
                              .arg(version)
                              .arg(newest)
                              .arg(who, askIt);
                return waiting(StoreFault::NotAllowed, problem + later, false);
            }
            if (const QSqlError made = schooldb::migrate(database); made.isValid())
                return waiting(faultFor(made),
                               QObject::tr("The tables could not be made in the school's database %1 (%2). ")
                                       .arg(m_path, made.text())
                                   + later,
                               false);
        }
        if (!schooldb::mayAddReports(database))
            return waiting(StoreFault::NotAllowed,
                           QObject::tr("%1 may read the school's reports but not add to them, so reports that "
                                       "arrive are not kept yet. Ask the school's IT to grant it "
                                       "(scripts/school-database.sh does). The reports are shown. ")
                                   .arg(who.left(1).toUpper() + who.mid(1))
                               + later,
                           true);
        return Outcome{};
    }();
    m_fault = outcome.fault;
    m_problem = outcome.problem;
    if (!outcome.readable) {
        closeConnection();
        m_source = Source{};
    }
    m_source.fault = m_fault;
    m_keeping = outcome.opened == Opened::Kept;
    return outcome.opened;
}

StoreFault ReportStore::faultFor(const QSqlError &error) const
{
    if (isSchool())
        return schooldb::faultOf(error, QSqlDatabase::database(m_connection, false));
    return faultOf(error, m_source.databaseName);
}

QString ReportStore::beginStatement() const
{
    // SQLite: take the write lock at once, so a busy file is found before
    // anything is read. The server locks what a statement touches.
    return isSchool() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

AddResult ReportStore::addToSchool(const QList<Incoming> &reports)
{
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    QSqlQuery transaction(database);
    const auto failed = [this, &transaction](const QSqlError &error) {
        transaction.exec(QStringLiteral("ROLLBACK"));
        return AddResult{0, faultFor(error), error.text()};
    };
    if (!transaction.exec(QStringLiteral("BEGIN")) || !transaction.exec(kAddLock))
        return failed(transaction.lastError());
    QSqlError error;
    int added = 0;
    {
        QSqlQuery insert(database);
        if (!insert.prepare(QStringLiteral("INSERT INTO reports (%1) SELECT %2 WHERE NOT EXISTS (SELECT 1 FROM "
                                           "reports WHERE dup_key = ? AND received_ms BETWEEN ? AND ? "
                                           "AND computer = ? AND report_text = ?)")
                                .arg(schoolColumnList(), schoolValueRow().mid(1).chopped(1))))
            error = insert.lastError();
        for (qsizetype i = 0; !error.isValid() && i < reports.size(); ++i) {
            bindIncoming(insert, reports[i]);
            if (!insert.exec())
                error = insert.lastError();
            else
                added += insert.numRowsAffected() > 0 ? 1 : 0;
        }
    }
    if (error.isValid())
        return failed(error);
    // The other boards read what is new as soon as this commits.
    if (added > 0) {
        QSqlQuery notify(database);
        if (!run(notify, QStringLiteral("SELECT pg_notify(?, ?)"), {schooldb::channel(), schooldb::changeNote(m_changeMark, false)}))
            return failed(notify.lastError());
    }
    if (!transaction.exec(QStringLiteral("COMMIT")))
        return failed(transaction.lastError());
    return {added, StoreFault::None, {}};
}

QString ReportStore::distinctStatement(const QString &column) const
{
    if (!isSchool())
        return QStringLiteral("SELECT DISTINCT %1 FROM reports ORDER BY %1").arg(column);
    // The server reads every row for DISTINCT (up to 284 ms at 100,000
    // reports, measured); stepping from each value to the next through the
    // column's index reads one entry per value instead. The column is one
    // of the board's own, never the caller's text.
    return QStringLiteral("WITH RECURSIVE v AS (SELECT min(%1) AS value FROM reports UNION ALL SELECT (SELECT min(%1) "
                          "FROM reports WHERE %1 > v.value) FROM v WHERE v.value IS NOT NULL) SELECT value FROM v "
                          "WHERE value IS NOT NULL")
        .arg(column);
}

bool ReportStore::connectionLost() const
{
    return isSchool() && schooldb::connectionLost(QSqlDatabase::database(m_connection, false));
}

bool ReportStore::ping()
{
    if (!isSchool())
        return true;
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(database);
    if (!schooldb::connectionLost(database) && query.exec(QStringLiteral("SELECT 1")))
        return true;
    m_keeping = false;
    m_fault = StoreFault::Unreachable;
    return false;
}

bool ReportStore::watchChanges(QObject *context, const QString &ownMark, const std::function<void(bool)> &changed)
{
    if (!isSchool())
        return false;
    QSqlDriver *driver = QSqlDatabase::database(m_connection, false).driver();
    if (!driver || !driver->subscribeToNotification(schooldb::channel()))
        return false;
    // The driver goes with the connection, and the connection with it.
    QObject::connect(driver, &QSqlDriver::notification, context,
                     [changed, ownMark](const QString &name, QSqlDriver::NotificationSource, const QVariant &payload) {
                         bool setup = false;
                         if (name == schooldb::channel() && schooldb::fromElsewhere(payload.toString(), ownMark, &setup))
                             changed(setup);
                     });
    return true;
}

ReportStore::ImportResult ReportStore::importFile(const QString &path,
                                                  const std::function<void(qint64, qint64)> &progress)
{
    ImportResult result;
    const auto refuse = [&result](StoreFault fault, const QString &problem) {
        result.fault = fault == StoreFault::None ? StoreFault::Other : fault;
        result.problem = problem;
        return result;
    };
    if (!isSchool())
        return refuse(StoreFault::Other,
                      QObject::tr("Reports are added from a class board's file into the school's database only. "
                                  "Choose \"In the school's database\" in Settings > Where Reports Are Kept first."));
    if (m_fault != StoreFault::None)
        return refuse(m_fault, whyNotWritable());
    if (!QFileInfo::exists(path))
        return refuse(StoreFault::Other, QObject::tr("There is no file %1.").arg(path));
    if (!mayAccess(path, R_OK))
        return refuse(StoreFault::ReadOnly, QObject::tr("The file %1 cannot be read by %2: a permissions problem. "
                                                        "Make it readable for this user.")
                                                .arg(path, forThisUser()));
    QSqlDatabase school = QSqlDatabase::database(m_connection, false);
    const QString reading = m_connection + QStringLiteral("-import");
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), reading);
        // Read as it is, never changed: the class's own board may still be
        // running with it.
        file.setDatabaseName(path);
        file.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        QSqlQuery read(file);
        read.setForwardOnly(true);
        const auto notAFile = [&] {
            return refuse(StoreFault::Other, QObject::tr("The file %1 is not a class board's reports file, or it is "
                                                         "damaged: nothing was added from it.")
                                                 .arg(path));
        };
        if (!file.open() || !read.exec(QStringLiteral("SELECT count(*) FROM reports")) || !read.next()) {
            notAFile();
        } else {
            const qint64 total = read.value(0).toLongLong();
            read.finish();
            constexpr int kRowsPerStatement = 200;
            constexpr int kRowsPerBatch = 2000;
            QString values;
            for (int i = 0; i < kRowsPerStatement; ++i)
                values += (i ? QStringLiteral(", ") : QString()) + schoolValueRow();
            // Nothing twice: a report already there from the same moment,
            // computer and text (an import done before, or the same round
            // heard by a board of the school) is left out.
            const QString insertStatement =
                QStringLiteral("INSERT INTO reports (%1) SELECT v.* FROM (VALUES %2) AS v (%1) WHERE NOT EXISTS "
                               "(SELECT 1 FROM reports r WHERE r.dup_key = v.dup_key AND r.received_ms = "
                               "v.received_ms AND r.computer = v.computer AND r.report_text = v.report_text)")
                    .arg(schoolColumnList());
            qint64 after = std::numeric_limits<qint64>::min();
            bool more = true;
            while (more && result.fault == StoreFault::None) {
                QList<QVariantList> rows;
                if (!run(read,
                         QStringLiteral("SELECT id, received_ms, computer, program_id, name, version, score, out_of, "
                                        "practice, drill, date, time, report_text FROM reports WHERE id > ? ORDER BY "
                                        "id LIMIT ?"),
                         {after, kRowsPerBatch})) {
                    notAFile();
                    break;
                }
                while (read.next()) {
                    after = read.value(0).toLongLong();
                    QVariantList row;
                    for (int column = 1; column <= 12; ++column)
                        row.append(read.value(column));
                    row.append(duplicateKey(row[1].toString(), row[11].toString()));
                    rows.append(row);
                }
                read.finish();
                more = rows.size() == kRowsPerBatch;
                if (rows.isEmpty())
                    break;
                QSqlQuery transaction(school);
                const auto failed = [&](const QSqlError &error) {
                    transaction.exec(QStringLiteral("ROLLBACK"));
                    const StoreFault fault = faultFor(error);
                    refuse(fault, QObject::tr("%1 of the reports in %2 were added before this stopped. ")
                                          .arg(groupedCount(result.added), path)
                                      + schooldb::writeProblem(fault, m_place, error.text())
                                      + QLatin1Char(' ')
                                      + QObject::tr("Adding the same file again adds only the rest."));
                };
                if (!transaction.exec(QStringLiteral("BEGIN")) || !transaction.exec(kAddLock)) {
                    failed(transaction.lastError());
                    break;
                }
                qint64 addedHere = 0;
                bool whole = true;
                for (qsizetype first = 0; first < rows.size() && whole; first += kRowsPerStatement) {
                    const qsizetype count = std::min<qsizetype>(kRowsPerStatement, rows.size() - first);
                    QSqlQuery insert(school);
                    const QString statement = count == kRowsPerStatement
                                                  ? insertStatement.arg(values)
                                                  : insertStatement.arg(values.left(
                                                        int(count) * (schoolValueRow().size() + 2) - 2));
                    QVariantList bound;
                    for (qsizetype i = first; i < first + count; ++i)
                        bound.append(rows[i]);
                    if (!run(insert, statement, bound)) {
                        failed(insert.lastError());
                        whole = false;
                        break;
                    }
                    addedHere += std::max(0, insert.numRowsAffected());
                }
                if (!whole)
                    break;
                QSqlQuery notify(school);
                if ((addedHere > 0
                     && !run(notify, QStringLiteral("SELECT pg_notify(?, ?)"),
                             {schooldb::channel(), schooldb::changeNote(m_changeMark, false)}))
                    || !transaction.exec(QStringLiteral("COMMIT"))) {
                    failed(notify.lastError().isValid() ? notify.lastError() : transaction.lastError());
                    break;
                }
                result.read += rows.size();
                result.added += addedHere;
                if (progress)
                    progress(result.read, total);
            }
            // The class lists, merged names and desks, where the file has
            // them; what the school has already stays as it is.
            if (result.fault == StoreFault::None) {
                const std::pair<QString, QString> setup[] = {
                    {QStringLiteral("SELECT program_id, name, position FROM class_pupils"),
                     QStringLiteral("INSERT INTO class_pupils (program_id, name, position) VALUES (?, ?, ?::integer) "
                                    "ON CONFLICT DO NOTHING")},
                    {QStringLiteral("SELECT program_id, variant_key, pupil FROM pupil_aliases"),
                     QStringLiteral("INSERT INTO pupil_aliases (program_id, variant_key, pupil) VALUES (?, ?, ?) ON "
                                    "CONFLICT DO NOTHING")},
                    {QStringLiteral("SELECT computer, name FROM desks"),
                     QStringLiteral("INSERT INTO desks (computer, name) VALUES (?, ?) ON CONFLICT DO NOTHING")},
                };
                QList<std::pair<QString, QVariantList>> statements;
                for (const auto &[select, insert] : setup) {
                    // A file older than the class lists has none.
                    if (!read.exec(select))
                        continue;
                    while (read.next()) {
                        QVariantList row;
                        for (int column = 0; column < read.record().count(); ++column)
                            row.append(read.value(column));
                        statements.append({insert, row});
                    }
                    read.finish();
                }
                if (!statements.isEmpty()) {
                    const AddResult written = write(statements);
                    if (!written.ok())
                        refuse(written.fault,
                               QObject::tr("Every report of %1 was added, but its class lists and desk names were "
                                           "not: %2")
                                   .arg(path, schooldb::writeProblem(written.fault, m_place, written.error)));
                }
            }
        }
        read = QSqlQuery();
        file.close();
    }
    QSqlDatabase::removeDatabase(reading);
    return result;
}
