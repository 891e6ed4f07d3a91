/*
 * Connects the board to a school's PostgreSQL server. It turns a StorePlace into Qt SQL connection
 * settings and sorts server and libpq failures into StoreFault values. It words the messages the
 * teacher reads and brings the tables up to date from the numbered SQL steps in the library's
 * resources. It also writes and reads the change notes boards exchange. migrate() runs every step
 * newer than the version kept in tillwise_schema, all in one transaction under an advisory lock.
 * faultOf() asks connectionLost() first, so a dead connection is told apart from a statement the
 * server refused.
 */
#include "reportstore/schooldatabase.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUuid>

#include <libpq-fe.h>

#include <algorithm>

namespace schooldb {

namespace {

// SQLSTATE classes and codes the board tells apart.
constexpr QLatin1String kNoRights("42501");
constexpr QLatin1String kDiskFull("53100");
constexpr QLatin1String kReadOnlyTransaction("25006");
// Both mean another transaction got in the way rather than anything being wrong with the batch, so
// faultOf() reports them as Busy and the same batch can simply be added again.
constexpr QLatin1String kSerialization("40001");
constexpr QLatin1String kDeadlock("40P01");

// The steps, as "NNN-what.sql" in the library's resources.
QStringList stepFiles()
{
    // Sorted as text, so numeric order holds only while every prefix has the same number of
    // digits: "099-" sorts before "100-", but "99-" would sort after it.
    QStringList files = QDir(QStringLiteral(":/schooldb")).entryList({QStringLiteral("*.sql")}, QDir::Files);
    std::sort(files.begin(), files.end());
    return files;
}

// The text before the first '-' read as a number: "003-tables.sql" gives 3. A name without a
// number gives 0, and migrate() then never runs it, since the version it compares with is at least
// 0.
int numberOf(const QString &file)
{
    return file.section(QLatin1Char('-'), 0, 0).toInt();
}

// With a host and a port: "db.school:5432". A host starting with '/' (a libpq socket folder) or no
// port shows the host alone. Without a host, the service's name, or "this computer" when none is
// named either.
QString where(const StorePlace &place)
{
    if (!place.host.isEmpty())
        return place.port > 0 && !place.host.startsWith(QLatin1Char('/'))
                   ? QStringLiteral("%1:%2").arg(place.host).arg(place.port)
                   : place.host;
    return place.service.isEmpty() ? QObject::tr("this computer") : QObject::tr("the service %1").arg(place.service);
}

QString userOf(const StorePlace &place)
{
    return place.user.isEmpty() ? QObject::tr("this board's user") : QObject::tr("the user %1").arg(place.user);
}

// 1 gives "1 report is waiting"; 1000 gives "1,000 reports are waiting", grouped by
// groupedCount().
QString counted(qint64 waiting)
{
    return waiting == 1 ? QObject::tr("1 report is waiting")
                        : QObject::tr("%1 reports are waiting").arg(groupedCount(waiting));
}

} // namespace

// The number of the last step in sorted order, which is the version a fully updated database
// records; 0 when the resources hold no steps.
int newestVersion()
{
    const QStringList files = stepFiles();
    return files.isEmpty() ? 0 : numberOf(files.last());
}

ReportStore::Source sourceOf(const StorePlace &place)
{
    ReportStore::Source source;
    source.driver = QStringLiteral("QPSQL");
    source.databaseName = place.database;
    source.host = place.host;
    // When only a service is named, the port is -1, so addConnection() sets none and the service's
    // own settings give it.
    source.port = place.host.isEmpty() && !place.service.isEmpty() ? -1 : place.port;
    source.user = place.user;
    // A server that has gone must be noticed in seconds, not in the
    // minutes TCP would wait: connecting gives up after 5 s, and a write
    // that no one acknowledges after 15.
    QStringList options{QStringLiteral("connect_timeout=5"), QStringLiteral("keepalives_idle=10"),
                        QStringLiteral("keepalives_interval=5"), QStringLiteral("keepalives_count=3"),
                        QStringLiteral("tcp_user_timeout=15000"), QStringLiteral("application_name=tillwise-board")};
    // "Required" checks who answers, not only that the line is encrypted:
    // the server's certificate against the school's root certificate and
    // its name against the host's.
    options.append(place.tls == StorePlace::Tls::Required ? QStringLiteral("sslmode=verify-full")
                                                          : QStringLiteral("sslmode=prefer"));
    // whatIsMissing() lets through only the characters service files use.
    if (!place.service.isEmpty())
        options.append(QStringLiteral("service=") + place.service);
    // QPSQL takes its libpq options as one text separated by ';'.
    source.connectOptions = options.join(QLatin1Char(';'));
    return source;
}

QSqlDatabase addConnection(const ReportStore::Source &source, const QString &connectionName)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(source.driver, connectionName);
    // Each is quoted by the driver; none is ever written into the options.
    database.setHostName(source.host);
    // Only a positive port is set; -1 leaves the driver's default.
    if (source.port > 0)
        database.setPort(source.port);
    database.setDatabaseName(source.databaseName);
    database.setUserName(source.user);
    database.setConnectOptions(source.connectOptions);
    return database;
}

