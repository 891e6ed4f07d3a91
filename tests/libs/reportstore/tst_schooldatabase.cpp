// The school database that scripts/school-database.sh sets up, on a private
// PostgreSQL server: what the boards' roles may and may not do in it, seen
// through Qt SQL's PostgreSQL driver as a board sees it, with passwords from
// a libpq password file as a teacher's computer gives them.

#include "privatepostgres.h"
#include "skipping.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The first run names only the reader, so these board and owner names are the ones the script uses
// when none is given.
const QString kBoard = QStringLiteral("tillwise_board");
const QString kReader = QStringLiteral("tillwise_reader");
const QString kOwner = QStringLiteral("tillwise_owner");
// Holds a colon and a backslash, the two characters the libpq password file format escapes, so
// writing them there is tested too.
const QString kBoardPassword = QStringLiteral("chalk:and\\slate");
const QString kReaderPassword = QStringLiteral("read-only-please");
const QString kOwnerPassword = QStringLiteral("the-owner-never-logs-in");

// The SQLSTATE of "permission denied" and its kin.
const QString kInsufficientPrivilege = QStringLiteral("42501");

// Builds an insert of one full report with fixed fields apart from the pupil and score. %1 appears
// twice, in name and report_text, so with a score of 9 the text field reads the name followed by
// "9/10".
QString reportInsert(const QString &pupil, int score)
{
    return QStringLiteral("INSERT INTO reports (received_ms, computer, program_id, name, version, score, out_of, "
                          "practice, drill, date, time, report_text) VALUES (1767258000000, 'desk-3', 'tillwise', "
                          "'%1', '2.2', %2, 10, 'no', 'Count coins', '2026-01-01', '09:00', '%1 %2/10')")
        .arg(pupil)
        .arg(score);
}

