// The school's database: the class boards of a school keep their reports in
// one PostgreSQL server, started here by the test itself (a Unix socket in a
// folder of its own, no TCP). Reports read the same as from a board's own
// file; a report two boards heard is kept once; the other boards hear of it;
// a server that goes away for a while loses nothing; a user's rights and
// password are named when they fall short; a board's file is copied in once
// however often it is added.
#include "ingest/boardingest.h"
#include "privatepostgres.h"
#include "report/reportdatagram.h"
#include "reportstore/reportstore.h"
#include "skipping.h"
#include "wireformat.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Tests that the class boards' shared PostgreSQL store behaves like a board's own SQLite file and
// copes with real trouble. initTestCase starts a private server once, runs the school's setup
// script, gives the board role its password and points PGPASSFILE at a password file for it.
// Before each test, init empties the tables, and afterwards cleanup restarts a killed server and
// rewrites the password file. Each test builds its StorePlace with school(), counts stored rows
// with kept(), and waits on an ingest's first connection through settled(). Test order does not
// matter, though roles and databases made by one test stay on the server.
const QDateTime kMonday(QDate(2026, 12, 14), QTime(9, 0));
const QString kBoardRole = QStringLiteral("tillwise_board");
const QString kBoardPassword = QStringLiteral("chalk and slate");

// Report number n of a flood: each a different round, so each is kept.
ScoreReport numbered(int n)
{
    // Worked example for n = 3725: pupil "Pupil 5" (3725 % 30), score 7 (3725 % 11), clock part
    // "10:02:05" (hour 9 + 3725 / 3600, minute 3725 / 60 % 60, second 3725 % 60). Every n gets its
    // own second, so no two rounds share a report text.
    return roundReport(QStringLiteral("Pupil %1").arg(n % 30), n % 11, QStringLiteral("adding coins"),
                       QStringLiteral("14 Dec 2026  %1:%2:%3")
                           .arg(9 + n / 3600, 2, 10, QLatin1Char('0'))
                           .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(n % 60, 2, 10, QLatin1Char('0')));
}

// Formats a count with US English thousands separators, e.g. 100000 becomes "100,000", for the
// timing message only.
QString grouped(qint64 number)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(number);
}

// Keeps the row order, so comparing its result also checks how the store sorted the rows.
QStringList namesOf(const QList<ReportStore::Stored> &rows)
{
    QStringList names;
    for (const ReportStore::Stored &row : rows)
        names.append(row.name);
    return names;
}

} // namespace

class SchoolStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportsReadAlikeFromTheFileAndTheSchool();
    void aReportTwoBoardsHeardIsKeptOnce();
    void anotherBoardsReportsAreHeardOfAtOnce();
    void everyReportSurvivesTheServerGoingAway_data();
    void everyReportSurvivesTheServerGoingAway();
    void rightsAndPasswordsAreNamed_data();
    void rightsAndPasswordsAreNamed();
    void aUserWithoutInsertLosesNothing();
    void aBoardFileIsAddedOnceHoweverOftenItIsAdded();

private:
    // Defaults to the board role on the setup script's database; the host is the server's socket
    // folder, so the connection never uses TCP.
    StorePlace school(const QString &user = kBoardRole, const QString &database = QStringLiteral("tillwise")) const;
    // Counts every row of the reports table straight through the administrator connection, not
    // through the store under test.
    qint64 kept(const QString &database = QStringLiteral("tillwise"));
    // Waits until the ingest has opened its place and says how.
    static BoardIngest::Keeping settled(BoardIngest &ingest);

    // Made in initTestCase and never reset, so init and cleanup can use it even when the whole run
    // was skipped.
    std::unique_ptr<PrivatePostgres> m_server;
    // Shared by every test for the SQLite files; each test uses its own file name inside it.
    QTemporaryDir m_folder;
};

void SchoolStoreTest::initTestCase()
{
    m_server = std::make_unique<PrivatePostgres>();
    // Without a server the case is skipped, or failed under CI, so the other tests never start
    // one.
    if (!m_server->available())
        TILLWISE_SKIP_OR_FAIL_UNDER_CI("no PostgreSQL server to test the school's database with");
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    const PrivatePostgres::ScriptRun made = m_server->runSchoolDatabaseScript();
    QVERIFY2(made.exitCode == 0, qPrintable(made.output + made.errors));
    // The role is made by the script without this password; the same password goes into the
    // password file below.
    QVERIFY2(m_server->sql(QStringLiteral("ALTER ROLE tillwise_board PASSWORD '%1'").arg(kBoardPassword)),
             qPrintable(m_server->errorString()));
    // The password reaches the board as it does in a school: from the
    // user's password file, never from the board's settings.
    qputenv("PGPASSFILE", m_server->writePasswordFile(kBoardRole, kBoardPassword).toLocal8Bit());
}

