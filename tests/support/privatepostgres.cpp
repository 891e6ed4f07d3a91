/*
 * Runs a throwaway PostgreSQL server for one test. The constructor finds the server's programs,
 * checks for psql, Qt's driver and, as root, setpriv, and makes a temporary folder that holds the
 * data directory, the socket, the log and the password files; a missing piece leaves a reason and
 * no folder. start() runs initdb once through runServerTool, rewrites pg_hba.conf, starts the
 * server with pg_ctl and launches a detached watcher that cleans up if the test process dies.
 * Whether the server runs is read from postmaster.pid and /proc, not kept in a member, so stop(),
 * kill() and isRunning() see the server however it ended.
 */
#include "privatepostgres.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QThread>
#include <QVersionNumber>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The user nobody: PostgreSQL will not run as root.
constexpr uid_t kNobody = 65534;
// Caps each server tool run, and also each of the school-database script's waits to start and to
// finish.
constexpr int kToolTimeoutMs = 90000;

// A folder counts as the server's bin directory only if it holds all of these.
const QString kServerTools[] = {QStringLiteral("initdb"), QStringLiteral("pg_ctl"), QStringLiteral("postgres")};

bool hasServerTools(const QString &dir)
{
    // Checks "<dir>/initdb", "<dir>/pg_ctl" and "<dir>/postgres", each of which must be an
    // executable file.
    return std::all_of(std::begin(kServerTools), std::end(kServerTools),
                       [&](const QString &tool) { return QFileInfo(dir + QLatin1Char('/') + tool).isExecutable(); });
}

// The server's programs: where TILLWISE_POSTGRES_BINDIR says, else Debian's
// newest /usr/lib/postgresql/<version>/bin, else beside an initdb on the PATH.
QString findBinDir()
{
    const QString chosen = qEnvironmentVariable("TILLWISE_POSTGRES_BINDIR");
    // A set but incomplete folder gives an empty result instead of falling back, so a wrong
    // setting shows up as unavailable.
    if (!chosen.isEmpty())
        return hasServerTools(chosen) ? chosen : QString();
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compares version numbers, not text: "9.6" and "15" sort as 15 first, where a plain string
    // comparison would put "9.6" first.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString &version : versions) {
        const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        if (hasServerTools(dir))
            return dir;
    }
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    if (!initdb.isEmpty()) {
        // canonicalFilePath follows symlinks, so an initdb on the PATH that links into the real
        // bin folder leads to the folder where pg_ctl and postgres also sit.
        const QString dir = QFileInfo(QFileInfo(initdb).canonicalFilePath()).absolutePath();
        if (hasServerTools(dir))
            return dir;
    }
    return {};
}

// Whether the user nobody can pass through every folder down to this one.
bool everyoneCanReach(const QString &path)
{
    QDir dir(QFileInfo(path).canonicalFilePath());
    // A path that does not exist has no canonical form and gives an empty path.
    if (dir.path().isEmpty())
        return false;
    for (;;) {
        // ExeOther is the search right for others, which each folder on the way must grant. The
        // loop climbs from "/tmp/x" to "/tmp" to "/", where isRoot() ends it.
        if (!QFileInfo(dir.path()).permissions().testFlag(QFileDevice::ExeOther))
            return false;
        if (dir.isRoot())
            return true;
        dir.setPath(QFileInfo(dir.path()).absolutePath());
    }
}

// The environment of the server's programs and the script: nothing of the
// caller's own PostgreSQL settings (PGHOST, PGDATA, ...) may steer them.
QProcessEnvironment cleanEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The keys are copied first, since variables are removed while walking them. The caller's own
    // PG variables come back in runSchoolDatabaseScript through its environment argument.
    const QStringList keys = environment.keys();
    for (const QString &key : keys) {
        if (key.startsWith(QLatin1String("PG")))
            environment.remove(key);
    }
    return environment;
}

// A process's state letter from /proc (R, S, Z, ...), or 0 when it is gone;
// its process group in *group.
char processState(qint64 pid, qint64 *group = nullptr)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No stat file means the process is gone, so the state is 0.
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // "pid (name) state ppid pgrp ...": the name may hold anything but ends
    // at the last parenthesis.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    // Skipping ") " leaves the state as field 0 and the process group as field 2: "42 (post gres)
    // S 1 42 ..." gives "S" and 42.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields[0].isEmpty())
        return 0;
    if (group)
        *group = fields[2].toLongLong();
    return fields[0].at(0);
}