// Returns an empty string when the file cannot be opened; callers check for that with isEmpty.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A board's connection, with the password the teacher's password file
// holds; removed when it goes.
class Login
{
public:
    // Each Login takes a new connection name from the shared counter, so Qt's list of named
    // connections never sees the same name twice. PGPASSFILE is set before the connection opens,
    // so libpq reads the file just written. Whether the open worked is not checked here; callers
    // ask isOpen.
    Login(PrivatePostgres &server, const QString &role, const QString &password,
          const QString &database = QStringLiteral("tillwise"))
        : m_name(QStringLiteral("login-%1").arg(++s_count))
    {
        qputenv("PGPASSFILE", server.writePasswordFile(role, password).toLocal8Bit());
        m_db = server.addConnection(m_name, role, database);
        m_db.open();
    }
    ~Login()
    {
        // The handle is dropped before removeDatabase. Qt keeps a connection, and warns, while a
        // QSqlDatabase still refers to it.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Login(const Login &) = delete;
    Login &operator=(const Login &) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    // Read only when isOpen is false; it explains why the server turned the login away.
    QSqlError openError() const { return m_db.lastError(); }
    // The statement's error; not valid when it ran.
    QSqlError run(const QString &statement)
    {
        QSqlQuery query(m_db);
        // Returns a default QSqlError, whose isValid is false, when the statement succeeds.
        if (query.exec(statement))
            return {};
        return query.lastError();
    }

private:
    // Shared by every Login in the process and incremented before use, so the first connection is
    // named login-1.
    static inline int s_count = 0;
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace

class SchoolDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rolesMayDoOnlyTheirPart_data();
    void rolesMayDoOnlyTheirPart();
    void passwordsDecideWhoGetsIn_data();
    void passwordsDecideWhoGetsIn();
    void newRolesHaveNoPasswordAndNoPowers();
    void runningAgainChangesNothing();
    void anAdministratorWhoIsNoSuperuserSetsItUp();
    void upgradesAnOlderDatabaseAndKeepsItsReports();
    void aFileThatFailsLeavesNothingOfItself();
    void refusesNamesThatAreNotPlain_data();
    void refusesNamesThatAreNotPlain();
    void reportsOutliveACrashOfTheServer();

private:
    QString reportsSummary(const QString &database = QStringLiteral("tillwise"));
    QStringList snapshot(const QString &database);

    PrivatePostgres m_server;
    // Kept from initTestCase, so a later test can check what the script printed for the second
    // school.
    PrivatePostgres::ScriptRun m_otherSchoolRun;
};

void SchoolDatabaseTest::initTestCase()
{
    // Where no private server can be made, the test is skipped, or failed under CI, instead of
    // being run.
    if (!m_server.available()) {
        qWarning("%s", qPrintable(m_server.unavailableReason()));
        TILLWISE_SKIP_OR_FAIL_UNDER_CI("no private PostgreSQL server can be made here (see the warning above)");
    }
    QElapsedTimer started;
    started.start();
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // The time taken is logged for information only; no test depends on it.
    qInfo("the private server started in %lld ms", started.elapsed());

    // The first run names only the reader. It must apply every schema file, up to and including
    // the third.
    const PrivatePostgres::ScriptRun run = m_server.runSchoolDatabaseScript({QStringLiteral("--reader-role"), kReader});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(run.output.contains(QLatin1String("Applying 003-class-records.sql")), qPrintable(run.output));
    // A second school on the same server, with its own board.
    m_otherSchoolRun = m_server.runSchoolDatabaseScript(
        {QStringLiteral("--database"), QStringLiteral("other_school"), QStringLiteral("--board-role"),
         QStringLiteral("other_board")});
    QVERIFY2(m_otherSchoolRun.exitCode == 0, qPrintable(m_otherSchoolRun.errors));

    // What the IT person does afterwards (\password sends the same), and a
    // superuser of the school's own for the names test.
    QVERIFY2(m_server.sql(QStringLiteral("ALTER ROLE %1 PASSWORD '%2'; ALTER ROLE %3 PASSWORD '%4';"
                                         "ALTER ROLE %5 PASSWORD '%6'; CREATE ROLE caretaker SUPERUSER NOLOGIN")
                              .arg(kBoard, QString(kBoardPassword).replace(QLatin1Char('\''), QLatin1String("''")),
                                   kReader, kReaderPassword, kOwner, kOwnerPassword)),
             qPrintable(m_server.errorString()));

    // Seeds two reports and two class-list rows through the board itself. Later before-and-after
    // comparisons then have data that could be lost.
    Login board(m_server, kBoard, kBoardPassword);
    QVERIFY2(board.isOpen(), qPrintable(board.openError().text()));
    for (const QString &statement : {reportInsert(QStringLiteral("Ava Jones"), 9),
                                     reportInsert(QStringLiteral("Ben Okafor"), 6),
                                     QStringLiteral("INSERT INTO class_pupils VALUES ('tillwise', 'Ava Jones', 1), "
                                                    "('tillwise', 'Ben Okafor', 2)")}) {
        const QSqlError error = board.run(statement);
        // Any failure here means the board cannot do its basic job, so the whole fixture stops.
        QVERIFY2(!error.isValid(), qPrintable(error.text()));
    }
}

// Sums the reports table into one line, such as "2 reports, 12 points". coalesce turns the sum
// over no rows into 0 instead of null.
QString SchoolDatabaseTest::reportsSummary(const QString &database)
{
    return m_server.value(
        QStringLiteral("SELECT count(*) || ' reports, ' || coalesce(sum(score), 0) || ' points' FROM reports"),
        database);
}

// Everything the script decides, on the whole server and in one database:
// roles, memberships, databases, rights, owners, columns, version and rows.
QStringList SchoolDatabaseTest::snapshot(const QString &database)
{
    // Sorts each access list before joining it, so two snapshots compare equal whatever order the
    // server keeps grants in.
    static const QString sortedAcl = QStringLiteral("(SELECT string_agg(a::text, ' ' ORDER BY a::text) FROM unnest(%1) a)");
    // Catalogues that cover the whole server are read from the postgres database, the rest from
    // the one given. rolpassword goes in through md5, so a changed password shows as a difference
    // without the stored value itself appearing.
    const QList<std::pair<QString, QString>> queries = {
        {QStringLiteral("postgres"),
         QStringLiteral("SELECT rolname, rolsuper, rolinherit, rolcreaterole, rolcreatedb, rolcanlogin, rolreplication, "
                        "rolbypassrls, rolconnlimit, md5(coalesce(rolpassword, '')) FROM pg_authid ORDER BY rolname")},
        {QStringLiteral("postgres"),
         QStringLiteral("SELECT roleid::regrole, member::regrole FROM pg_auth_members ORDER BY 1, 2")},
        {QStringLiteral("postgres"),
         QStringLiteral("SELECT datname, pg_get_userbyid(datdba), %1 FROM pg_database ORDER BY datname")
             .arg(sortedAcl.arg(QLatin1String("datacl")))},
        {database,
         QStringLiteral("SELECT nspname, pg_get_userbyid(nspowner), %1 FROM pg_namespace ORDER BY nspname")
             .arg(sortedAcl.arg(QLatin1String("nspacl")))},
        {database,
         QStringLiteral("SELECT relname, relkind, pg_get_userbyid(relowner), %1 FROM pg_class "
                        "WHERE relnamespace = 'public'::regnamespace ORDER BY relname")
             .arg(sortedAcl.arg(QLatin1String("relacl")))},
        {database,
         QStringLiteral("SELECT table_name, column_name, data_type, is_nullable FROM information_schema.columns "
                        "WHERE table_schema = 'public' ORDER BY table_name, ordinal_position")},
        {database, QStringLiteral("SELECT version FROM tillwise_schema")},
        {database, QStringLiteral("SELECT id, name, score, dup_key FROM reports ORDER BY id")},
        {database, QStringLiteral("SELECT program_id, name, position FROM class_pupils ORDER BY 1, 2")},
    };
    QStringList result;
    for (const auto &[db, query] : queries) {
        const QStringList rows = m_server.rows(query, db);
        // A failed query adds a marker line, so an error in either snapshot shows up as a
        // difference instead of as rows that are simply missing.
        if (m_server.lastSqlError().isValid())
            result << QStringLiteral("failed: ") + m_server.errorString();
        result << rows;
    }
    return result;
}

// Each row names a role, a statement and whether the role may run it. Refused rows must fail with
// permission denied and change nothing.
void SchoolDatabaseTest::rolesMayDoOnlyTheirPart_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");