// A closed database counts as lost. A handle that is not a libpq connection is never reported
// lost; otherwise libpq's own status decides, and anything but CONNECTION_OK is lost.
bool connectionLost(const QSqlDatabase &database)
{
    if (!database.isOpen())
        return true;
    const QVariant handle = database.driver()->handle();
    // The type name is checked before the cast, so the handle's data is read as a PGconn pointer
    // only when it holds one.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0)
        return false;
    PGconn *connection = *static_cast<PGconn *const *>(handle.data());
    return !connection || PQstatus(connection) != CONNECTION_OK;
}

// The connection check comes first, so a statement that failed because the server went away is
// Unreachable whatever code it carries. Otherwise the SQLSTATE decides: "42501" gives NotAllowed,
// "57P01" gives Unreachable, and a code not listed, such as "23505", gives Other.
StoreFault faultOf(const QSqlError &error, const QSqlDatabase &database)
{
    if (connectionLost(database) || error.type() == QSqlError::ConnectionError)
        return StoreFault::Unreachable;
    const QString code = error.nativeErrorCode();
    if (code == kNoRights)
        return StoreFault::NotAllowed;
    if (code == kDiskFull)
        return StoreFault::DiskFull;
    if (code == kReadOnlyTransaction)
        return StoreFault::ReadOnly;
    if (code == kSerialization || code == kDeadlock)
        return StoreFault::Busy;
    // Class 08: the connection failed; 57P: the server is shutting down or
    // starting.
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")))
        return StoreFault::Unreachable;
    return StoreFault::Other;
}

