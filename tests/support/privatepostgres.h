#pragma once

// A PostgreSQL server of a test's own, in a fresh temporary folder, reached
// only through a Unix socket in that folder (no TCP at all). Its superuser
// adminRole() connects without a password; every other role must give its
// password, so a test can check what a board does with a wrong one. Passwords
// reach libpq the way they reach a teacher's board: from a password file
// named by PGPASSFILE (see writePasswordFile()), never from settings.
//
// Where the server's programs or Qt's PostgreSQL driver are missing,
// available() is false and unavailableReason() says what to install; a test
// then calls TILLWISE_SKIP_OR_FAIL_UNDER_CI. As root, the server runs as the
// user nobody (PostgreSQL refuses to run as root).
//
//     PrivatePostgres server;
//     if (!server.available())
//         TILLWISE_SKIP_OR_FAIL_UNDER_CI("no PostgreSQL server to test with");
//     QVERIFY2(server.start(), qPrintable(server.errorString()));
//     QCOMPARE(server.runSchoolDatabaseScript().exitCode, 0);
//     qputenv("PGPASSFILE", server.writePasswordFile("tillwise_board", "secret").toLocal8Bit());

#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class PrivatePostgres
{
public:
    // The server's superuser; it connects by trust, without a password.
    static QString adminRole();

    // The server will listen on the socket for this port in socketDir().
    explicit PrivatePostgres(int port = 5432);
    // Stops the server (or kills it, if it will not stop) and removes its folder.
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres &) = delete;
    PrivatePostgres &operator=(const PrivatePostgres &) = delete;

    // Whether a server can be made here; if not, why not.
    bool available() const;
    QString unavailableReason() const;

    // The first start makes the server's data folder (initdb), about two
    // seconds; a later one starts the same data again. Each waits until the
    // server takes connections. False, with errorString(), on failure.
    bool start();
    // A clean, fast shutdown: open connections are closed by the server.
    bool stop();
    // A crash: the server and all its processes are killed at once
    // (SIGKILL), so connections break without a word; start() recovers it.
    bool kill();
    bool restart();
    bool isRunning() const;

    // What the last failed call went wrong with (with the server's log where
    // it helps).
    QString errorString() const;
    // Everything the server has logged.
    QString serverLog() const;

    // Where to connect: the host is the socket's folder.
    QString socketDir() const;
    int port() const;

    // Runs statements (several may be given, separated by ;) as the
    // administrator in the given database. False with lastSqlError() and
    // errorString() if any fails.
    bool sql(const QString &statements, const QString &database = QStringLiteral("postgres"));
    // The rows a query gives, as the administrator, each with its columns
    // joined by '|' (NULL as an empty column); empty with lastSqlError() on
    // failure.
    QStringList rows(const QString &query, const QString &database = QStringLiteral("postgres"));
    // The first column of the first row, or a null QString.
    QString value(const QString &query, const QString &database = QStringLiteral("postgres"));
    QSqlError lastSqlError() const;

    // Adds (does not open) a Qt SQL connection of the given name through the
    // PostgreSQL driver to this server as the given role, with no password
    // in it: libpq reads it from the file PGPASSFILE names when it opens.
    // The caller opens it and removes it (QSqlDatabase::removeDatabase).
    QSqlDatabase addConnection(const QString &connectionName, const QString &role,
                               const QString &database = QStringLiteral("tillwise")) const;

    // Writes a libpq password file (mode 0600) in the server's folder with
    // one line, for this server's socket and port, any database, the role
    // and its password; returns its path, for PGPASSFILE. A later call for
    // the same role writes the file again.
    QString writePasswordFile(const QString &role, const QString &password) const;

    struct ScriptRun
    {
        int exitCode = -1; // -1: it did not run or did not finish
        QString output;    // standard output
        QString errors;    // standard error
    };
    // Runs scripts/school-database.sh with the arguments, connected to this
    // server as the administrator (PGHOST, PGPORT, PGUSER). The variables in
    // environment are set on top, PGUSER and PGPASSFILE to run it as
    // another role, say.
    ScriptRun runSchoolDatabaseScript(const QStringList &arguments = {},
                                      const QProcessEnvironment &environment = {}) const;

private:
    struct Tool
    {
        bool finished = false;
        int exitCode = -1;
        QString output;
    };
    Tool runServerTool(const QString &tool, const QStringList &arguments, int timeoutMs) const;
    bool initialize();
    qint64 postmasterPid() const;
    void watchForCrashedTest();
    bool fail(const QString &message, bool withLog = false);
    QString dataDir() const;

    int m_port;
    QString m_binDir;
    QString m_reason;
    QString m_error;
    QSqlError m_sqlError;
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_initialized = false;
    bool m_asNobody = false;
    bool m_watched = false;
};