    const auto allowed = [](const char *name, const QString &role, const QString &statement) {
        QTest::newRow(name) << role << statement << true;
    };
    const auto refused = [](const char *name, const QString &role, const QString &statement) {
        QTest::newRow(name) << role << statement << false;
    };
    // Allowed rows do change the shared database, and later rows and tests see the result. This
    // report stays, while the class-list, spelling and desk rows added further down are removed
    // again by later rows.
    allowed("the board adds a report", kBoard, reportInsert(QStringLiteral("Cai Lin"), 10));
    allowed("the board reads the reports", kBoard, QStringLiteral("SELECT name, score FROM reports"));
    allowed("the board reads the tables' version", kBoard, QStringLiteral("SELECT version FROM tillwise_schema"));
    refused("the board changes a report", kBoard, QStringLiteral("UPDATE reports SET score = out_of"));
    refused("the board deletes a report", kBoard, QStringLiteral("DELETE FROM reports WHERE name = 'Ben Okafor'"));
    refused("the board empties the reports", kBoard, QStringLiteral("TRUNCATE reports"));
    refused("the board drops the reports", kBoard, QStringLiteral("DROP TABLE reports"));
    refused("the board alters the reports", kBoard, QStringLiteral("ALTER TABLE reports ADD COLUMN remark TEXT"));
    refused("the board makes a table", kBoard, QStringLiteral("CREATE TABLE scratch (x INTEGER)"));
    refused("the board makes a schema", kBoard, QStringLiteral("CREATE SCHEMA scratch"));
    refused("the board changes the tables' version", kBoard, QStringLiteral("UPDATE tillwise_schema SET version = 99"));
    // The board is not a member of the owner role, so switching to it must also fail with SQLSTATE
    // 42501.
    refused("the board becomes the owner", kBoard, QStringLiteral("SET ROLE tillwise_owner"));
    allowed("the board adds to a class list", kBoard,
            QStringLiteral("INSERT INTO class_pupils VALUES ('tillwise', 'Dana Ruiz', 3)"));
    allowed("the board reorders a class list", kBoard,
            QStringLiteral("UPDATE class_pupils SET position = position + 10 WHERE name = 'Dana Ruiz'"));
    allowed("the board takes a pupil off a class list", kBoard,
            QStringLiteral("DELETE FROM class_pupils WHERE name = 'Dana Ruiz'"));
    allowed("the board merges two spellings", kBoard,
            QStringLiteral("INSERT INTO pupil_aliases VALUES ('tillwise', 'ava jones', 'Ava Jones')"));
    // This empties every spelling, including the one added by the row before.
    allowed("the board parts two spellings", kBoard, QStringLiteral("DELETE FROM pupil_aliases"));
    allowed("the board names a desk", kBoard,
            QStringLiteral("INSERT INTO desks VALUES ('desk-3', 'By the window') "
                           "ON CONFLICT (computer) DO UPDATE SET name = excluded.name"));
    allowed("the board names the desk again", kBoard,
            QStringLiteral("INSERT INTO desks VALUES ('desk-3', 'Front row') "
                           "ON CONFLICT (computer) DO UPDATE SET name = excluded.name"));
    allowed("the board forgets a desk's name", kBoard, QStringLiteral("DELETE FROM desks WHERE computer = 'desk-3'"));
    allowed("the reader reads the reports", kReader, QStringLiteral("SELECT name, score FROM reports"));
    allowed("the reader reads the class lists", kReader, QStringLiteral("SELECT * FROM class_pupils"));
    allowed("the reader reads the spellings", kReader, QStringLiteral("SELECT * FROM pupil_aliases"));
    allowed("the reader reads the desk names", kReader, QStringLiteral("SELECT * FROM desks"));
    allowed("the reader reads the tables' version", kReader, QStringLiteral("SELECT version FROM tillwise_schema"));
    refused("the reader adds a report", kReader, reportInsert(QStringLiteral("Eli Stone"), 7));
    refused("the reader deletes a report", kReader, QStringLiteral("DELETE FROM reports"));
    refused("the reader adds to a class list", kReader,
            QStringLiteral("INSERT INTO class_pupils VALUES ('tillwise', 'Eli Stone', 4)"));
    refused("the reader names a desk", kReader, QStringLiteral("INSERT INTO desks VALUES ('desk-4', 'Corner')"));
    refused("the reader makes a table", kReader, QStringLiteral("CREATE TABLE scratch (x INTEGER)"));
}