void SchoolStoreTest::init()
{
    // Only while the server runs: if initTestCase skipped, there is nothing to empty. RESTART
    // IDENTITY starts ids again at 1, so school ids line up with a fresh file's ids in
    // reportsReadAlikeFromTheFileAndTheSchool.
    if (m_server && m_server->isRunning())
        QVERIFY2(m_server->sql(QStringLiteral("TRUNCATE reports, class_pupils, pupil_aliases, desks RESTART IDENTITY"),
                               QStringLiteral("tillwise")),
                 qPrintable(m_server->errorString()));
}

void SchoolStoreTest::cleanup()
{
    // A test that killed the server and failed before restarting it would otherwise leave every
    // later test without a database.
    if (m_server && !m_server->isRunning())
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    // Tests that log in as other users point PGPASSFILE at their own file; this puts the board
    // role's password back.
    qputenv("PGPASSFILE", m_server->writePasswordFile(kBoardRole, kBoardPassword).toLocal8Bit());
}

StorePlace SchoolStoreTest::school(const QString &user, const QString &database) const
{
    StorePlace place;
    place.kind = StorePlace::Kind::SchoolDatabase;
    place.host = m_server->socketDir();
    place.port = m_server->port();
    place.database = database;
    place.user = user;
    return place;
}

qint64 SchoolStoreTest::kept(const QString &database)
{
    return m_server->value(QStringLiteral("SELECT count(*) FROM reports"), database).toLongLong();
}

// Polls every 20 ms for up to 15 s while the ingest is still checking. After that it returns
// whatever state it holds, so a still-checking ingest fails the caller's comparison, not this
// helper.
BoardIngest::Keeping SchoolStoreTest::settled(BoardIngest &ingest)
{
    QElapsedTimer clock;
    clock.start();
    while (ingest.keeping() == BoardIngest::Keeping::Checking && clock.elapsed() < 15000)
        QTest::qWait(20);
    return ingest.keeping();
}