// Always sets *fault. Matches up to the service-file check give NotAllowed, settings or rights
// that someone must correct; the later ones give Unreachable, which passes by itself. The order
// matters: a refused password must not be read as a server that is down. Anything unrecognised
// falls to the last message.
QString connectProblem(const QSqlError &error, const StorePlace &place, StoreFault *fault)
{
    // libpq spreads its words over lines with a hint indented; the status
    // line reads them as one sentence.
    const QString words = error.databaseText().simplified();
    const QString later = QObject::tr("Reports that arrive wait in the board and are kept as soon as it can "
                                      "write them.");
    const auto says = [&words](const char *part) { return words.contains(QLatin1String(part), Qt::CaseInsensitive); };
    const QString settings = QObject::tr("Settings > Where Reports Are Kept");
    *fault = StoreFault::NotAllowed;
    if (says("password authentication failed"))
        return QObject::tr("The school's database on %1 refused the password of %2. The board takes the password "
                           "from this user's password file (~/.pgpass) or service file (pg_service.conf): ask the "
                           "school's IT to correct it there. ")
                   .arg(where(place), userOf(place))
               + later;
    if (says("no password supplied"))
        return QObject::tr("The school's database on %1 asks for the password of %2, and there is none for it in "
                           "this user's password file (~/.pgpass) or service file (pg_service.conf). Ask the "
                           "school's IT to set it up there; the board never stores a password itself. ")
                   .arg(where(place), userOf(place))
               + later;
    if (says("role") && says("does not exist"))
        return QObject::tr("The school's database on %1 has no user %2. Check the user in %3, or ask the school's "
                           "IT to make it with scripts/school-database.sh. ")
                   .arg(where(place), place.user, settings)
               + later;
    if (says("database") && says("does not exist"))
        return QObject::tr("The server on %1 has no database %2. Check the database's name in %3, or ask the "
                           "school's IT to make it with scripts/school-database.sh. ")
                   .arg(where(place), place.database, settings)
               + later;
    if (says("no pg_hba.conf entry") || says("permission denied"))
        return QObject::tr("The server on %1 does not let %2 connect from this computer (%3). Ask the school's IT "
                           "to allow it. ")
                   .arg(where(place), userOf(place), words)
               + later;
    if (says("certificate") || says("SSL") || says("ssl"))
        return QObject::tr("The school's database on %1 could not be checked as %3 requires: %2. Ask the school's IT "
                           "for the server's root certificate (~/.postgresql/root.crt), or check the host's name. ")
                   .arg(where(place), words, settings)
               + later;
    if (says("service file") || says("definition of service"))
        return QObject::tr("The service %1 is not in this user's service file (pg_service.conf): %2. Check the "
                           "service in %3. ")
                   .arg(place.service, words, settings)
               + later;
    *fault = StoreFault::Unreachable;
    if (says("could not translate host name"))
        return QObject::tr("The school's database server %1 cannot be found: no computer of that name is known. "
                           "Check the host in %2, and this computer's network. ")
                   .arg(place.host, settings)
               + later;
    if (says("starting up") || says("shutting down") || says("recovery"))
        return QObject::tr("The school's database on %1 is starting or stopping; the board connects again by "
                           "itself. ")
                   .arg(where(place))
               + later;
    // libpq's words when it gave any, otherwise Qt's text of the error, so the bracket is never
    // empty-handed.
    return QObject::tr("The school's database on %1 cannot be reached (%2). Check that the server is running and "
                       "that the host and port in %3 are right; the board tries again by itself. ")
               .arg(where(place), words.isEmpty() ? error.text() : words, settings)
           + later;
}

// With no fault and nothing waiting the text is empty, so the board has nothing to show. Busy and
// Other share the last message, which says the board tries again by itself.
QString waitingText(StoreFault fault, const StorePlace &place, qint64 waiting)
{
    const QString count = counted(waiting);
    switch (fault) {
    case StoreFault::None:
        return waiting == 0 ? QString() : QObject::tr("%1 to be kept in %2.").arg(count, place.describe());
    case StoreFault::Unreachable:
        return QObject::tr("The school's database cannot be reached; %1. They are kept as soon as it answers "
                           "again; nothing has been lost yet.")
            .arg(count);
    case StoreFault::NotAllowed:
        return QObject::tr("The school's database does not let %1 add reports; %2. Ask the school's IT to grant it "
                           "(scripts/school-database.sh does); nothing has been lost yet.")
            .arg(userOf(place), count);
    case StoreFault::DiskFull:
        return QObject::tr("The school's database server has no room left on its disk; %1. Tell the school's IT; "
                           "nothing has been lost yet.")
            .arg(count);
    case StoreFault::ReadOnly:
        return QObject::tr("The school's database takes no changes just now (it is read-only); %1. Tell the "
                           "school's IT; nothing has been lost yet.")
            .arg(count);
    case StoreFault::Busy:
    case StoreFault::Other:
        break;
    }
    return QObject::tr("The school's database did not take the reports just now; %1. The board tries again by "
                       "itself; nothing has been lost yet.")
        .arg(count);
}

// Only NotAllowed and Unreachable have messages of their own; every other fault gets the general
// one with the database's words.
QString writeProblem(StoreFault fault, const StorePlace &place, const QString &error)
{
    switch (fault) {
    case StoreFault::NotAllowed:
        return QObject::tr("The school's database does not let %1 do this (%2). Ask the school's IT; nothing was "
                           "changed.")
            .arg(userOf(place), error);
    case StoreFault::Unreachable:
        return QObject::tr("The school's database cannot be reached, so nothing was changed. Try again once it "
                           "answers.");
    default:
        break;
    }
    return QObject::tr("The school's database did not take the change (%1); nothing was changed. Try again.")
        .arg(error);
}