void SchoolDatabaseTest::rolesMayDoOnlyTheirPart()
{
    QFETCH(QString, role);
    QFETCH(QString, statement);
    QFETCH(bool, allowed);

    // Taken before logging in, through the server's own connection, so they show exactly what the
    // statement changed.
    const QString before = reportsSummary();
    const QStringList classListBefore = m_server.rows(QStringLiteral("SELECT * FROM class_pupils ORDER BY name"),
                                                      QStringLiteral("tillwise"));
    // Only the board and the reader appear in the rows, so every role other than the board gets
    // the reader's password.
    Login login(m_server, role, role == kBoard ? kBoardPassword : kReaderPassword);
    QVERIFY2(login.isOpen(), qPrintable(login.openError().text()));
    const QSqlError error = login.run(statement);
    if (allowed) {
        QVERIFY2(!error.isValid(), qPrintable(error.text()));
    } else {
        QVERIFY2(error.isValid(), "the statement ran");
        // A failure for any other reason, such as a syntax error, fails here; only SQLSTATE 42501
        // counts as a refusal.
        QCOMPARE(error.nativeErrorCode(), kInsufficientPrivilege);
        QCOMPARE(reportsSummary(), before);
        QCOMPARE(m_server.rows(QStringLiteral("SELECT * FROM class_pupils ORDER BY name"), QStringLiteral("tillwise")),
                 classListBefore);
        // to_regclass gives null for a table that does not exist, so this checks that no CREATE
        // TABLE scratch got through.
        QCOMPARE(m_server.value(QStringLiteral("SELECT to_regclass('scratch') IS NULL"), QStringLiteral("tillwise")),
                 QStringLiteral("true"));
    }
}

// Each row writes a password file for fileRole and then connects as role. When the two differ, the
// file has no line for the role that connects.
void SchoolDatabaseTest::passwordsDecideWhoGetsIn_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("fileRole");
    QTest::addColumn<QString>("filePassword");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("serverSays");

    const QString school = QStringLiteral("tillwise");
    QTest::newRow("the board with its password")
        << kBoard << kBoard << kBoardPassword << school << true << QString();
    QTest::newRow("the reader with its password")
        << kReader << kReader << kReaderPassword << school << true << QString();
    QTest::newRow("the board with a wrong password")
        << kBoard << kBoard << QStringLiteral("chalk-and-slate") << school << false
        << QStringLiteral("password authentication failed for user \"tillwise_board\"");
    QTest::newRow("the board with the reader's password")
        << kBoard << kBoard << kReaderPassword << school << false
        << QStringLiteral("password authentication failed for user \"tillwise_board\"");
    // The file holds only the reader's line, so libpq finds nothing for the board and sends no
    // password.
    QTest::newRow("the board with no line for it in the file")
        << kBoard << kReader << kReaderPassword << school << false << QStringLiteral("no password supplied");
    // The owner's password is right, but the role cannot log in, so the server turns it away for
    // that reason.
    QTest::newRow("the owner, with its password")
        << kOwner << kOwner << kOwnerPassword << school << false
        << QStringLiteral("role \"tillwise_owner\" is not permitted to log in");
    // An unknown role is refused with the same wording as a known role given a wrong password.
    QTest::newRow("a role the server does not know")
        << QStringLiteral("no_such_board") << QStringLiteral("no_such_board") << kBoardPassword << school << false
        << QStringLiteral("password authentication failed for user \"no_such_board\"");
    // The password is right, but the board has no right to connect to the other school's database.
    QTest::newRow("the board in another school's database")
        << kBoard << kBoard << kBoardPassword << QStringLiteral("other_school") << false
        << QStringLiteral("permission denied for database \"other_school\"");
}