bool processLives(qint64 pid)
{
    const char state = processState(pid);
    // A zombie (Z) or dead (X) process has exited, even though its /proc entry is still there.
    return state != 0 && state != 'Z' && state != 'X';
}

// Whether any living process is in the group (a zombie is not).
bool groupLives(qint64 group)
{
    // Scans every numeric /proc entry; names such as "self" fail toLongLong and are skipped.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        qint64 processGroup = 0;
        const char state = processState(pid, &processGroup);
        // Callers pass the postmaster's pid as the group, since the postmaster leads its own
        // group.
        if (processGroup == group && state != 0 && state != 'Z' && state != 'X')
            return true;
    }
    return false;
}

// A field of a libpq password file, with its : and \ escaped.
QString passFileField(QString text)
{
    // Backslashes are escaped before colons, or the backslash added before each ':' would be
    // doubled: "a:b\c" becomes "a\:b\\c".
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char(':'), QLatin1String("\\:"));
    return text;
}

QString lastLines(const QString &text, int count)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString PrivatePostgres::adminRole()
{
    return QStringLiteral("tillwise");
}

// The server runs as nobody only when the effective user is root.
PrivatePostgres::PrivatePostgres(int port)
    : m_port(port)
    , m_asNobody(geteuid() == 0)
{
    // Each check stops at the first missing piece with m_reason set. m_folder stays null, so
    // socketDir() is empty.
    m_binDir = findBinDir();
    if (m_binDir.isEmpty()) {
        m_reason = QStringLiteral("the PostgreSQL server's programs (initdb, pg_ctl, postgres) are not installed "
                                  "(Debian: postgresql-15)");
        return;
    }
    // psql may sit beside the server's programs or on the PATH; the script finds the former
    // because runSchoolDatabaseScript adds m_binDir to its PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("psql"), {m_binDir}).isEmpty()
        && QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty()) {
        m_reason = QStringLiteral("psql is not installed (Debian: postgresql-client)");
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        m_reason = QStringLiteral("Qt SQL's PostgreSQL driver is not installed (Debian: libqt6sql6-psql)");
        return;
    }
    if (m_asNobody && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        m_reason = QStringLiteral("setpriv is not installed (Debian: util-linux), and PostgreSQL will not run as root");
        return;
    }
    // The socket's path must stay short (about 100 bytes at most), and as
    // root the folder must be reachable by nobody, who runs the server.
    QString base = QDir::tempPath();
    // A long temporary path falls back to /tmp, leaving room for
    // "tillwise-pg-XXXXXX/.s.PGSQL.<port>" within the socket path limit.
    if (base.size() > 60 || (m_asNobody && !everyoneCanReach(base)))
        base = QStringLiteral("/tmp");
    m_folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tillwise-pg-XXXXXX"));
    if (!m_folder->isValid()) {
        // The folder is dropped on failure, so socketDir() returns empty from then on.
        m_reason = QStringLiteral("cannot make a temporary folder in %1: %2").arg(base, m_folder->errorString());
        m_folder.reset();
        return;
    }
    // Owned by nobody, who makes the data folder and the socket in it; kept
    // closed to everyone else (root reaches it all the same), since the
    // administrator connects without a password.
    if (m_asNobody && ::chown(QFile::encodeName(m_folder->path()).constData(), kNobody, kNobody) != 0) {
        // A non-empty m_reason makes available() false, so start() refuses to run.
        m_reason = QStringLiteral("cannot give the server's folder to the user nobody: %1")
                       .arg(QString::fromLocal8Bit(strerror(errno)));
        m_folder.reset();
    }
}

PrivatePostgres::~PrivatePostgres()
{
    // If stop() fails, kill() follows. The QTemporaryDir is then destroyed and removes the folder,
    // data and log included.
    if (isRunning() && !stop())
        kill();
}

bool PrivatePostgres::available() const
{
    return m_reason.isEmpty();
}

QString PrivatePostgres::unavailableReason() const
{
    return m_reason;
}

QString PrivatePostgres::socketDir() const
{
    return m_folder ? m_folder->path() : QString();
}

int PrivatePostgres::port() const
{
    return m_port;
}