void SchoolStoreTest::reportsReadAlikeFromTheFileAndTheSchool()
{
    // Seven rounds: names that sort by the language and by number, two
    // classrooms, two drills, three days.
    struct Round
    {
        const char *name;
        int score;
        const char *practice;
        const char *classroom;
        int day;
    };
    const Round rounds[] = {
        {"Zoë", 9, "adding coins", "ROOM4B", 0},       {"émile", 4, "adding coins", "ROOM4B", 1},
        {"Ben 10", 7, "counting change", "ROOM4B", 1}, {"ada", 10, "adding coins", "ROOM5A", 2},
        {"Ben 9", 3, "counting change", "ROOM5A", 2},  {"Émile Roy", 6, "adding coins", "ROOM5A", 2},
        {"Ben", 8, "adding coins", "ROOM4B", 2},
    };
    QList<ReportStore::Incoming> batch;
    int minute = 0;
    for (const Round &round : rounds) {
        // Round k (counting from 1) is k minutes into its day, and below its computer address ends
        // in k, so each round has its own time and computer.
        const QDateTime at = kMonday.addDays(round.day).addSecs(60 * ++minute);
        batch.append({roundReport(QString::fromUtf8(round.name), round.score, QString::fromLatin1(round.practice)),
                      QStringLiteral("10.0.0.%1").arg(minute), QString::fromLatin1(round.classroom), at});
    }
    ReportStore file(QStringLiteral("file"));
    // Both stores are filled from the same batch and set up the same way, so any difference in
    // what they read back is a difference between the two back ends.
    QCOMPARE(file.open(m_folder.filePath(QStringLiteral("board.sqlite"))), ReportStore::Opened::Kept);
    ReportStore school(QStringLiteral("school"));
    QCOMPARE(school.open(this->school()), ReportStore::Opened::Kept);
    QVERIFY(school.isSchool());
    for (ReportStore *store : {&file, &school}) {
        const AddResult added = store->add(batch);
        QVERIFY2(added.ok(), qPrintable(added.error));
        QCOMPARE(added.added, 7);
        // setAlias maps the short name EMILE to the pupil émile for ROOM4B only.
        QVERIFY(store->setClassList(QStringLiteral("ROOM4B"), {QStringLiteral("Zoë"), QStringLiteral("Ben")}).ok());
        QVERIFY(store->setAlias(QStringLiteral("ROOM4B"), QStringLiteral("EMILE"), QStringLiteral("émile")).ok());
        QVERIFY(store->setDeskName(QStringLiteral("10.0.0.1"), QStringLiteral("Desk 1")).ok());
        // The desk is named twice; only the second name, "Desk 4", must survive.
        QVERIFY(store->setDeskName(QStringLiteral("10.0.0.1"), QStringLiteral("Desk 4")).ok());
    }

    // What a teacher sees, stated here: names in the language's order with
    // numbers by value.
    const QStringList pupils{QStringLiteral("ada"),   QStringLiteral("Ben"),       QStringLiteral("Ben 9"),
                             QStringLiteral("Ben 10"), QStringLiteral("émile"),    QStringLiteral("Émile Roy"),
                             QStringLiteral("Zoë")};
    QCOMPARE(school.pupils(), pupils);
    QCOMPARE(school.classrooms(), (QStringList{QStringLiteral("ROOM4B"), QStringLiteral("ROOM5A")}));
    QCOMPARE(school.count(), 7);
    ReportStore::Filter room4b;
    room4b.programId = QStringLiteral("ROOM4B");
    // ROOM4B holds Zoë, émile, Ben 10 and Ben; the last day holds ada, Ben 9, Émile Roy and Ben,
    // four each.
    QCOMPARE(school.count(room4b), 4);
    ReportStore::Filter lastDay;
    lastDay.from = kMonday.date().addDays(2);
    QCOMPARE(school.count(lastDay), 4);
    ReportStore::Order byPupil{ReportStore::Column::Pupil, true};
    QCOMPARE(namesOf(school.listed({}, byPupil, 10)), pupils);
    // Three rows after skipping two: Ben 9, Ben 10 and émile, the same slice as pupils.mid(2, 3).
    QCOMPARE(namesOf(school.listed({}, byPupil, 3, 2)), pupils.mid(2, 3));
    // Best share first: 10, 9, 8, 7 of 10.
    QCOMPARE(namesOf(school.listed({}, {ReportStore::Column::Score, false}, 4)),
             (QStringList{QStringLiteral("ada"), QStringLiteral("Zoë"), QStringLiteral("Ben"), QStringLiteral("Ben 10")}));
    const ReportStore::ClassSetup setup = school.classSetup();
    QCOMPARE(setup.lists.value(QStringLiteral("ROOM4B")), (QStringList{QStringLiteral("Zoë"), QStringLiteral("Ben")}));
    QCOMPARE(setup.aliases.value(QStringLiteral("ROOM4B")).value(QStringLiteral("EMILE")), QStringLiteral("émile"));
    QCOMPARE(setup.desks.value(QStringLiteral("10.0.0.1")), QStringLiteral("Desk 4"));

    // And the rest alike on both, column by column, both ways.
    for (const ReportStore::Column column :
         {ReportStore::Column::Received, ReportStore::Column::Computer, ReportStore::Column::Pupil,
          ReportStore::Column::Drill, ReportStore::Column::Score, ReportStore::Column::Classroom}) {
        for (const bool ascending : {true, false}) {
            // Row ids, not names, so ties must break the same way on both stores to compare equal.
            const auto ids = [&](const ReportStore &store) {
                QList<qint64> list;
                for (const ReportStore::Stored &row : store.listed({}, {column, ascending}, 10))
                    list.append(row.id);
                return list;
            };
            QCOMPARE(ids(school), ids(file));
        }
    }
    QCOMPARE(school.drills(), file.drills());
    QCOMPARE(school.computers(), file.computers());
    // Every field of each summary row goes into one line, shares rounded to three places. The
    // lines are sorted so the two stores' row orders do not matter.
    const auto summary = [](const ReportStore &store) {
        QStringList lines;
        for (const ReportStore::PupilDrill &row : store.pupilSummary({}))
            lines.append(QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                             .arg(row.name, row.drill)
                             .arg(row.rounds)
                             .arg(row.perfectRounds)
                             .arg(row.bestScore)
                             .arg(row.lastScore)
                             .arg(row.lastOutOf)
                             .arg(row.earlierShare, 0, 'f', 3)
                             .arg(row.laterShare, 0, 'f', 3));
        lines.sort();
        return lines;
    };
    QCOMPARE(summary(school), summary(file));
    // Compares the first ten rows each store gives after 4, with no filter, as names.
    QCOMPARE(namesOf(school.after(4, {}, 10)), namesOf(file.after(4, {}, 10)));
}