void SchoolDatabaseTest::passwordsDecideWhoGetsIn()
{
    QFETCH(QString, role);
    QFETCH(QString, fileRole);
    QFETCH(QString, filePassword);
    QFETCH(QString, database);
    QFETCH(bool, opens);
    QFETCH(QString, serverSays);

    const QString passFile = m_server.writePasswordFile(fileRole, filePassword);
    QVERIFY(!passFile.isEmpty());
    // libpq passes over a file that others may read.
    const QFileDevice::Permissions othersMay = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(passFile) & othersMay, QFileDevice::Permissions());
    qputenv("PGPASSFILE", passFile.toLocal8Bit());
    // Each row can reuse this fixed name, because the connection is removed before any check.
    const QString name = QStringLiteral("password-check");
    {
        QSqlDatabase db = m_server.addConnection(name, role, database);
        const bool opened = db.open();
        const QString error = db.lastError().text();
        // The error text is copied and the connection removed before QVERIFY2. QVERIFY2 returns at
        // once on failure and would otherwise leave the connection registered for the next row.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        QVERIFY2(opened == opens, qPrintable(error));
        if (!opens)
            QVERIFY2(error.contains(serverSays), qPrintable(error));
    }
}

// Checks what the script leaves behind for a school it set up with a new board role and an owner
// that must not log in.
void SchoolDatabaseTest::newRolesHaveNoPasswordAndNoPowers()
{
    // other_board was made in initTestCase, and nobody has given it a password.
    QCOMPARE(m_server.rows(QStringLiteral("SELECT rolname, rolcanlogin, rolsuper, rolcreatedb, rolcreaterole, "
                                          "rolreplication, rolbypassrls, rolpassword IS NULL FROM pg_authid "
                                          "WHERE rolname IN ('other_board', 'tillwise_owner') ORDER BY rolname")),
             (QStringList{QStringLiteral("other_board|true|false|false|false|false|false|true"),
                          QStringLiteral("tillwise_owner|false|false|false|false|false|false|false")}));
    // The owner has a password only because initTestCase gave it one, to
    // show that it still cannot log in.

    // The IT person is told how to give it one and where the teachers put it.
    QVERIFY2(m_otherSchoolRun.output.contains(QLatin1String("\\password other_board")),
             qPrintable(m_otherSchoolRun.output));
    // The hint follows the libpq password file layout of host, port, database, user and password,
    // with the password left for the teacher to fill in.
    QVERIFY2(m_otherSchoolRun.output.contains(QLatin1String(":5432:other_school:other_board:<password>")),
             qPrintable(m_otherSchoolRun.output));

    // Every table of both schools belongs to the owner, which cannot log in.
    const QStringList tables{QStringLiteral("class_pupils|tillwise_owner"), QStringLiteral("desks|tillwise_owner"),
                             QStringLiteral("pupil_aliases|tillwise_owner"), QStringLiteral("reports|tillwise_owner"),
                             QStringLiteral("tillwise_schema|tillwise_owner")};
    const QString owners = QStringLiteral("SELECT tablename, tableowner FROM pg_tables WHERE schemaname = 'public' "
                                          "ORDER BY tablename");
    // Both schools, set up with different board roles, get the same tables with the same owner.
    QCOMPARE(m_server.rows(owners, QStringLiteral("tillwise")), tables);
    QCOMPARE(m_server.rows(owners, QStringLiteral("other_school")), tables);
    // The second school also reaches version 3, the version of the last of the three released
    // files.
    QCOMPARE(m_server.value(QStringLiteral("SELECT version FROM tillwise_schema"), QStringLiteral("other_school")),
             QStringLiteral("3"));
}

// Running the script again over a database it already set up must apply nothing and change
// nothing, passwords and rows included.
void SchoolDatabaseTest::runningAgainChangesNothing()
{
    const QStringList before = snapshot(QStringLiteral("tillwise"));
    // The version row is part of the snapshot, so this checks that the database stands at version
    // 3 before the rerun.
    QVERIFY(before.contains(QStringLiteral("3")));

    const PrivatePostgres::ScriptRun again = m_server.runSchoolDatabaseScript({QStringLiteral("--reader-role"), kReader});
    QVERIFY2(again.exitCode == 0, qPrintable(again.errors));
    // Any "Applying" line would mean a schema file was run a second time.
    QVERIFY2(!again.output.contains(QLatin1String("Applying")), qPrintable(again.output));
    QCOMPARE(snapshot(QStringLiteral("tillwise")), before);

    // The board's password is the one the IT person gave.
    Login board(m_server, kBoard, kBoardPassword);
    QVERIFY2(board.isOpen(), qPrintable(board.openError().text()));
}

