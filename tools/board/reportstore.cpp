#include "reportstore.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace {

constexpr int kSchemaVersion = 1;

// SQLite's primary result codes, as Qt's driver passes them on.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteNotADatabase = 26;

constexpr const char *kSchema[] = {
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

// Made on opening, so files from before have them too.
constexpr const char *kOrderIndexes[] = {
    // The check for a report heard twice looks among one computer's reports
    // of one pupil, not all of that computer's: a computer that sends
    // thousands a second (or a classroom behind one address) would make
    // every report compare itself with thousands.
    "CREATE INDEX IF NOT EXISTS reports_by_sender ON reports(computer, name, received_ms)",
    // The table can be sorted by any column over every report kept; with an
    // index in that order the first rows are read without sorting them all.
    // (The pupil's name is served by reports_by_pupil, which needs only a
    // short sort per name.)
    "CREATE INDEX IF NOT EXISTS reports_by_drill ON reports(drill, received_ms)",
    "CREATE INDEX IF NOT EXISTS reports_by_share ON reports(score * 1.0 / out_of, received_ms)",
};

// The sort key of each column; the same expressions as the indexes above.
QString orderBy(ReportStore::Order order)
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
        key = QStringLiteral("name");
        break;
    case ReportStore::Column::Drill:
        key = QStringLiteral("drill");
        break;
    case ReportStore::Column::Score:
        key = QStringLiteral("score * 1.0 / out_of");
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

bool isLockedError(const QSqlError &error)
{
    const int code = resultCode(error);
    return code == kSqliteBusy || code == kSqliteLocked;
}

bool isDamagedError(const QSqlError &error)
{
    const int code = resultCode(error);
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

qint64 dayStartMs(const QDate &day)
{
    return day.startOfDay().toMSecsSinceEpoch();
}

// The WHERE clause of a filter and its values, in the order of the marks.
QString whereOf(const ReportStore::Filter &filter, QVariantList &values)
{
    QStringList conditions;
    if (!filter.pupil.isEmpty()) {
        conditions.append(QStringLiteral("name = ?"));
        values.append(filter.pupil);
    }
    if (!filter.drill.isEmpty()) {
        conditions.append(QStringLiteral("drill = ?"));
        values.append(filter.drill);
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

bool run(QSqlQuery &query, const QString &statement, const QVariantList &values = {})
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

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
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(source.databaseName);
    // The other connections only read, and readers never hold up a writer
    // in the write-ahead log; a checkpoint may, briefly.
    database.setConnectOptions(source.connectOptions + QStringLiteral(";QSQLITE_BUSY_TIMEOUT=5000"));
    if (!database.open())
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
    if (!database.open())
        return isLockedError(database.lastError()) ? Attempt::Locked
               : isDamagedError(database.lastError()) ? Attempt::Damaged
                                                      : Attempt::Failed;
    QSqlQuery query(database);
    const auto failure = [&query] {
        return isLockedError(query.lastError()) ? Attempt::Locked
               : isDamagedError(query.lastError()) ? Attempt::Damaged
                                                   : Attempt::Failed;
    };
    // Another program writing the file is found here. Nothing in the file
    // changes until it is known to be a board's: a file that is not is
    // moved aside exactly as it was found.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failure();
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)")) || !query.next())
        return failure();
    if (query.value(0).toString() != QLatin1String("ok"))
        return Attempt::Damaged;
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failure();
    const int version = query.value(0).toInt();
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next())
        return failure();
    const bool empty = query.value(0).toInt() == 0;
    if (empty) {
        for (const char *statement : kSchema) {
            if (!query.exec(QString::fromLatin1(statement)))
                return failure();
        }
        if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)))
            return failure();
    } else if (version != kSchemaVersion) {
        // Some other program's database, or a board's of a later make: not
        // ours to write into.
        query.exec(QStringLiteral("ROLLBACK"));
        return Attempt::Damaged;
    }
    for (const char *statement : kOrderIndexes) {
        if (!query.exec(QString::fromLatin1(statement)))
            return failure();
    }
    if (!query.exec(QStringLiteral("COMMIT")))
        return failure();
    // A write-ahead log lets a batch commit without rewriting the pages
    // twice; "normal" syncing loses at most the last batches on a power cut,
    // never the file.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !query.exec(QStringLiteral("PRAGMA synchronous = NORMAL")))
        return failure();
    return Attempt::Ready;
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

void ReportStore::openInMemory()
{
    // Named and shared, so that a reader on another thread sees it too.
    static QAtomicInt made;
    m_source = {QStringLiteral("file:tillwise-board-%1-%2?mode=memory&cache=shared")
                    .arg(QCoreApplication::applicationPid())
                    .arg(made.fetchAndAddRelaxed(1)),
                QStringLiteral("QSQLITE_OPEN_URI"), true};
    tryOpen(m_source);
    // This connection reads while another adds (see openWriter).
    QSqlQuery(QSqlDatabase::database(m_connection, false)).exec(QStringLiteral("PRAGMA read_uncommitted = 1"));
    m_keeping = false;
}