void SchoolStoreTest::aReportTwoBoardsHeardIsKeptOnce()
{
    // Two boards in one room hear every datagram, each a few milliseconds
    // apart from the other.
    BoardIngest first(school());
    // Two ingests on one database, each with its own connection, race to store the same reports.
    BoardIngest second(school());
    QCOMPARE(settled(first), BoardIngest::Keeping::Kept);
    QCOMPARE(settled(second), BoardIngest::Keeping::Kept);
    constexpr int kReports = 1000;
    for (int n = 0; n < kReports; ++n) {
        const ScoreReport report = numbered(n);
        // Reports are 50 ms apart and the second board's copy arrives 3 to 9 ms later, so the
        // store must see a duplicate despite the slightly different time.
        const QDateTime at = kMonday.addMSecs(n * 50);
        const QString computer = QStringLiteral("10.0.1.%1").arg(n % 30 + 1);
        first.take(QStringLiteral("ROOM4B"), report, computer, at);
        second.take(QStringLiteral("ROOM4B"), report, computer, at.addMSecs(3 + n % 7));
        // Lets the event loop run after every hundred reports so both ingests can write while the
        // flood goes on.
        if (n % 100 == 99)
            QTest::qWait(20);
    }
    QTRY_COMPARE_WITH_TIMEOUT(first.waiting() + second.waiting(), 0, 30000);
    first.flush();
    second.flush();
    // Exactly one row per report: neither board's copy may add a second one.
    QCOMPARE(kept(), kReports);
}

void SchoolStoreTest::anotherBoardsReportsAreHeardOfAtOnce()
{
    BoardIngest board(school());
    QCOMPARE(settled(board), BoardIngest::Keeping::Kept);
    // The head teacher's board: it listens to no classroom and reads the
    // school's database.
    ReportStore headTeacher(QStringLiteral("head"));
    // Opens on the ingest's own source, a second connection to the same database, only for
    // reading.
    QVERIFY(headTeacher.openReader(board.source()));
    int reportsNoted = 0;
    int setupsNoted = 0;
    // The callback's flag tells setup changes (class lists, desk names) from new reports. Changes
    // marked with the watcher's own name are not reported to it, which the last part of this test
    // relies on.
    QVERIFY(headTeacher.watchChanges(this, QStringLiteral("head teacher's own"), [&](bool setup) {
        ++(setup ? setupsNoted : reportsNoted);
    }));
    QElapsedTimer sent;
    sent.start();
    board.take(QStringLiteral("ROOM4B"), roundReport(QStringLiteral("Ada"), 7), QStringLiteral("10.0.0.7"), kMonday);
    // One second bounds the delay; the time taken is printed for reading in the log.
    QTRY_VERIFY_WITH_TIMEOUT(reportsNoted > 0, 1000);
    qInfo("another board's report was noted after %lld ms", sent.elapsed());
    QCOMPARE(headTeacher.count(), 1);

    // A class list changed on one board reaches the others too.
    ReportStore classroom(QStringLiteral("classroom"));
    QVERIFY(classroom.openWriter(board.source()));
    // A mark other than the watcher's, so this change counts as news.
    classroom.setChangeMark(QStringLiteral("classroom"));
    QVERIFY(classroom.setClassList(QStringLiteral("ROOM4B"), {QStringLiteral("Ada")}).ok());
    QTRY_VERIFY_WITH_TIMEOUT(setupsNoted > 0, 1000);

    // Its own changes are not news to a board.
    const int before = setupsNoted;
    // Now the writer carries the watcher's own mark, so this change must not reach its callback.
    classroom.setChangeMark(QStringLiteral("head teacher's own"));
    QVERIFY(classroom.setDeskName(QStringLiteral("10.0.0.7"), QStringLiteral("Desk 7")).ok());
    // Nothing can be awaited here, so the test waits long enough for a notice to have come and
    // then checks none did.
    QTest::qWait(300);
    QCOMPARE(setupsNoted, before);
}