// Returns -1 with *error set when a query fails. It returns 0 when the table does not exist, since
// to_regclass gives NULL for it. Otherwise it returns the highest recorded version, and an empty
// table also reads as 0 because max() gives NULL.
int versionOf(const QSqlDatabase &database, QSqlError *error)
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT to_regclass('tillwise_schema') IS NOT NULL")) || !query.next()) {
        *error = query.lastError();
        return -1;
    }
    if (!query.value(0).toBool())
        return 0;
    if (!query.exec(QStringLiteral("SELECT max(version) FROM tillwise_schema")) || !query.next()) {
        *error = query.lastError();
        return -1;
    }
    return query.value(0).toInt();
}

// Whether the connected user may make tables in the public schema. A query that fails counts as
// no.
bool mayCreateTables(const QSqlDatabase &database)
{
    QSqlQuery query(database);
    return query.exec(QStringLiteral("SELECT has_schema_privilege('public', 'CREATE')")) && query.next()
           && query.value(0).toBool();
}

// Like mayCreateTables(), a failed query, for instance when the table is missing, counts as no.
bool mayAddReports(const QSqlDatabase &database)
{
    QSqlQuery query(database);
    return query.exec(QStringLiteral("SELECT has_table_privilege('reports', 'INSERT')")) && query.next()
           && query.value(0).toBool();
}

// Returns an invalid QSqlError on success. Every failure after BEGIN rolls back, so the database
// is left at the version it recorded and no step is half applied.
QSqlError migrate(QSqlDatabase &database)
{
    QSqlQuery query(database);
    const auto failed = [&query] {
        const QSqlError error = query.lastError();
        query.exec(QStringLiteral("ROLLBACK"));
        return error;
    };
    if (!query.exec(QStringLiteral("BEGIN")))
        return query.lastError();
    // Two boards started together on a new database: the second waits here
    // and then finds the tables made.
    if (!query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(1953066359, 1)")))
        return failed();
    QSqlError error;
    const int version = versionOf(database, &error);
    if (version < 0) {
        query.exec(QStringLiteral("ROLLBACK"));
        return error;
    }
    // Only steps above the kept version run, in name order: with version 2 and steps 001, 002 and
    // 003, only 003 runs.
    for (const QString &file : stepFiles()) {
        if (numberOf(file) <= version)
            continue;
        QFile step(QStringLiteral(":/schooldb/") + file);
        if (!step.open(QIODevice::ReadOnly)) {
            query.exec(QStringLiteral("ROLLBACK"));
            return QSqlError(QString(), QObject::tr("The board's own step %1 cannot be read.").arg(file),
                             QSqlError::UnknownError);
        }
        // A file of plain statements, sent as one: no parameters.
        if (!query.exec(QString::fromUtf8(step.readAll())))
            return failed();
    }
    if (!query.exec(QStringLiteral("COMMIT")))
        return failed();
    return {};
}

// A fixed name, so every board computes the same channel.
QString channel()
{
    return QStringLiteral("tillwise_changes");
}

// changeNote("b7", true) gives "setup b7"; the first word says what changed and the rest is the
// sender's mark.
QString changeNote(const QString &mark, bool setup)
{
    return (setup ? QStringLiteral("setup ") : QStringLiteral("reports ")) + mark;
}

// Always sets *setup from the first word. It returns false only when the note carries ownMark:
// "reports b7" with ownMark "b7" gives false, and with ownMark "c2" it gives true. An empty
// ownMark, or a note with no space, counts as from elsewhere.
bool fromElsewhere(const QString &note, const QString &ownMark, bool *setup)
{
    const qsizetype space = note.indexOf(QLatin1Char(' '));
    *setup = note.left(space) == QLatin1String("setup");
    return ownMark.isEmpty() || space < 0 || note.mid(space + 1) != ownMark;
}

} // namespace schooldb