QString PrivatePostgres::dataDir() const
{
    return socketDir() + QStringLiteral("/data");
}

QString PrivatePostgres::errorString() const
{
    return m_error;
}

QString PrivatePostgres::serverLog() const
{
    QFile log(socketDir() + QStringLiteral("/log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll());
}

// Always returns false, so callers can write `return fail(...)`. Only with withLog are the last 20
// lines of the server's log added.
bool PrivatePostgres::fail(const QString &message, bool withLog)
{
    m_error = message;
    if (withLog) {
        const QString log = lastLines(serverLog().trimmed(), 20);
        if (!log.isEmpty())
            m_error += QStringLiteral("\nThe server's log ends:\n") + log;
    }
    return false;
}

PrivatePostgres::Tool PrivatePostgres::runServerTool(const QString &tool, const QStringList &arguments,
                                                     int timeoutMs) const
{
    QProcess process;
    // Runs in the server's folder, which nobody can reach, and without the caller's PG variables.
    process.setProcessEnvironment(cleanEnvironment());
    process.setWorkingDirectory(socketDir());
    // Merged channels put both standard output and standard error into the output text used for
    // error messages.
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = m_binDir + QLatin1Char('/') + tool;
    // setpriv sets the real and effective user and group to nobody and drops extra groups before
    // running the program.
    if (m_asNobody) {
        process.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                                  QStringLiteral("--clear-groups"), program}
                          + arguments);
    } else {
        process.start(program, arguments);
    }
    Tool result;
    // A failure to start leaves finished false and exitCode -1, with Qt's error text as the
    // output.
    if (!process.waitForStarted(timeoutMs)) {
        result.output = process.errorString();
        return result;
    }
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished)
        process.kill();
    // After a timeout and kill, this is whatever output the tool had written so far.
    result.output = QString::fromLocal8Bit(process.readAll());
    // A crash and a timeout both report finished false, so callers treat them as failures.
    if (result.finished && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    else
        result.finished = false;
    return result;
}