void SchoolStoreTest::everyReportSurvivesTheServerGoingAway_data()
{
    QTest::addColumn<int>("awayMs");
    // Longer than one attempt to connect again could hide.
    QTest::newRow("10 s") << 10'000;
    QTest::newRow("a minute") << 60'000;
}

void SchoolStoreTest::everyReportSurvivesTheServerGoingAway()
{
    QFETCH(int, awayMs);
    BoardIngest board(school());
    QCOMPARE(settled(board), BoardIngest::Keeping::Kept);
    // 2,000 reports at 200 a second; the server crashes 3 s in.
    constexpr int kReports = 2000;
    QElapsedTimer clock;
    clock.start();
    int sent = 0;
    bool crashed = false;
    bool restarted = false;
    qint64 crashedAt = 0;
    QString statusWhileAway;
    while (sent < kReports || !restarted) {
        // One report is due every 5 ms: 200 a second, so all 2,000 are sent after 10 s. The crash
        // at 3 s comes with about 600 sent.
        const int due = std::min<qint64>(kReports, clock.elapsed() / 5);
        for (; sent < due; ++sent)
            board.take(QStringLiteral("ROOM4B"), numbered(sent), QStringLiteral("10.0.2.%1").arg(sent % 30 + 1),
                       kMonday.addMSecs(qint64(sent) * 5));
        if (!crashed && clock.elapsed() >= 3000) {
            QVERIFY2(m_server->kill(), qPrintable(m_server->errorString()));
            crashed = true;
            crashedAt = clock.elapsed();
        }
        // The status is read once, at least 3 s after the crash, so the board has had time to
        // notice.
        if (crashed && !restarted && clock.elapsed() - crashedAt > 3000 && statusWhileAway.isEmpty()
            && board.statusText().contains(QStringLiteral("cannot be reached")))
            statusWhileAway = board.statusText();
        // In the "10 s" row the server returns at 13 s, while reports still stream; in the "a
        // minute" row all reports wait long after the last was sent.
        if (crashed && !restarted && clock.elapsed() - crashedAt >= awayMs) {
            QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
            restarted = true;
        }
        QTest::qWait(20);
    }
    // What the teacher read meanwhile: the cause and how many wait.
    static const QRegularExpression waiting(
        QStringLiteral("The school's database cannot be reached; ([0-9,]+) reports are waiting"));
    const QRegularExpressionMatch match = waiting.match(statusWhileAway);
    QVERIFY2(match.hasMatch(), qPrintable(statusWhileAway));
    // The waiting count is printed with thousands separators, so it is read back with the same US
    // English locale.
    QVERIFY(QLocale(QLocale::English, QLocale::UnitedStates).toInt(match.captured(1)) > 0);

    QTRY_VERIFY_WITH_TIMEOUT(board.keeping() == BoardIngest::Keeping::Kept && board.waiting() == 0, 30000);
    board.flush();
    QCOMPARE(kept(), kReports);
    // Equal to kReports only if no report was lost and none was stored twice after connecting
    // again.
    QCOMPARE(m_server->value(QStringLiteral("SELECT count(DISTINCT report_text) FROM reports"), QStringLiteral("tillwise"))
                 .toInt(),
             kReports);
    QVERIFY2(!board.statusText().contains(QStringLiteral("cannot be reached")), qPrintable(board.statusText()));
}