// Runs the script as a role that can only make databases and roles, against a board role made
// beforehand with one power too many.
void SchoolDatabaseTest::anAdministratorWhoIsNoSuperuserSetsItUp()
{
    // A school whose IT person may make databases and roles, nothing more,
    // and whose board's role someone made before with a power too many.
    const QString itPassword = QStringLiteral("it-admin-password");
    // it_board is made with CREATEDB, so the test can see the script take that power away.
    QVERIFY2(m_server.sql(QStringLiteral("CREATE ROLE it_admin LOGIN CREATEDB CREATEROLE PASSWORD '%1';"
                                         "CREATE ROLE it_board LOGIN CREATEDB")
                              .arg(itPassword)),
             qPrintable(m_server.errorString()));
    QProcessEnvironment asItAdmin;
    // PGUSER and PGPASSFILE make libpq inside the script connect as it_admin instead of the test's
    // administrator.
    asItAdmin.insert(QStringLiteral("PGUSER"), QStringLiteral("it_admin"));
    asItAdmin.insert(QStringLiteral("PGPASSFILE"), m_server.writePasswordFile(QStringLiteral("it_admin"), itPassword));
    const QStringList arguments{QStringLiteral("--database"), QStringLiteral("it_school"), QStringLiteral("--owner-role"),
                                QStringLiteral("it_owner"), QStringLiteral("--board-role"), QStringLiteral("it_board")};

    const PrivatePostgres::ScriptRun first = m_server.runSchoolDatabaseScript(arguments, asItAdmin);
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    const QStringList before = snapshot(QStringLiteral("it_school"));
    // A second run as the same administrator must leave the database just as the first run did.
    const PrivatePostgres::ScriptRun again = m_server.runSchoolDatabaseScript(arguments, asItAdmin);
    QVERIFY2(again.exitCode == 0, qPrintable(again.errors));
    QCOMPARE(snapshot(QStringLiteral("it_school")), before);

    // it_board loses CREATEDB but keeps its login. it_owner can neither log in nor create
    // databases or roles.
    QCOMPARE(m_server.rows(QStringLiteral("SELECT rolname, rolcanlogin, rolcreatedb, rolcreaterole FROM pg_roles "
                                          "WHERE rolname IN ('it_board', 'it_owner') ORDER BY rolname")),
             (QStringList{QStringLiteral("it_board|true|false|false"), QStringLiteral("it_owner|false|false|false")}));
    QCOMPARE(m_server.value(QStringLiteral("SELECT string_agg(DISTINCT tableowner, ',') FROM pg_tables "
                                           "WHERE schemaname = 'public'"),
                            QStringLiteral("it_school")),
             QStringLiteral("it_owner"));
    // The board gets a password only now, as the IT person would give it after setup.
    QVERIFY2(m_server.sql(QStringLiteral("ALTER ROLE it_board PASSWORD 'it-board-password'")),
             qPrintable(m_server.errorString()));
    Login board(m_server, QStringLiteral("it_board"), QStringLiteral("it-board-password"), QStringLiteral("it_school"));
    QVERIFY2(board.isOpen(), qPrintable(board.openError().text()));
    QSqlError error = board.run(reportInsert(QStringLiteral("Gus Hale"), 5));
    QVERIFY2(!error.isValid(), qPrintable(error.text()));
    // Set up by an administrator who is not a superuser, the board may still add reports but not
    // delete them.
    error = board.run(QStringLiteral("DELETE FROM reports"));
    QCOMPARE(error.nativeErrorCode(), kInsufficientPrivilege);
}