bool PrivatePostgres::initialize()
{
    // Makes the data folder in UTF-8 without locale, trusting every local user for now;
    // pg_hba.conf is rewritten right after.
    const Tool initdb = runServerTool(QStringLiteral("initdb"),
                                      {QStringLiteral("-D"), dataDir(), QStringLiteral("-A"), QStringLiteral("trust"),
                                       QStringLiteral("-U"), adminRole(), QStringLiteral("--no-sync"),
                                       QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-locale")},
                                      kToolTimeoutMs);
    if (!initdb.finished || initdb.exitCode != 0)
        return fail(QStringLiteral("initdb failed:\n") + initdb.output);
    // Only the administrator goes without a password, and only on the
    // socket: there is no TCP at all.
    QFile hba(dataDir() + QStringLiteral("/pg_hba.conf"));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write pg_hba.conf: ") + hba.errorString());
    // The administrator is trusted on the socket and every other role must use scram-sha-256. With
    // no host lines, no TCP connection is accepted.
    hba.write("# TYPE DATABASE USER METHOD\n"
              "local all " + adminRole().toUtf8() + " trust\n"
              "local all all scram-sha-256\n");
    hba.close();
    // Later start() calls skip initdb and start the same data again.
    m_initialized = true;
    return true;
}

bool PrivatePostgres::start()
{
    // Repeats the constructor's reason through fail() so that errorString() explains.
    if (!available())
        return fail(m_reason);
    // An already running server is left alone and counts as started.
    if (isRunning())
        return true;
    if (!m_initialized && !initialize())
        return false;
    // With port 5432 the socket is "<folder>/.s.PGSQL.5432". An empty listen_addresses turns TCP
    // off, and fsync=off skips flushing to disk.
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses= -c fsync=off").arg(socketDir()).arg(m_port);
    // -w waits up to 60 s (-t) for the server to take connections; the 90 s timeout covers the
    // whole pg_ctl run beyond that.
    const Tool pgCtl = runServerTool(QStringLiteral("pg_ctl"),
                                     {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"),
                                      socketDir() + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("-t"),
                                      QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
                                     kToolTimeoutMs);
    if (!pgCtl.finished || pgCtl.exitCode != 0)
        return fail(QStringLiteral("the server did not start:\n") + pgCtl.output, true);
    // Runs on every successful start, but the watcher is launched only once per object.
    watchForCrashedTest();
    return true;
}

bool PrivatePostgres::stop()
{
    // A server that is not running counts as stopped, so the destructor and restart() do not fail.
    if (!isRunning())
        return true;
    // In fast mode the server rolls back open transactions and closes connections, and pg_ctl
    // waits up to 60 s for it to exit.
    const Tool pgCtl = runServerTool(QStringLiteral("pg_ctl"),
                                     {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"),
                                      QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                                      QStringLiteral("stop")},
                                     kToolTimeoutMs);
    if (!pgCtl.finished || pgCtl.exitCode != 0)
        return fail(QStringLiteral("the server did not stop:\n") + pgCtl.output, true);
    return true;
}

bool PrivatePostgres::kill()
{
    const qint64 pid = postmasterPid();
    // A missing pid file or a dead postmaster both give "not running".
    if (pid <= 0 || !processLives(pid))
        return fail(QStringLiteral("the server is not running"));
    // pg_ctl starts the server in a session of its own, so its process group
    // holds the server and every process it forked.
    if (::kill(-pid, SIGKILL) != 0 && ::kill(pid, SIGKILL) != 0)
        return fail(QStringLiteral("cannot kill the server: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    const QDeadlineTimer deadline(10000);
    // Polls every 10 ms for up to 10 s until no living process is left in the group.
    while (groupLives(pid)) {
        if (deadline.hasExpired())
            return fail(QStringLiteral("the server's processes outlived SIGKILL"));
        QThread::msleep(10);
    }
    // Nobody may have reaped the killed server yet: a zombie still answers
    // to its process id, and the next server would take its lock files for
    // a living server's. Every process of it is dead, so they are stale.
    QFile::remove(dataDir() + QStringLiteral("/postmaster.pid"));
    QFile::remove(socketDir() + QStringLiteral("/.s.PGSQL.%1.lock").arg(m_port));
    return true;
}

bool PrivatePostgres::restart()
{
    // start() is not tried if stop() fails; it reuses the data, since m_initialized is already
    // set.
    return stop() && start();
}

qint64 PrivatePostgres::postmasterPid() const
{
    if (!m_folder)
        return 0;
    // The first line of postmaster.pid is the postmaster's pid; a missing folder or file gives 0.
    QFile pidFile(dataDir() + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    return pidFile.readLine().trimmed().toLongLong();
}

bool PrivatePostgres::isRunning() const
{
    const qint64 pid = postmasterPid();
    // The pid file can outlive a killed server, so liveness is checked in /proc as well.
    return pid > 0 && processLives(pid);
}

// A test that crashes never runs the destructor; a small watcher then kills
// the server it left and removes its folder, so that no server outlives its
// test.
void PrivatePostgres::watchForCrashedTest()
{
    // $1 is the test's pid and $2 the folder. The script waits until the test is gone, then exits
    // if the destructor already removed the folder. It kills only a pid whose name is postgres, so
    // an unrelated process that reused the pid is spared, and then deletes the folder.
    static const char script[] = R"sh(
while kill -0 "$1" 2>/dev/null; do sleep 1; done
[ -d "$2" ] || exit 0
pid="$(head -n 1 "$2/data/postmaster.pid" 2>/dev/null)"
if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = postgres ]; then
    kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null
fi
rm -rf "$2"
)sh";
    if (m_watched)
        return;
    QProcess watcher;
    watcher.setProgram(QStringLiteral("/bin/sh"));
    // "sh" fills $0, so the pid and the folder arrive as $1 and $2.
    watcher.setArguments({QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral("sh"),
                          QString::number(QCoreApplication::applicationPid()), socketDir()});
    // Every standard stream goes to the null device, so the detached shell holds none of the
    // test's streams.
    watcher.setStandardInputFile(QProcess::nullDevice());
    watcher.setStandardOutputFile(QProcess::nullDevice());
    watcher.setStandardErrorFile(QProcess::nullDevice());
    // Set only if the watcher started; a failed launch is tried again at the next start().
    m_watched = watcher.startDetached();
}

QSqlDatabase PrivatePostgres::addConnection(const QString &connectionName, const QString &role,
                                            const QString &database) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    // A host that is a folder path makes libpq use the Unix socket in that folder instead of TCP.
    db.setHostName(socketDir());
    db.setPort(m_port);
    db.setUserName(role);
    db.setDatabaseName(database);
    // A dead or hung server makes open() fail after 10 s instead of waiting on.
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    return db;
}

QStringList PrivatePostgres::rows(const QString &query, const QString &database)
{
    // The static counter, shared by all objects, gives every call a connection name of its own.
    static int connections = 0;
    const QString name = QStringLiteral("privatepostgres-admin-%1").arg(++connections);
    QStringList result;
    bool ok = false;
    {
        // The inner block destroys db and statement before removeDatabase(), which needs no copies
        // of the connection left alive.
        QSqlDatabase db = addConnection(name, adminRole(), database);
        if (!db.open()) {
            m_sqlError = db.lastError();
        } else {
            QSqlQuery statement(db);
            if (statement.exec(query)) {
                ok = true;
                // Clearing the error on success is what lets sql() judge the call by m_sqlError
                // alone.
                m_sqlError = QSqlError();
                while (statement.next()) {
                    QStringList columns;
                    // toString() turns NULL into an empty column, so a row (1, NULL, 'x') becomes
                    // "1||x".
                    for (int column = 0; column < statement.record().count(); ++column)
                        columns << statement.value(column).toString();
                    result << columns.join(QLatin1Char('|'));
                }
            } else {
                m_sqlError = statement.lastError();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        fail(QStringLiteral("as %1 in %2: %3 (SQLSTATE %4)")
                 .arg(adminRole(), database, m_sqlError.text(), m_sqlError.nativeErrorCode()));
    return result;
}

bool PrivatePostgres::sql(const QString &statements, const QString &database)
{
    rows(statements, database);
    return !m_sqlError.isValid();
}

QString PrivatePostgres::value(const QString &query, const QString &database)
{
    const QStringList result = rows(query, database);
    if (result.isEmpty())
        return {};
    // Takes the first row and cuts it at its first '|': "7|abc" gives "7".
    return result.first().section(QLatin1Char('|'), 0, 0);
}

QSqlError PrivatePostgres::lastSqlError() const
{
    return m_sqlError;
}

QString PrivatePostgres::writePasswordFile(const QString &role, const QString &password) const
{
    QString fileRole = role;
    // Any character that is not a letter, digit or underscore becomes '_', so "board-1" is written
    // to "pgpass-board_1".
    for (QChar &c : fileRole) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    const QString path = socketDir() + QStringLiteral("/pgpass-") + fileRole;
    QFile file(path);
    // libpq ignores a password file that others may read.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    // Setting the mode again also covers a file that already existed, because opening an existing
    // file keeps its old mode.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Writes the line as host:port:database:user:password, with the socket folder as the host to
    // match how addConnection connects and "*" for any database.
    const QString line = QStringList{passFileField(socketDir()), QString::number(m_port), QStringLiteral("*"),
                                     passFileField(role), passFileField(password)}
                             .join(QLatin1Char(':'));
    file.write(line.toUtf8() + '\n');
    return path;
}

PrivatePostgres::ScriptRun PrivatePostgres::runSchoolDatabaseScript(const QStringList &arguments,
                                                                    const QProcessEnvironment &environment) const
{
    ScriptRun run;
    // Starts from the cleaned environment and adds the admin connection. The caller's variables
    // are inserted last, so its PGUSER or PGPASSFILE override these.
    QProcessEnvironment scriptEnvironment = cleanEnvironment();
    scriptEnvironment.insert(QStringLiteral("PGHOST"), socketDir());
    scriptEnvironment.insert(QStringLiteral("PGPORT"), QString::number(m_port));
    scriptEnvironment.insert(QStringLiteral("PGUSER"), adminRole());
    // The server's own psql where the client's is not installed.
    scriptEnvironment.insert(QStringLiteral("PATH"),
                             scriptEnvironment.value(QStringLiteral("PATH")) + QLatin1Char(':') + m_binDir);
    scriptEnvironment.insert(environment);
    QProcess process;
    process.setProcessEnvironment(scriptEnvironment);
    process.start(QStringLiteral("bash"),
                  QStringList{QStringLiteral(TILLWISE_SOURCE_DIR "/scripts/school-database.sh")} + arguments);
    if (!process.waitForStarted(kToolTimeoutMs)) {
        run.errors = process.errorString();
        return run;
    }
    // After a timeout the script is killed and exitCode stays -1; after a crash it also stays -1.
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}