void SchoolStoreTest::rightsAndPasswordsAreNamed_data()
{
    QTest::addColumn<QString>("setUp");    // as the server's administrator
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password"); // in the user's password file
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("keeping");
    QTest::addColumn<QStringList>("said"); // what the status names
    QTest::addColumn<QString>("tablesAfter");

    // tablesAfter is the highest version in the schema table, or empty where that table is absent;
    // the "no such database" row skips the check.
    QTest::newRow("the board's user on the school's tables")
        << QString() << kBoardRole << kBoardPassword << QStringLiteral("tillwise") << int(BoardIngest::Keeping::Kept)
        << QStringList() << QStringLiteral("3");
    // The board role may connect to this bare database but not create tables, so it stays empty
    // and the status points at the setup script.
    QTest::newRow("the board's user on a database without tables")
        << QStringLiteral("CREATE DATABASE tillwise_bare; GRANT CONNECT ON DATABASE tillwise_bare TO tillwise_board")
        << kBoardRole << kBoardPassword << QStringLiteral("tillwise_bare") << int(BoardIngest::Keeping::Waiting)
        << QStringList{QStringLiteral("has no Tillwise tables yet"), QStringLiteral("tillwise_board may not make them"),
                       QStringLiteral("scripts/school-database.sh")}
        << QString();
    // The owner may create the tables itself, so the ingest makes them and ends up Kept.
    QTest::newRow("a school's single user, who owns the database")
        << QStringLiteral("CREATE ROLE tillwise_solo LOGIN PASSWORD 'solo'; CREATE DATABASE tillwise_solo OWNER "
                          "tillwise_solo")
        << QStringLiteral("tillwise_solo") << QStringLiteral("solo") << QStringLiteral("tillwise_solo")
        << int(BoardIngest::Keeping::Kept) << QStringList() << QStringLiteral("3");
    // The password file holds a different password from the one the role was given, so the server
    // refuses the login.
    QTest::newRow("a wrong password") << QString() << kBoardRole << QStringLiteral("not it")
                                      << QStringLiteral("tillwise") << int(BoardIngest::Keeping::Waiting)
                                      << QStringList{QStringLiteral("refused the password of the user tillwise_board"),
                                                     QStringLiteral("~/.pgpass")}
                                      << QStringLiteral("3");
    QTest::newRow("no such user") << QString() << QStringLiteral("tillwise_nobody") << QStringLiteral("x")
                                  << QStringLiteral("tillwise") << int(BoardIngest::Keeping::Waiting)
                                  << QStringList{QStringLiteral("tillwise_nobody")} << QStringLiteral("3");
    // No setup statement creates this database.
    QTest::newRow("no such database") << QString() << kBoardRole << kBoardPassword << QStringLiteral("tillwise_gone")
                                      << int(BoardIngest::Keeping::Waiting)
                                      << QStringList{QStringLiteral("no database tillwise_gone")} << QString();
}

void SchoolStoreTest::rightsAndPasswordsAreNamed()
{
    QFETCH(QString, setUp);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(int, keeping);
    QFETCH(QStringList, said);
    QFETCH(QString, tablesAfter);
    // Databases and roles made here stay on the server; each data row runs once, so no row makes
    // them twice.
    if (!setUp.isEmpty()) {
        // Each statement alone: CREATE DATABASE may not share one.
        for (const QString &statement : setUp.split(QStringLiteral("; ")))
            QVERIFY2(m_server->sql(statement), qPrintable(m_server->errorString()));
    }
    // The password file names only this row's user and password, so the wrong password row really
    // sends the wrong one.
    qputenv("PGPASSFILE", m_server->writePasswordFile(user, password).toLocal8Bit());
    BoardIngest board(school(user, database));
    QCOMPARE(int(settled(board)), keeping);
    for (const QString &words : said)
        QVERIFY2(board.statusText().contains(words), qPrintable(board.statusText()));
    // The tables are the script's to make, unless the user owns the place.
    if (database != QLatin1String("tillwise_gone"))
        QCOMPARE(m_server->value(QStringLiteral("SELECT CASE WHEN to_regclass('tillwise_schema') IS NULL THEN '' ELSE "
                                                "(SELECT max(version)::text FROM tillwise_schema) END"),
                                 database),
                 tablesAfter);
}

void SchoolStoreTest::aUserWithoutInsertLosesNothing()
{
    // The role may log in and read every table but may not insert, so reports can be shown but not
    // stored.
    QVERIFY(m_server->sql(QStringLiteral("CREATE ROLE tillwise_looker LOGIN PASSWORD 'look'")));
    QVERIFY(m_server->sql(QStringLiteral("GRANT CONNECT ON DATABASE tillwise TO tillwise_looker")));
    QVERIFY(m_server->sql(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO tillwise_looker"),
                          QStringLiteral("tillwise")));
    qputenv("PGPASSFILE", m_server->writePasswordFile(QStringLiteral("tillwise_looker"), QStringLiteral("look")).toLocal8Bit());
    BoardIngest board(school(QStringLiteral("tillwise_looker")));
    QCOMPARE(settled(board), BoardIngest::Keeping::Waiting);
    QVERIFY(board.isReadable()); // what the school has is shown
    for (int n = 0; n < 5; ++n)
        board.take(QStringLiteral("ROOM4B"), numbered(n), QStringLiteral("10.0.3.1"), kMonday.addSecs(n));
    // The five reports are held by the board; two seconds bounds how soon the status counts them.
    QTRY_VERIFY_WITH_TIMEOUT(board.statusText().contains(QStringLiteral("5 reports are waiting")), 2000);
    const QString status = board.statusText();
    QVERIFY2(status.contains(QStringLiteral("The user tillwise_looker may read the school's reports but not add to them")),
             qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("nothing has been lost yet")), qPrintable(status));
    QCOMPARE(kept(), 0);
    // IT grants it; the board finds out by itself and keeps them all.
    QVERIFY(m_server->sql(QStringLiteral("GRANT INSERT ON reports TO tillwise_looker; GRANT USAGE ON SEQUENCE "
                                         "reports_id_seq TO tillwise_looker"),
                          QStringLiteral("tillwise")));
    QTRY_VERIFY_WITH_TIMEOUT(board.keeping() == BoardIngest::Keeping::Kept && board.waiting() == 0, 20000);
    QCOMPARE(kept(), 5);
}