// Builds a database at the first schema version, the way a board that may make tables would, then
// runs the script over it.
void SchoolDatabaseTest::upgradesAnOlderDatabaseAndKeepsItsReports()
{
    // A database of the first version whose tables a board made for itself,
    // as one whose user may make tables does.
    const QString first = readFile(QStringLiteral(TILLWISE_SCHEMA_DIR "/001-reports.sql"));
    // An empty result means the first schema file could not be read, so the test stops before
    // building on it.
    QVERIFY(!first.isEmpty());
    QVERIFY2(m_server.sql(QStringLiteral("CREATE DATABASE older OWNER tillwise_board")),
             qPrintable(m_server.errorString()));
    // Under SET ROLE the board owns every table the first file makes. reportInsert ends without
    // ';', so one is put between the two inserts.
    QVERIFY2(m_server.sql(QStringLiteral("SET ROLE tillwise_board;") + first + reportInsert(QStringLiteral("Ava Jones"), 4)
                              + QLatin1Char(';') + reportInsert(QStringLiteral("Ben Okafor"), 8),
                          QStringLiteral("older")),
             qPrintable(m_server.errorString()));
    const QString reportsBefore = m_server.rows(QStringLiteral("SELECT id, name, score, report_text FROM reports ORDER BY id"),
                                                QStringLiteral("older"))
                                      .join(QLatin1Char('\n'));
    // Scores of 4 and 8 make 12 points over 2 reports.
    QCOMPARE(reportsSummary(QStringLiteral("older")), QStringLiteral("2 reports, 12 points"));

    const PrivatePostgres::ScriptRun run = m_server.runSchoolDatabaseScript({QStringLiteral("--database"), QStringLiteral("older")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    // Version 1 is already there, so only the second and third files are applied.
    QVERIFY2(!run.output.contains(QLatin1String("Applying 001")), qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("Applying 002-duplicate-key.sql")), qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("Applying 003-class-records.sql")), qPrintable(run.output));

    QCOMPARE(m_server.value(QStringLiteral("SELECT version FROM tillwise_schema"), QStringLiteral("older")),
             QStringLiteral("3"));
    // Every existing report keeps its id, name, score and text through the upgrade.
    QCOMPARE(m_server.rows(QStringLiteral("SELECT id, name, score, report_text FROM reports ORDER BY id"),
                           QStringLiteral("older"))
                 .join(QLatin1Char('\n')),
             reportsBefore);
    // Tables the board owned now belong to the owner role, and the next check shows the database
    // does too.
    QCOMPARE(m_server.value(QStringLiteral("SELECT string_agg(DISTINCT tableowner, ',') FROM pg_tables "
                                           "WHERE schemaname = 'public'"),
                            QStringLiteral("older")),
             kOwner);
    QCOMPARE(m_server.value(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = 'older'")),
             kOwner);

    // The board that made the tables now only adds and reads.
    Login board(m_server, kBoard, kBoardPassword, QStringLiteral("older"));
    QVERIFY2(board.isOpen(), qPrintable(board.openError().text()));
    // Adding a report is still allowed after the upgrade.
    QSqlError error = board.run(reportInsert(QStringLiteral("Cai Lin"), 10));
    QVERIFY2(!error.isValid(), qPrintable(error.text()));
    error = board.run(QStringLiteral("DELETE FROM reports"));
    QCOMPARE(error.nativeErrorCode(), kInsufficientPrivilege);
    error = board.run(QStringLiteral("DROP TABLE reports"));
    QCOMPARE(error.nativeErrorCode(), kInsufficientPrivilege);
    // The added score of 10 gives 3 reports and 22 points, so the refused DELETE and DROP removed
    // nothing.
    QCOMPARE(reportsSummary(QStringLiteral("older")), QStringLiteral("3 reports, 22 points"));
}

// A schema file that fails must be undone as a whole, its new table and version change included,
// and the run must end with an error.
void SchoolDatabaseTest::aFileThatFailsLeavesNothingOfItself()
{
    // The released files and a fourth whose last statement fails on a
    // database that holds reports, after it has made a table and set the
    // version.
    QTemporaryDir files;
    QVERIFY(files.isValid());
    // Copies the released files into a temporary directory, so a fourth can be added without
    // touching the real one.
    const QStringList released = QDir(QStringLiteral(TILLWISE_SCHEMA_DIR)).entryList({QStringLiteral("*.sql")});
    // Exactly three released files are expected, so the fourth file follows version 3.
    QCOMPARE(released.size(), 3);
    for (const QString &name : released)
        QVERIFY(QFile::copy(QStringLiteral(TILLWISE_SCHEMA_DIR "/") + name, files.filePath(name)));
    QFile fourth(files.filePath(QStringLiteral("004-rooms.sql")));
    QVERIFY(fourth.open(QIODevice::WriteOnly));
    // The last statement fails, because reports already holds rows and the new column is NOT NULL
    // with no default.
    fourth.write("CREATE TABLE rooms (computer TEXT PRIMARY KEY, room TEXT NOT NULL);\n"
                 "UPDATE tillwise_schema SET version = 4;\n"
                 "ALTER TABLE reports ADD COLUMN room TEXT NOT NULL;\n");
    fourth.close();

    const QStringList before = snapshot(QStringLiteral("tillwise"));
    const PrivatePostgres::ScriptRun run = m_server.runSchoolDatabaseScript(
        {QStringLiteral("--reader-role"), kReader, QStringLiteral("--sql-dir"), files.path()});
    // A nonzero exit code is the only sign the run failed; the messages below say why.
    QVERIFY2(run.exitCode != 0, qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("Applying 004-rooms.sql")), qPrintable(run.output));
    QVERIFY2(run.errors.contains(QLatin1String("004-rooms.sql could not be applied")), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QLatin1String("contains null values")), qPrintable(run.errors));
    // The snapshot lists every table in the public schema and the version, so a leftover rooms
    // table or version 4 would show here.
    QCOMPARE(snapshot(QStringLiteral("tillwise")), before);
    QCOMPARE(m_server.value(QStringLiteral("SELECT to_regclass('rooms') IS NULL"), QStringLiteral("tillwise")),
             QStringLiteral("true"));
}