ReportStore::Opened ReportStore::open(const QString &path)
{
    m_path = path;
    m_problem.clear();
    m_setAside.clear();
    close();
    QDir().mkpath(QFileInfo(path).absolutePath());

    // One board per file: two boards adding to one file would each show
    // only part of it. The lock file names the board's process, so one left
    // by a board that has ended is taken over; a board's lock is never taken
    // for old, however long it runs.
    m_lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    m_source = {path, QString(), false};
    Attempt attempt = m_lock->tryLock(0) ? tryOpen(m_source) : Attempt::Locked;
    if (attempt == Attempt::Ready) {
        m_keeping = true;
        return Opened::Kept;
    }
    closeConnection();
    if (attempt == Attempt::Damaged) {
        if (setAside(path) && tryOpen(m_source) == Attempt::Ready) {
            m_keeping = true;
            m_problem = QObject::tr("The reports file %1 was damaged or not a class board file. It was moved "
                                    "aside as %2, unchanged, and a new file was started.")
                            .arg(path, m_setAside);
            return Opened::KeptAfresh;
        }
        closeConnection();
        m_problem = QObject::tr("The reports file %1 is damaged and could not be moved aside. Reports are "
                                "shown but not kept until it is moved away.")
                        .arg(path);
    } else if (attempt == Attempt::Locked) {
        m_problem = QObject::tr("The reports file %1 is in use by another class board or program. Reports are "
                                "shown but not kept; close the other one and start again.")
                        .arg(path);
    } else {
        m_problem = QObject::tr("The reports file %1 cannot be opened. Reports are shown but not kept.").arg(path);
    }
    // This run does not write the file: another board may.
    m_lock.reset();
    openInMemory();
    return Opened::NotKept;
}

int ReportStore::add(const QList<Incoming> &reports)
{
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    if (!database.isOpen() || reports.isEmpty())
        return 0;
    if (!database.transaction())
        return 0;
    // One statement per report, the duplicate check inside it: half the
    // work of asking first and inserting after.
    QSqlQuery insert(database);
    insert.prepare(QStringLiteral("INSERT INTO reports (received_ms, computer, program_id, name, version, score, "
                                  "out_of, practice, drill, date, time, report_text) "
                                  "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM reports "
                                  "WHERE computer = ? AND name = ? AND received_ms BETWEEN ? AND ? AND report_text = ?)"));
    int added = 0;
    for (const Incoming &incoming : reports) {
        const qint64 at = incoming.received.toMSecsSinceEpoch();
        const ScoreReport &report = incoming.report;
        for (const QVariant &value :
             {QVariant(at), QVariant(incoming.computer), QVariant(incoming.programId), QVariant(report.name),
              QVariant(report.version), QVariant(report.score), QVariant(report.outOf), QVariant(report.practice),
              QVariant(report.drill()), QVariant(report.date), QVariant(report.time), QVariant(report.text),
              QVariant(incoming.computer), QVariant(report.name), QVariant(at - kDuplicateWindowMs),
              QVariant(at + kDuplicateWindowMs),
              QVariant(report.text)})
            insert.addBindValue(value);
        if (!insert.exec()) {
            database.rollback();
            return 0;
        }
        added += insert.numRowsAffected() > 0 ? 1 : 0;
    }
    if (!database.commit()) {
        database.rollback();
        return 0;
    }
    return added;
}

qint64 ReportStore::count(const Filter &filter) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QVariantList values;
    if (!run(query, QStringLiteral("SELECT count(*) FROM reports") + whereOf(filter, values), values) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

QList<ReportStore::Stored> ReportStore::newest(const Filter &filter, int limit) const
{
    return listed(filter, {}, limit);
}

QList<ReportStore::Stored> ReportStore::listed(const Filter &filter, Order order, int limit) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    QVariantList values;
    const QString statement = QStringLiteral("SELECT id, received_ms, computer, program_id, name, version, score, "
                                             "out_of, drill, date, time FROM reports")
                              + whereOf(filter, values) + orderBy(order) + QStringLiteral(" LIMIT ?");
    values.append(limit);
    QList<Stored> rows;
    if (!run(query, statement, values))
        return rows;
    while (query.next()) {
        Stored row;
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

QStringList ReportStore::pupils() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QStringList names;
    if (query.exec(QStringLiteral("SELECT DISTINCT name FROM reports ORDER BY name"))) {
        while (query.next())
            names.append(query.value(0).toString());
    }
    return names;
}

QStringList ReportStore::drills() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QStringList names;
    if (query.exec(QStringLiteral("SELECT DISTINCT drill FROM reports ORDER BY drill"))) {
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
        + QStringLiteral(") SELECT name, drill, COUNT(*), SUM(score = out_of), MAX(score),"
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