void SchoolStoreTest::aBoardFileIsAddedOnceHoweverOftenItIsAdded()
{
    // A classroom's own file of a term: 100,000 reports and its class list.
    constexpr int kReports = 100'000;
    // One of the folders in m_folder; the inner block closes this file before the school store
    // imports it.
    const QString path = m_folder.filePath(QStringLiteral("room4b.sqlite"));
    {
        ReportStore file(QStringLiteral("room4b"));
        QCOMPARE(file.open(path), ReportStore::Opened::Kept);
        QList<ReportStore::Incoming> batch;
        // numbered(n % 5000) repeats every 5,000, but each repeat has its own computer (n / 5000 +
        // 1, up to 20) and time (20 s apart), so all 100,000 rows count as new.
        for (int n = 0; n < kReports; ++n) {
            batch.append({numbered(n % 5000), QStringLiteral("10.0.4.%1").arg(n / 5000 + 1), QStringLiteral("ROOM4B"),
                          kMonday.addSecs(qint64(n) * 20)});
            // Adds in batches of 10,000, and each batch must add all its rows.
            if (batch.size() == 10'000) {
                QCOMPARE(file.add(batch).added, 10'000);
                batch.clear();
            }
        }
        QVERIFY(file.setClassList(QStringLiteral("ROOM4B"), {QStringLiteral("Ada"), QStringLiteral("Ben")}).ok());
        QVERIFY(file.setDeskName(QStringLiteral("10.0.4.1"), QStringLiteral("Desk 1")).ok());
    }
    ReportStore school(QStringLiteral("school"));
    QCOMPARE(school.open(this->school()), ReportStore::Opened::Kept);
    qint64 lastProgress = 0;
    QElapsedTimer clock;
    clock.start();
    const ReportStore::ImportResult first =
        school.importFile(path, [&lastProgress](qint64 done, qint64) { lastProgress = done; });
    qInfo("the first copy of %s reports took %lld ms", qPrintable(grouped(kReports)), clock.elapsed());
    QVERIFY2(first.ok(), qPrintable(first.problem));
    QCOMPARE(first.read, kReports);
    QCOMPARE(first.added, kReports);
    QCOMPARE(lastProgress, kReports);
    // The second import of the same file must add nothing: every row is already there.
    const ReportStore::ImportResult again = school.importFile(path);
    QVERIFY2(again.ok(), qPrintable(again.problem));
    QCOMPARE(again.added, 0);
    QCOMPARE(kept(), kReports);
    // The class list and desk name come across with the reports.
    QCOMPARE(school.classSetup().lists.value(QStringLiteral("ROOM4B")),
             (QStringList{QStringLiteral("Ada"), QStringLiteral("Ben")}));
    QCOMPARE(school.classSetup().desks.value(QStringLiteral("10.0.4.1")), QStringLiteral("Desk 1"));

    // A file that is not a board's adds nothing and says so.
    const QString notABoard = m_folder.filePath(QStringLiteral("notes.txt"));
    QFile notes(notABoard);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("shopping list\n");
    notes.close();
    const ReportStore::ImportResult refused = school.importFile(notABoard);
    QVERIFY(!refused.ok());
    // The refusal leaves the reports already there untouched.
    QVERIFY2(refused.problem.contains(QStringLiteral("is not a class board's reports file")), qPrintable(refused.problem));
    QCOMPARE(kept(), kReports);
}

QTEST_GUILESS_MAIN(SchoolStoreTest)
#include "tst_schoolstore.moc"