// Each row gives script arguments that must be refused, together with a piece of the message the
// script must print to its error output.
void SchoolDatabaseTest::refusesNamesThatAreNotPlain_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const auto row = [](const char *name, const QStringList &arguments, const char *message) {
        QTest::newRow(name) << arguments << QString::fromUtf8(message);
    };
    row("SQL in the board role", {QStringLiteral("--board-role"), QStringLiteral("x; DROP TABLE reports")},
        "is not a plain name");
    row("a quote in the database",
        {QStringLiteral("--database"), QStringLiteral("tillwise\"; DROP DATABASE tillwise; --")}, "is not a plain name");
    row("SQL in the reader role", {QStringLiteral("--reader-role"), QStringLiteral("r'); DROP ROLE tillwise_board; --")},
        "is not a plain name");
    row("capitals", {QStringLiteral("--reader-role"), QStringLiteral("HeadTeacher")}, "is not a plain name");
    row("a leading digit", {QStringLiteral("--board-role"), QStringLiteral("2nd_board")}, "is not a plain name");
    row("a dash", {QStringLiteral("--owner-role"), QStringLiteral("tillwise-owner")}, "is not a plain name");
    row("a letter beyond a to z", {QStringLiteral("--board-role"), QStringLiteral("board_\u00e9")}, "is not a plain name");
    row("an empty name", {QStringLiteral("--board-role"), QString()}, "is not a plain name");
    // 64 characters is one more than PostgreSQL's default limit of 63 for a name.
    row("a name too long", {QStringLiteral("--database"), QString(64, QLatin1Char('a'))}, "is not a plain name");
    // PostgreSQL keeps role names that start with pg_ for itself.
    row("a name PostgreSQL keeps", {QStringLiteral("--owner-role"), QStringLiteral("pg_owner")}, "starts with pg_");
    row("the board as the owner", {QStringLiteral("--board-role"), kOwner}, "must differ");
    row("the reader as the board", {QStringLiteral("--reader-role"), kBoard}, "must differ");
    row("the administrator as the board", {QStringLiteral("--board-role"), PrivatePostgres::adminRole()},
        "is the one running this script");
    // caretaker is the superuser made in initTestCase.
    row("a superuser as the reader", {QStringLiteral("--reader-role"), QStringLiteral("caretaker")}, "is a superuser");
    // The reader can log in, so it may not become the owner of the tables.
    row("a role that logs in as the owner",
        {QStringLiteral("--owner-role"), kReader, QStringLiteral("--board-role"), QStringLiteral("new_board")},
        "can log in, but the owner of the tables must not");
    row("an option it does not know", {QStringLiteral("--board"), QStringLiteral("new_board")}, "unknown option");
    row("an option without its value", {QStringLiteral("--board-role")}, "needs a value");
}

void SchoolDatabaseTest::refusesNamesThatAreNotPlain()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // No refused run may change anything, so the snapshot is compared again after each one.
    const QStringList before = snapshot(QStringLiteral("tillwise"));
    const PrivatePostgres::ScriptRun run = m_server.runSchoolDatabaseScript(arguments);
    // The exit code must be above zero.
    QVERIFY2(run.exitCode > 0, qPrintable(run.output));
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(snapshot(QStringLiteral("tillwise")), before);
}

// A report the board added must still be there after the server is killed and started again.
void SchoolDatabaseTest::reportsOutliveACrashOfTheServer()
{
    Login board(m_server, kBoard, kBoardPassword);
    QVERIFY2(board.isOpen(), qPrintable(board.openError().text()));
    QSqlError error = board.run(reportInsert(QStringLiteral("Finn Moss"), 7));
    QVERIFY2(!error.isValid(), qPrintable(error.text()));

    // The server is killed, not stopped cleanly, so the report must already be on disk when the
    // insert returns.
    QVERIFY2(m_server.kill(), qPrintable(m_server.errorString()));
    QVERIFY(!m_server.isRunning());
    // The old connection must now return an error, not a result, because its server is gone.
    QVERIFY2(board.run(QStringLiteral("SELECT 1")).isValid(), "a query ran on a server that is gone");

    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    Login again(m_server, kBoard, kBoardPassword);
    QVERIFY2(again.isOpen(), qPrintable(again.openError().text()));
    // Exactly one such row exists, so the report was neither lost nor written twice.
    QCOMPARE(m_server.value(QStringLiteral("SELECT count(*) FROM reports WHERE name = 'Finn Moss'"),
                            QStringLiteral("tillwise")),
             QStringLiteral("1"));
    // A normal restart must also succeed after the crash, and it leaves the server running.
    QVERIFY2(m_server.restart(), qPrintable(m_server.errorString()));
    QVERIFY(m_server.isRunning());
}

QTEST_GUILESS_MAIN(SchoolDatabaseTest)
#include "tst_schooldatabase.moc"
