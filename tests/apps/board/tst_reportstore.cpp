// The class board's database: what goes in comes out again after a restart,
// a report heard twice is kept once, a file that is damaged or held by
// another board is reported and never overwritten, a file that cannot be
// written now is shown and kept once it can be, a batch that meets a full
// disk is kept whole later, and a reader on another thread sees the same
// reports.
//
// The cases with full and read-only disks mount small file systems; they run
// in a private mount namespace (tests/run_in_mountns.sh, as
// tst_reportstore_disks). The cases of files another user may not read or
// write switch this process's file access to the user "nobody" when it runs
// as root, as root may read and write every file.

#include "privatedisk.h"
#include "report/reportdatagram.h"
#include "reportstore/reportstore.h"
#include "wireformat.h"

#include "skipping.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>

#include <unistd.h>

namespace {

// Built with no time spec, so it is local time; the first-version case builds its own instant in
// UTC to match what that file holds.
const QDateTime kMonday(QDate(2026, 12, 14), QTime(9, 0));

// Every report is given the same classroom id, which the restart case reads back as programId. The
// computer defaults to one address, so two calls that differ only in text or time count as coming
// from the same computer.
ReportStore::Incoming incoming(const ScoreReport &report, const QDateTime &received,
                               const QString &computer = QStringLiteral("10.0.0.7"))
{
    return {report, computer, QStringLiteral("CLASS4B"), received};
}

// Turns rows into names alone, in the order the store gave them, so a test can compare both which
// reports came back and their newest-first order in one QCOMPARE.
QStringList namesOf(const QList<ReportStore::Stored> &rows)
{
    QStringList names;
    for (const ReportStore::Stored &row : rows)
        names.append(row.name);
    return names;
}

QByteArray contentsOf(const QString &path)
{
    // A file that is missing or cannot be opened gives an empty array, the same as an empty file,
    // so callers only compare contents when the result is not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A number as the board writes it in English: 4,949.
QString grouped(qint64 number)
{
    // Formatting is fixed to US English whatever the machine's locale, so 1234567 becomes
    // "1,234,567" just as the board's messages spell it.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(number);
}

// Files one user may not read or write are open to root; a test of them
// reads and writes as the user "nobody" instead, for as long as this lives.
// An ordinary user needs no change: the files' modes already hold for it.
class AsAnotherUser
{
public:
    // The group is changed first, while the process still has root's rights; once the user is no
    // longer root, setegid would be refused. If either step fails, restore() puts back what did
    // change and works() then reports false, so the test can skip.
    AsAnotherUser()
    {
        // A process that is not root keeps its user and leaves m_works true.
        if (geteuid() != 0)
            return;
        constexpr uid_t kNobody = 65534;
        m_switched = setegid(kNobody) == 0;
        m_switched = m_switched && seteuid(kNobody) == 0;
        if (!m_switched)
            restore();
        m_works = m_switched;
    }
    ~AsAnotherUser() { restore(); }
    AsAnotherUser(const AsAnotherUser &) = delete;
    AsAnotherUser &operator=(const AsAnotherUser &) = delete;
    bool works() const { return m_works; }

private:
    // Called both when switching fails and from the destructor, so it handles a half-done switch.
    // The user goes back to root before the group, because only an effective root may set the
    // group to 0. Failing to become root again aborts, as later cases would otherwise run with the
    // wrong rights.
    void restore()
    {
        // Only the effective ids were changed; the real user id is still 0, which is what makes
        // going back possible.
        if (geteuid() != 0 && getuid() == 0) {
            if (seteuid(0) != 0 || setegid(0) != 0)
                qFatal("cannot become root again");
        } else if (getegid() != getgid() && getuid() == 0) {
            if (setegid(0) != 0)
                qFatal("cannot take root's group again");
        }
    }
    // True only when both the group and the user were changed.
    bool m_switched = false;
    // Starts true so a non-root run, which changes nothing, counts as working.
    bool m_works = true;
};

} // namespace

// Each case gets a clean top folder from init(), and cleanup() undoes any mount, permission change
// or stray database connection a case leaves behind, even when a check fails partway through.
class ReportStoreTest : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole run; the reports file, its lock, any moved-aside copy and
    // the board folder all live in it.
    QTemporaryDir m_folder;
    QString path() const { return m_folder.filePath(QStringLiteral("reports.sqlite")); }
    // A folder of its own, for cases that mount a disk there or change who
    // may write in it.
    QString boardFolder() const { return m_folder.filePath(QStringLiteral("board")); }

private slots:
    void initTestCase()
    {
        // 0x7755 in Qt's flags gives the owner full rights and lets group and others read and
        // enter, so a process switched to another user can reach the board folder beneath it.
        QVERIFY(m_folder.isValid());
        // Another user reaches the board's folder through it.
        QVERIFY(QFile::setPermissions(m_folder.path(), QFileDevice::Permissions(0x7755)));
    }

    void init()
    {
        // Only plain files in the top folder are removed: the reports file, its lock and any
        // moved-aside copies. The board folder is a directory and is removed in cleanup().
        for (const QString &name : QDir(m_folder.path()).entryList(QDir::Files))
            QFile::remove(m_folder.filePath(name));
    }

    void cleanup()
    {
        // A case that fails before releasing its "other" connection would leave the file locked
        // and the connection name taken for the next case.
        if (QSqlDatabase::contains(QStringLiteral("other"))) {
            QSqlDatabase::database(QStringLiteral("other"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        }
        const QString folder = boardFolder();
        if (!QFileInfo::exists(folder))
            return;
        // A folder that is the root of its own file system is still mounted and must be unmounted
        // before it can be removed.
        if (QStorageInfo(folder).rootPath() == folder)
            QVERIFY(PrivateDisk::run(QStringLiteral("umount"), {folder}));
        // 0x7777 gives everyone full rights, so removeRecursively can delete inside a folder that
        // a case made read-only.
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        QVERIFY(QDir(folder).removeRecursively());
    }

    // The inner scope destroys the first store before the second opens the file. While the first
    // is alive, the second would find the file held, as the case with another board shows.
    void everythingAddedIsThereAfterARestart()
    {
        {
            ReportStore store;
            QCOMPARE(store.open(path()), ReportStore::Opened::Kept);
            QVERIFY(store.problem().isEmpty());
            QCOMPARE(store.add({incoming(roundReport(QStringLiteral("Ann"), 9), kMonday),
                                incoming(roundReport(QStringLiteral("Bo"), 10, QStringLiteral("coin identification")),
                                         kMonday.addSecs(60), QStringLiteral("10.0.0.8"))}).added,
                     2);
        }
        // Rows come back newest first, so Bo, received a minute later, is rows[0].
        ReportStore store;
        QCOMPARE(store.open(path()), ReportStore::Opened::Kept);
        const QList<ReportStore::Stored> rows = store.newest({}, 10);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].name, QStringLiteral("Bo"));
        QCOMPARE(rows[0].computer, QStringLiteral("10.0.0.8"));
        QCOMPARE(rows[0].drill, QStringLiteral("Identify Coins (all)"));
        QCOMPARE(rows[0].score, 10);
        QCOMPARE(rows[0].outOf, 10);
        QCOMPARE(rows[0].received, kMonday.addSecs(60));
        QCOMPARE(rows[1].name, QStringLiteral("Ann"));
        QCOMPARE(rows[1].programId, QStringLiteral("CLASS4B"));
        QCOMPARE(rows[1].version, QStringLiteral("2.2"));
        QCOMPARE(rows[1].drill, QStringLiteral("Add Money (more than a dollar)"));
        QCOMPARE(rows[1].date, QStringLiteral("14 Dec 2026"));
        QCOMPARE(rows[1].time, QStringLiteral("09:00:00"));
    }

    // A pupil's name is whatever was typed; it is data, never part of a
    // statement.
    void aNameIsStoredAsTyped_data()
    {
        // Each name is written and then read back through newest() and pupils(); a name treated as
        // statement text, or cut short at a quote, percent sign, format character or character
        // beyond the first plane, would not compare equal.
        QTest::addColumn<QString>("name");
        QTest::addRow("a statement") << QStringLiteral("x'); DROP TABLE reports;--");
        QTest::addRow("quotes and percent") << QStringLiteral("\"%_\\' O'Neil");
        QTest::addRow("format characters") << QStringLiteral("A\u202En\u200Bn");
        QTest::addRow("beyond the first plane") << QString::fromUcs4(U"Zo\U0001F600");
    }

    void aNameIsStoredAsTyped()
    {
        QFETCH(QString, name);
        ReportStore store;
        store.open(path());
        QCOMPARE(store.add({incoming(roundReport(name, 5), kMonday)}).added, 1);
        QCOMPARE(namesOf(store.newest({}, 10)), QStringList{name});
        QCOMPARE(store.pupils(), QStringList{name});
    }

    // The same report text from the same computer within ten seconds is one
    // round heard twice.
    void aReportHeardTwiceIsKeptOnce_data()
    {
        // A second report is added beside a first one from the default computer at the reference
        // time; kept is how many reports the store should hold afterwards.
        QTest::addColumn<QString>("secondComputer");
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("sameText");
        QTest::addColumn<bool>("sameBatch");
        QTest::addColumn<int>("kept");
        // With the same text and computer, ten seconds apart still counts as a repeat and eleven
        // does not, so the window includes its end.
        QTest::addRow("at once, in the same batch") << "10.0.0.7" << 0 << true << true << 1;
        QTest::addRow("two seconds later") << "10.0.0.7" << 2 << true << false << 1;
        QTest::addRow("ten seconds later") << "10.0.0.7" << 10 << true << false << 1;
        QTest::addRow("eleven seconds later: a new round") << "10.0.0.7" << 11 << true << false << 2;
        QTest::addRow("from another computer") << "10.0.0.8" << 0 << true << false << 2;
        QTest::addRow("another text from the same computer") << "10.0.0.7" << 0 << false << false << 2;
    }

    void aReportHeardTwiceIsKeptOnce()
    {
        QFETCH(QString, secondComputer);
        QFETCH(int, secondsLater);
        QFETCH(bool, sameText);
        QFETCH(bool, sameBatch);
        QFETCH(int, kept);
        ReportStore store;
        store.open(path());
        const ScoreReport first = roundReport(QStringLiteral("Ann"), 9);
        // roundReport with another score gives another report text, so only the text differs in
        // the last row.
        const ScoreReport second = sameText ? first : roundReport(QStringLiteral("Ann"), 8);
        const auto one = incoming(first, kMonday);
        const auto two = incoming(second, kMonday.addSecs(secondsLater), secondComputer);
        // In a single batch, the repeat has to be found among the batch's own reports, not only
        // among those already stored.
        if (sameBatch) {
            QCOMPARE(store.add({one, two}).added, kept);
        } else {
            QCOMPARE(store.add({one}).added, 1);
            // kept - 1 is 0 when the second report is a repeat and 1 when it is a new round.
            QCOMPARE(store.add({two}).added, kept - 1);
        }
        QCOMPARE(store.count(), qint64(kept));
    }

    void filtersSelectByPupilDrillAndDay()
    {
        ReportStore store;
        store.open(path());
        // Ann has three rounds on three days: Add Money on the first and third day, Subtract Money
        // on the second; Bo has one Add Money round a second after Ann's first.
        store.add({incoming(roundReport(QStringLiteral("Ann"), 9), kMonday),
                   incoming(roundReport(QStringLiteral("Bo"), 8), kMonday.addSecs(1), QStringLiteral("10.0.0.8")),
                   incoming(roundReport(QStringLiteral("Ann"), 7, QStringLiteral("subtracting coins")),
                            kMonday.addDays(1)),
                   incoming(roundReport(QStringLiteral("Ann"), 6), kMonday.addDays(2))});
        QCOMPARE(store.count(), 4);
        ReportStore::Filter ann;
        ann.pupil = QStringLiteral("Ann");
        QCOMPARE(store.count(ann), 3);
        ReportStore::Filter addMoney;
        addMoney.drill = QStringLiteral("Add Money (more than a dollar)");
        // Add Money rounds, newest first: Ann's third-day round (6), Bo's (8), then Ann's first
        // round (9).
        QCOMPARE(namesOf(store.newest(addMoney, 10)), (QStringList{"Ann", "Bo", "Ann"}));
        ReportStore::Filter tuesday;
        // from and to are both the second day, so the filter spans that single day; only Ann's
        // Subtract Money round (7) falls in it.
        tuesday.from = tuesday.to = kMonday.date().addDays(1);
        const QList<ReportStore::Stored> onTuesday = store.newest(tuesday, 10);
        QCOMPARE(onTuesday.size(), 1);
        QCOMPARE(onTuesday[0].score, 7);
        ReportStore::Filter fromTuesday;
        fromTuesday.from = kMonday.date().addDays(1);
        fromTuesday.pupil = QStringLiteral("Ann");
        // From the second day on, Ann has the Subtract round and the third-day Add round, so 2.
        QCOMPARE(store.count(fromTuesday), 2);
        // Newest first, and no more than asked for.
        QCOMPARE(store.newest({}, 2).size(), 2);
        // The newest report is Ann's third-day round, score 6.
        QCOMPARE(store.newest({}, 2)[0].score, 6);
        // Each drill is listed once, although Add Money has three rounds.
        QCOMPARE(store.drills(), (QStringList{"Add Money (more than a dollar)", "Subtract Money (more than a dollar)"}));
    }

    void filtersSelectByClassroomAndAnyOfSeveralSpellings()
    {
        ReportStore store;
        store.open(path());
        // The same computer for every report; the rooms and the minutes tell the reports apart.
        const auto inRoom = [](const QString &name, const QString &room, int minute) {
            return ReportStore::Incoming{roundReport(name, 5), QStringLiteral("10.0.0.9"), room,
                                         kMonday.addSecs(minute * 60)};
        };
        // "Ann Lee" in two rooms and "ann lee" in one: names differing only in case are kept as
        // separate pupils.
        store.add({inRoom(QStringLiteral("Ann Lee"), QStringLiteral("ROOM4"), 0),
                   inRoom(QStringLiteral("ann lee"), QStringLiteral("ROOM4"), 1),
                   inRoom(QStringLiteral("Ann Lee"), QStringLiteral("ROOM5"), 2),
                   inRoom(QStringLiteral("Bo"), QStringLiteral("ROOM4"), 3)});
        QCOMPARE(store.classrooms(), (QStringList{"ROOM4", "ROOM5"}));
        ReportStore::Filter room4;
        room4.programId = QStringLiteral("ROOM4");
        // ROOM4 holds Ann Lee, ann lee and Bo; the ROOM5 report is left out.
        QCOMPARE(store.count(room4), 3);
        ReportStore::Filter annInRoom4 = room4;
        annInRoom4.names = QStringList{"Ann Lee", "ann lee"};
        // Both spellings are matched, ROOM5's Ann Lee is still excluded, and the minute-1 report
        // comes before minute 0 because it is newer.
        QCOMPARE(namesOf(store.newest(annInRoom4, 10)), (QStringList{"ann lee", "Ann Lee"}));
        // What a view that has read the first report has still to take in.
        const QList<ReportStore::Stored> later = store.after(store.newest({}, 10).last().id, room4, 10);
        QCOMPARE(namesOf(later), (QStringList{"ann lee", "Bo"}));
        ReportStore::Order byRoom{ReportStore::Column::Classroom, false};
        // With false and a limit of one, the single row is ROOM5's, so this order puts the larger
        // classroom name first.
        QCOMPARE(store.listed({}, byRoom, 1).value(0).programId, QStringLiteral("ROOM5"));
    }

    // Class lists, merged spellings and desk names are the teacher's work:
    // they are kept with the reports, come back after a restart, and are
    // refused, with the reason, where reports would be.
    void whatTheTeacherSaysOfTheClassIsKeptWithTheReports()
    {
        {
            ReportStore store;
            QCOMPARE(store.open(path()), ReportStore::Opened::Kept);
            // The duplicate "Ann Lee" comes back once, and the list keeps its order rather than
            // being sorted.
            QVERIFY(store.setClassList(QStringLiteral("ROOM4"), {"Zoe", "Ann Lee", "Bo", "Ann Lee"}).ok());
            QVERIFY(store.setClassList(QStringLiteral("ROOM5"), {"Cy"}).ok());
            // Both spellings are merged into "Ann Lee" in ROOM4; the second is removed below.
            QVERIFY(store.setAlias(QStringLiteral("ROOM4"), QStringLiteral("annie lee"), QStringLiteral("Ann Lee")).ok());
            QVERIFY(store.setAlias(QStringLiteral("ROOM4"), QStringLiteral("a lee"), QStringLiteral("Ann Lee")).ok());
            QVERIFY(store.setDeskName(QStringLiteral("10.0.0.9"), QStringLiteral("Desk 4")).ok());
            QVERIFY(store.setDeskName(QStringLiteral("10.0.0.10"), QStringLiteral("Desk 5")).ok());
            // Replaced whole, and undone.
            QVERIFY(store.setClassList(QStringLiteral("ROOM5"), {"Cy", "Di"}).ok());
            // An empty target removes that spelling's merge; an empty desk name below removes that
            // desk the same way.
            QVERIFY(store.setAlias(QStringLiteral("ROOM4"), QStringLiteral("a lee"), QString()).ok());
            QVERIFY(store.setDeskName(QStringLiteral("10.0.0.10"), QString()).ok());
        }
        ReportStore store;
        QCOMPARE(store.open(path()), ReportStore::Opened::Kept);
        const ReportStore::ClassSetup setup = store.classSetup();
        // Only what was set last is read back: ROOM5's replaced list, the remaining alias and the
        // one remaining desk name.
        QCOMPARE(setup.lists.value(QStringLiteral("ROOM4")), (QStringList{"Zoe", "Ann Lee", "Bo"}));
        QCOMPARE(setup.lists.value(QStringLiteral("ROOM5")), (QStringList{"Cy", "Di"}));
        QCOMPARE(setup.aliases.value(QStringLiteral("ROOM4")),
                 (QHash<QString, QString>{{QStringLiteral("annie lee"), QStringLiteral("Ann Lee")}}));
        QCOMPARE(setup.desks, (QHash<QString, QString>{{QStringLiteral("10.0.0.9"), QStringLiteral("Desk 4")}}));
        // A reader sees them; a writer from a file that cannot be written
        // says why and keeps nothing.
        ReportStore reader(QStringLiteral("setup-reader"));
        // The reader is opened from store.source(), which describes where the store reads, not
        // from the path.
        QVERIFY(reader.openReader(store.source()));
        QCOMPARE(reader.classSetup().desks.value(QStringLiteral("10.0.0.9")), QStringLiteral("Desk 4"));
        // Setting a fault on the source makes the writer behave as if the file could not be
        // written. Its refusal must carry that fault, and the class list in the file must stay as
        // it was.
        ReportStore::Source waiting = store.source();
        waiting.fault = StoreFault::DiskFull;
        ReportStore refused(QStringLiteral("setup-refused"));
        QVERIFY(refused.openWriter(waiting));
        const AddResult result = refused.setClassList(QStringLiteral("ROOM4"), {"Nobody"});
        QCOMPARE(result.fault, StoreFault::DiskFull);
        QCOMPARE(store.classSetup().lists.value(QStringLiteral("ROOM4")), (QStringList{"Zoe", "Ann Lee", "Bo"}));
    }

    void aPupilsRoundsAreSummedUpPerDrill()
    {
        ReportStore store;
        store.open(path());
        // Ann's Add Money term: 4, 6, 10, 10 out of 10; one Subtract Money round of 5.
        const int scores[] = {4, 6, 10, 10};
        QList<ReportStore::Incoming> rounds;
        for (int i = 0; i < 4; ++i)
            rounds.append(incoming(roundReport(QStringLiteral("Ann"), scores[i]), kMonday.addDays(i)));
        rounds.append(incoming(roundReport(QStringLiteral("Ann"), 5, QStringLiteral("subtracting coins")), kMonday));
        // Bo's round comes from another computer and is filtered out by the pupil filter; it is
        // there to show another pupil's rounds are not counted.
        rounds.append(incoming(roundReport(QStringLiteral("Bo"), 3), kMonday, QStringLiteral("10.0.0.8")));
        QCOMPARE(store.add(rounds).added, 6);

        ReportStore::Filter ann;
        ann.pupil = QStringLiteral("Ann");
        // One entry per drill, Add Money first.
        const QList<ReportStore::PupilDrill> summary = store.pupilSummary(ann);
        QCOMPARE(summary.size(), 2);
        const ReportStore::PupilDrill &add = summary[0];
        QCOMPARE(add.drill, QStringLiteral("Add Money (more than a dollar)"));
        QCOMPARE(add.rounds, 4);
        QCOMPARE(add.perfectRounds, 2);
        QCOMPARE(add.bestScore, 10);
        QCOMPARE(add.lastScore, 10);
        QCOMPARE(add.lastOutOf, 10);
        QCOMPARE(add.earlierShare, 0.5); // (4 + 6) / 20
        QCOMPARE(add.laterShare, 1.0);   // (10 + 10) / 20
        const ReportStore::PupilDrill &subtract = summary[1];
        QCOMPARE(subtract.rounds, 1);
        QCOMPARE(subtract.perfectRounds, 0);
        QCOMPARE(subtract.lastScore, 5);
        // A single round of 5 out of 10 counts as both the earlier and the later rounds, so both
        // shares are 0.5.
        QCOMPARE(subtract.earlierShare, 0.5);
        QCOMPARE(subtract.laterShare, 0.5);
    }

    // What a damaged file held may still be worth recovering: it is moved
    // aside byte for byte, and the teacher is told where.
    void aDamagedFileIsSetAsideAndReported_data()
    {
        // Four ways the file can be unusable: plain text, random bytes, a valid database without
        // the board's tables, and a board file cut in half.
        QTest::addColumn<QString>("kind");
        QTest::addRow("not a database") << "text";
        QTest::addRow("random bytes") << "random";
        QTest::addRow("another program's database") << "other";
        QTest::addRow("a board's file cut short") << "cut";
    }

    void aDamagedFileIsSetAsideAndReported()
    {
        QFETCH(QString, kind);
        if (kind == QLatin1String("other")) {
            // A real SQLite file with only an unrelated table: it opens, yet is still treated as
            // damaged.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(path());
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE pupils (name TEXT)")));
            other.close();
            // The handle is dropped before removeDatabase, which otherwise warns that the
            // connection is still in use.
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        } else if (kind == QLatin1String("cut")) {
            {
                ReportStore store;
                store.open(path());
                QList<ReportStore::Incoming> many;
                // 2000 reports make the file grow well beyond 8192 bytes, so halving it cuts
                // through the data, not just the header.
                for (int i = 0; i < 2000; ++i)
                    many.append(incoming(roundReport(QStringLiteral("P%1").arg(i), i % 11), kMonday.addSecs(i)));
                QCOMPARE(store.add(many).added, 2000);
            }
            QFile file(path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 8192);
            QVERIFY(file.resize(file.size() / 2));
        } else {
            QByteArray contents;
            if (kind == QLatin1String("text")) {
                // The repeated line gives about nine kilobytes of text.
                contents = QByteArray("these are not the reports you are looking for\n").repeated(200);
            } else {
                // A fixed seed, so every run writes the same bytes.
                QRandomGenerator random(5563);
                contents.resize(8192);
                for (char &byte : contents)
                    byte = char(random.bounded(256));
            }
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(contents), contents.size());
        }
        // The bytes are taken before opening, to prove the moved-aside copy is exactly what was on
        // disk.
        QFile before(path());
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytesBefore = before.readAll();
        before.close();

        ReportStore store;
        // KeptAfresh means a new file was started in place of the damaged one, and the store goes
        // on keeping reports in it.
        QCOMPARE(store.open(path()), ReportStore::Opened::KeptAfresh);
        QVERIFY(store.isKeeping());
        QVERIFY(!store.setAsidePath().isEmpty());
        QVERIFY2(store.problem().contains(store.setAsidePath()), qPrintable(store.problem()));
        QFile aside(store.setAsidePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), bytesBefore);
        // The new file works. (A board's file cut short gives up the
        // reports still in its first half, tested on their own below.)
        const qint64 carried = store.count();
        // Only the cut file holds readable reports; the other three kinds start the new file
        // empty.
        if (kind != QLatin1String("cut"))
            QCOMPARE(carried, 0);
        QCOMPARE(store.add({incoming(roundReport(QStringLiteral("Ann"), 9), kMonday.addDays(7))}).added, 1);
        QCOMPARE(store.count(), carried + 1);
    }

    // A second board on the same file must not write into it: it is told the
    // file is in use, keeps this run's reports in memory and leaves the file
    // and the first board's reports as they are.
    void aFileHeldByAnotherBoardIsReportedAndLeftAlone()
    {
        ReportStore first(QStringLiteral("first"));
        // first holds the file for the whole case, so second finds it in use.
        QCOMPARE(first.open(path()), ReportStore::Opened::Kept);
        QCOMPARE(first.add({incoming(roundReport(QStringLiteral("Ann"), 9), kMonday)}).added, 1);

        ReportStore second(QStringLiteral("second"));
        // NotKept: second keeps reports only in memory, with no moved-aside file, since nothing
        // was damaged.
        QCOMPARE(second.open(path()), ReportStore::Opened::NotKept);
        QVERIFY(!second.isKeeping());
        QVERIFY2(second.problem().contains(QStringLiteral("in use")), qPrintable(second.problem()));
        QVERIFY(second.setAsidePath().isEmpty());
        QCOMPARE(second.add({incoming(roundReport(QStringLiteral("Bo"), 9), kMonday)}).added, 1);
        QCOMPARE(namesOf(second.newest({}, 10)), QStringList{QStringLiteral("Bo")});

        // The first board's file is untouched by the second: it holds Ann and now Cy, and never
        // Bo.
        QCOMPARE(first.add({incoming(roundReport(QStringLiteral("Cy"), 9), kMonday)}).added, 1);
        QCOMPARE(namesOf(first.newest({}, 10)), (QStringList{"Cy", "Ann"}));
        // A file in use must not be mistaken for a damaged one and moved aside.
        QCOMPARE(QDir(m_folder.path()).entryList({QStringLiteral("*damaged*")}), QStringList{});
    }

    // A board that ended without closing (a crash, a power cut) leaves its
    // lock file behind; the next board must keep reports in the file again.
    void aLockLeftByABoardThatHasEndedIsTakenOver()
    {
        {
            // The inner scope closes this board normally; the stale lock is then written by hand.
            ReportStore earlier(QStringLiteral("earlier"));
            QCOMPARE(earlier.open(path()), ReportStore::Opened::Kept);
            QCOMPARE(earlier.add({incoming(roundReport(QStringLiteral("Ann"), 9), kMonday)}).added, 1);
        }
        // What a lock file names: the process, the program, the computer.
        // No process has this number (Linux's largest is below it).
        QFile lock(path() + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock names this computer, so the board can check whether that process still runs
        // here and take over the lock when it does not.
        lock.write("99999999\ntillwise-board\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();

        ReportStore next(QStringLiteral("next"));
        // The lock is taken over quietly: Kept with no problem, and the earlier report is still
        // there.
        QCOMPARE(next.open(path()), ReportStore::Opened::Kept);
        QVERIFY(next.problem().isEmpty());
        QCOMPARE(namesOf(next.newest({}, 10)), QStringList{QStringLiteral("Ann")});
    }

    // The whole class's summary is read on a thread of its own, through a
    // connection of its own, while the board's connection goes on adding:
    // from the file, and from the memory of a board whose file is held.
    void aReaderOnAnotherThreadSeesWhatTheStoreKeeps_data()
    {
        QTest::addColumn<bool>("fileHeldByAnotherBoard");
        QTest::addRow("the board's file") << false;
        QTest::addRow("this run's memory") << true;
    }

    void aReaderOnAnotherThreadSeesWhatTheStoreKeeps()
    {
        // When true, the holder opens the file first, so the board under test gets NotKept and
        // keeps its reports in memory; the reader must then reach that memory through source().
        QFETCH(bool, fileHeldByAnotherBoard);
        ReportStore holder(QStringLiteral("holder"));
        if (fileHeldByAnotherBoard)
            QCOMPARE(holder.open(path()), ReportStore::Opened::Kept);
        ReportStore store(QStringLiteral("board"));
        QCOMPARE(store.open(path()),
                 fileHeldByAnotherBoard ? ReportStore::Opened::NotKept : ReportStore::Opened::Kept);
        QCOMPARE(store.add({incoming(roundReport(QStringLiteral("Ann"), 4), kMonday),
                            incoming(roundReport(QStringLiteral("Ann"), 10), kMonday.addSecs(60)),
                            incoming(roundReport(QStringLiteral("Bo"), 7), kMonday.addSecs(120))}).added,
                 3);

        QStringList seen;
        bool opened = false;
        // The source is copied into the lambda; seen and opened are captured by reference and
        // written only on the thread, and are read here only after wait() returns.
        std::unique_ptr<QThread> thread(QThread::create([&, source = store.source()] {
            ReportStore reader(QStringLiteral("reader"));
            opened = reader.openReader(source);
            // Each line is the name, the number of rounds and the best score; Ann has rounds of 4
            // and 10, so "Ann 2 10".
            for (const ReportStore::PupilDrill &row : reader.pupilSummary({}))
                seen.append(QStringLiteral("%1 %2 %3").arg(row.name).arg(row.rounds).arg(row.bestScore));
            // A reader never writes.
            seen.append(QString::number(reader.add({incoming(roundReport(QStringLiteral("Cy"), 1), kMonday)}).added));
        }));
        thread->start();
        // The board adds while the reader reads.
        QCOMPARE(store.add({incoming(roundReport(QStringLiteral("Di"), 8), kMonday.addSecs(180))}).added, 1);
        // A reader that hangs fails after 30 seconds instead of blocking the run.
        QVERIFY(thread->wait(30000));
        QVERIFY(opened);
        QCOMPARE(seen.mid(0, 2), (QStringList{"Ann 2 10", "Bo 1 7"}));
        QCOMPARE(seen.last(), QStringLiteral("0"));
        // Ann's two rounds, Bo's and Di's; Cy's attempt from the reader does not count.
        QCOMPARE(store.count(), 4);
    }

    // The file as boards of the first version of its tables left it
    // (data/version1-reports.sqlite, whose reports data/README.md lists):
    // every report is there after this board opens it, and a report heard
    // again within ten seconds of one of them is still known for a repeat.
    void aFileOfTheFirstVersionKeepsEveryReportAndKnowsThemAgain()
    {
        // TILLWISE_STORE_DATA is given at build time and points to the folder holding the sample
        // file.
        QVERIFY(QFile::copy(QStringLiteral(TILLWISE_STORE_DATA "/version1-reports.sqlite"), path()));
        // Makes the copy writable for its owner, so the board can bring it up to date whatever
        // mode the data file had.
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        const QDateTime monday(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
        ReportStore store;
        QCOMPARE(store.open(path()), ReportStore::Opened::Kept);
        QVERIFY2(store.problem().isEmpty(), qPrintable(store.problem()));
        // Ordered by received time, oldest first.
        const QList<ReportStore::Stored> rows = store.listed({}, {ReportStore::Column::Received, true}, 10);
        QStringList seen;
        for (const ReportStore::Stored &row : rows)
            seen.append(QStringLiteral("%1 %2/%3 %4 from %5 at %6")
                            .arg(row.name)
                            .arg(row.score)
                            .arg(row.outOf)
                            .arg(row.drill, row.computer)
                            .arg(monday.secsTo(row.received)));
        // The times are seconds after the reference instant: 60 is a minute, 86400 a day and
        // 172800 two days.
        QCOMPARE(seen, (QStringList{"Ann 9/10 Add Money (more than a dollar) from 10.0.0.7 at 0",
                                    "Bo 10/10 Identify Coins (all) from 10.0.0.8 at 60",
                                    "Cy 4/10 Add Money (more than a dollar) from 10.0.0.9 at 120",
                                    "Ann 7/10 Subtract Money (more than a dollar) from 10.0.0.7 at 86400",
                                    "Ann 10/10 Add Money (more than a dollar) from 10.0.0.7 at 172800"}));
        QCOMPARE(rows[0].date, QStringLiteral("14 Dec 2026"));
        QCOMPARE(rows[0].time, QStringLiteral("09:00:00"));
        QCOMPARE(rows[0].programId, QStringLiteral("CLASS4B"));

        const ScoreReport annsFirst = roundReport(QStringLiteral("Ann"), 9);
        const ScoreReport bosFirst =
            roundReport(QStringLiteral("Bo"), 10, QStringLiteral("coin identification"),
                        QStringLiteral("14 Dec 2026  09:01:00"));
        // Both are repeats: Ann 5 seconds after her first round, and Bo exactly 10 seconds after
        // his (60 + 10), from the same computers.
        QCOMPARE(store.add({incoming(annsFirst, monday.addSecs(5)),
                            incoming(bosFirst, monday.addSecs(60 + 10), QStringLiteral("10.0.0.8"))})
                     .added,
                 0);
        // Not a repeat: later than ten seconds, or from another computer.
        QCOMPARE(store.add({incoming(annsFirst, monday.addSecs(11)),
                            incoming(bosFirst, monday.addSecs(60), QStringLiteral("10.0.0.7"))})
                     .added,
                 2);
        QCOMPARE(store.count(), 7);

        // And so again after a restart, from the file brought up to date.
        store.close();
        ReportStore again;
        QCOMPARE(again.open(path()), ReportStore::Opened::Kept);
        // 3 seconds before Ann's stored round also counts as a repeat, so the window reaches both
        // ways in time.
        QCOMPARE(again.add({incoming(annsFirst, monday.addSecs(-3))}).added, 0);
        QCOMPARE(again.count(), 7);
    }

    // A file a newer board made may hold what this board cannot read right:
    // it is shown, and not one byte of it changes.
    void aNewerBoardsFileIsShownButNeverWritten()
    {
        QVERIFY(QFile::copy(QStringLiteral(TILLWISE_STORE_DATA "/version1-reports.sqlite"), path()));
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        {
            QSqlDatabase newer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            newer.setDatabaseName(path());
            QVERIFY(newer.open());
            // A user_version above any this board knows marks the file as made by a newer board.
            QVERIFY(QSqlQuery(newer).exec(QStringLiteral("PRAGMA user_version = 40")));
            newer.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        // Taken after the version change, so the check at the end covers everything the board does
        // with the file.
        const QByteArray before = contentsOf(path());
        QVERIFY(!before.isEmpty());

        {
            ReportStore store;
            // ReadOnlyNewer: the reports are shown, fault() is ReadOnly and nothing is kept.
            QCOMPARE(store.open(path()), ReportStore::Opened::ReadOnlyNewer);
            QCOMPARE(store.fault(), StoreFault::ReadOnly);
            QVERIFY(!store.isKeeping());
            QVERIFY2(store.problem().contains(path()), qPrintable(store.problem()));
            QVERIFY2(store.problem().contains(QStringLiteral("newer Tillwise Class Board")), qPrintable(store.problem()));
            QVERIFY2(store.problem().contains(QStringLiteral("not kept")), qPrintable(store.problem()));
            QCOMPARE(store.count(), 5);
            ReportStore::Filter ann;
            ann.pupil = QStringLiteral("Ann");
            QCOMPARE(store.count(ann), 3);
            const AddResult result = store.add({incoming(roundReport(QStringLiteral("Di"), 8), kMonday)});
            QVERIFY(!result.ok());
            QCOMPARE(result.added, 0);
            QCOMPARE(store.count(), 5);
            ReportStore writer(QStringLiteral("newer-writer"));
            // A writer made from this store's source must refuse too, or another thread could
            // write into the newer file.
            QVERIFY(writer.openWriter(store.source()));
            QCOMPARE(writer.add({incoming(roundReport(QStringLiteral("Di"), 8), kMonday)}).added, 0);
            // A reader on another thread sees the same file.
            ReportStore reader(QStringLiteral("newer-reader"));
            QVERIFY(reader.openReader(store.source()));
            QCOMPARE(reader.count(), 5);
        }
        // After every store is destroyed, the file is byte for byte what it was, so opening it
        // changed nothing either.
        QCOMPARE(contentsOf(path()), before);
    }

    // Pages in the middle of a file overwritten (a disk's bad sectors): the
    // file is moved aside byte for byte, and each report that can still be
    // read from it, one by one, is in the new file, and nothing else.
    void aDamagedFileGivesUpEveryReportStillReadable()
    {
        // Enough reports that 4 pages in the middle hold reports and the file is well over 40
        // pages.
        constexpr int kReports = 5000;
        {
            ReportStore store;
            QCOMPARE(store.open(path()), ReportStore::Opened::Kept);
            QList<ReportStore::Incoming> many;
            for (int i = 0; i < kReports; ++i)
                many.append(incoming(roundReport(QStringLiteral("P%1").arg(i), i % 11), kMonday.addSecs(i),
                                     QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250)));
            QCOMPARE(store.add(many).added, kReports);
        }
        int pageSize = 0;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
            database.setDatabaseName(path());
            QVERIFY(database.open());
            QSqlQuery query(database);
            // Read from the file itself, so the damage lines up with real page boundaries.
            QVERIFY(query.exec(QStringLiteral("PRAGMA page_size")) && query.next());
            pageSize = query.value(0).toInt();
            query = QSqlQuery();
            database.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pages"));
        QVERIFY(pageSize >= 512);
        {
            QFile file(path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 pages = file.size() / pageSize;
            QVERIFY(pages > 40);
            QRandomGenerator random(7411);
            // A fixed seed, so every run overwrites the same pages with the same bytes.
            QByteArray garbage(4 * pageSize, Qt::Uninitialized);
            for (char &byte : garbage)
                byte = char(random.bounded(256));
            // pages / 2 is worked out first, then multiplied, so the write starts exactly on a
            // page boundary near the middle.
            QVERIFY(file.seek(pages / 2 * pageSize));
            QCOMPARE(file.write(garbage), garbage.size());
        }
        const QByteArray damagedBytes = contentsOf(path());

        // Which reports can still be read, asked of a copy one id at a time.
        const QString copy = m_folder.filePath(QStringLiteral("copy.sqlite"));
        QVERIFY(QFile::copy(path(), copy));
        QSet<qint64> readable;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
            database.setDatabaseName(copy);
            QVERIFY(database.open());
            QSqlQuery query(database);
            QVERIFY(query.prepare(QStringLiteral("SELECT name, score, received_ms FROM reports WHERE id = ?")));
            // The store gave ids in order from 1, so report id k is named P(k-1); a row that comes
            // back with any other name is counted as unreadable.
            for (qint64 id = 1; id <= kReports; ++id) {
                query.addBindValue(id);
                if (query.exec() && query.next() && query.value(0).toString() == QStringLiteral("P%1").arg(id - 1))
                    readable.insert(id);
                // finish() releases the result before the next bind and exec of the same prepared
                // query.
                query.finish();
            }
            // The query is released before close(), so the connection holds nothing when it is
            // removed.
            query = QSqlQuery();
            database.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));
        // The damage reached reports, and left most.
        QVERIFY2(readable.size() < kReports && readable.size() > kReports / 2, qPrintable(QString::number(readable.size())));

        ReportStore store;
        QCOMPARE(store.open(path()), ReportStore::Opened::KeptAfresh);
        QVERIFY(store.isKeeping());
        QCOMPARE(contentsOf(store.setAsidePath()), damagedBytes);
        // Exactly the readable reports are carried over, no more and no fewer.
        QCOMPARE(store.count(), qint64(readable.size()));
        QSet<qint64> saved;
        for (const ReportStore::Stored &row : store.listed({}, {ReportStore::Column::Received, true}, kReports)) {
            // Each saved row keeps its old id, and its name and time still match that id.
            QCOMPARE(row.name, QStringLiteral("P%1").arg(row.id - 1));
            QCOMPARE(row.received, kMonday.addSecs(row.id - 1));
            saved.insert(row.id);
        }
        QCOMPARE(saved, readable);
        // grouped() writes the counts as the board does, for example 4,949 saved and 51 lost.
        const QString told = QStringLiteral("The reports file %1 was damaged. It was moved aside as %2, unchanged; %3 of "
                                            "its reports were saved into a new file and %4 could not be read.")
                                 .arg(path(), store.setAsidePath(), grouped(readable.size()),
                                      grouped(kReports - readable.size()));
        QCOMPARE(store.problem(), told);
        // A report saved is known again when heard again.
        const qint64 someSaved = *saved.cbegin();
        // The saved report, sent again 4 seconds later from its own computer, falls within the
        // window and must be seen as a repeat, so 0 are added.
        QCOMPARE(store.add({incoming(roundReport(QStringLiteral("P%1").arg(someSaved - 1), (someSaved - 1) % 11),
                                     kMonday.addSecs(someSaved - 1 + 4),
                                     QStringLiteral("10.0.%1.%2").arg((someSaved - 1) / 250).arg((someSaved - 1) % 250))})
                     .added,
                 0);
    }

    // What the board shows while reports wait: the cause, how many, where
    // to act and that nothing is lost yet.
    void theWaitingTextSaysWhatWaitsAndWhatToDo_data()
    {
        QTest::addColumn<StoreFault>("fault");
        QTest::addColumn<qint64>("waiting");
        QTest::addColumn<QStringList>("words");
        // A made-up path: waitingText only formats text and touches no file.
        const QString file = QStringLiteral("/srv/board/reports.sqlite");
        QTest::addRow("a full disk, a thousand waiting")
            << StoreFault::DiskFull << qint64(1000)
            << QStringList{"The disk is full: 1,000 reports are waiting to be kept.", "Free some space", file,
                           "nothing has been lost yet."};
        QTest::addRow("a read-only file, one waiting")
            << StoreFault::ReadOnly << qint64(1)
            << QStringList{"1 report is waiting to be kept", file, "/srv/board ", "writable for this user",
                           "nothing has been lost yet."};
        QTest::addRow("a file another program holds, over a million waiting")
            << StoreFault::Busy << qint64(1234567)
            << QStringList{"1,234,567 reports are waiting to be kept", file, "another program",
                           "nothing has been lost yet."};
        QTest::addRow("a file that cannot be written for another cause")
            << StoreFault::Other << qint64(20)
            << QStringList{"20 reports are waiting to be kept", file, "tries again", "nothing has been lost yet."};
    }

    void theWaitingTextSaysWhatWaitsAndWhatToDo()
    {
        QFETCH(StoreFault, fault);
        QFETCH(qint64, waiting);
        QFETCH(QStringList, words);
        // Each expected phrase is looked for in the text rather than compared with the whole text,
        // so wording around them may change.
        const QString text = waitingText(fault, QStringLiteral("/srv/board/reports.sqlite"), waiting);
        for (const QString &word : words)
            QVERIFY2(text.contains(word), qPrintable(QStringLiteral("\"%1\" lacks \"%2\"").arg(text, word)));
    }

    // A file that cannot be written now, for a cause that the teacher (or
    // time) can put right: open() says why and where to act, shows what the
    // file holds if it can be read, writes nothing, and keeps the file once
    // the cause is gone. A lock left by a power cut is no cause at all; one
    // of a board on another computer is left alone.
    void aFileThatCannotBeWrittenNowIsShownAndKeptOnceItCanBe_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<ReportStore::Opened>("opened");
        QTest::addColumn<StoreFault>("fault");
        // showsWhatItHolds says whether the earlier report, Ann's, can be read while the file
        // cannot be written.
        QTest::addColumn<QStringList>("words"); // {folder}, {file}, {lock} stand for the paths
        QTest::addColumn<bool>("showsWhatItHolds");
        using O = ReportStore::Opened;
        // An old lock, 60 seconds old, that names no live board is taken over; a new one is given
        // time.
        QTest::addRow("an empty lock file left by a power cut is taken over")
            << "empty old lock" << O::Kept << StoreFault::None << QStringList{} << true;
        QTest::addRow("a garbled lock file left by a power cut is taken over")
            << "garbled old lock" << O::Kept << StoreFault::None << QStringList{} << true;
        QTest::addRow("an empty lock file made just now waits for the board writing it")
            << "empty new lock" << O::Waiting << StoreFault::Busy << QStringList{"{lock}", "starting"} << true;
        // The lock names another computer, so its process cannot be checked from here. The file is
        // neither written nor read, and the board reports no fault.
        QTest::addRow("a lock of a board running on another computer is left alone")
            << "lock from elsewhere" << O::NotKept << StoreFault::None
            << QStringList{"{lock}", "another class board is running", "classroom-7"} << false;
        QTest::addRow("a lock file this user may not read")
            << "unreadable lock" << O::Waiting << StoreFault::ReadOnly
            << QStringList{"{lock}", "permissions problem", "readable and writable for this user"} << true;
        QTest::addRow("a folder this user may not write in")
            << "read-only folder" << O::Waiting << StoreFault::ReadOnly
            << QStringList{"The folder {folder},", "permissions problem", "Make the folder writable"} << true;
        QTest::addRow("a reports file this user may not write")
            << "read-only file" << O::Waiting << StoreFault::ReadOnly
            << QStringList{"{file} cannot be written", "permissions problem", "Make the file writable"} << true;
        QTest::addRow("a reports file this user may not read")
            << "unreadable file" << O::Waiting << StoreFault::ReadOnly
            << QStringList{"{file} cannot be read", "permissions problem"} << false;
        QTest::addRow("another program that keeps the file locked")
            << "file locked by another program" << O::Waiting << StoreFault::Busy
            << QStringList{"{file}", "Another program keeps"} << true;
        QTest::addRow("a disk mounted read-only")
            << "read-only disk" << O::Waiting << StoreFault::ReadOnly
            << QStringList{"{folder}", "mounted read-only", "Make that disk writable"} << true;
        QTest::addRow("a full disk") << "full disk" << O::Waiting << StoreFault::DiskFull
                                     << QStringList{"{file}", "is full", "Free some space"} << true;
    }

    void aFileThatCannotBeWrittenNowIsShownAndKeptOnceItCanBe()
    {
        QFETCH(QString, situation);
        QFETCH(ReportStore::Opened, opened);
        QFETCH(StoreFault, fault);
        QFETCH(QStringList, words);
        QFETCH(bool, showsWhatItHolds);
        // Only these two cases mount a tmpfs of their own.
        const bool onItsOwnDisk = situation == QLatin1String("read-only disk") || situation == QLatin1String("full disk");
        // The prefix "read-only f" covers the read-only folder and the read-only file but not the
        // read-only disk, which needs no change of user.
        const bool asAnotherUser = situation.startsWith(QLatin1String("unreadable"))
                                   || situation.startsWith(QLatin1String("read-only f"));
        if (onItsOwnDisk && qEnvironmentVariable("TILLWISE_DISK_CASES_ELSEWHERE") == QLatin1String("1"))
            QSKIP("run by tst_reportstore_disks, in a private mount namespace");
        if (onItsOwnDisk && !PrivateDisk::mayMount())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("mounting a disk of its own needs a private mount namespace");

        const QString folder = boardFolder();
        QVERIFY(QDir().mkpath(folder));
        if (onItsOwnDisk)
            QVERIFY(PrivateDisk::run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=2m,mode=0777", "tmpfs", folder}));
        // Full rights for everyone, so the switched user can work in the folder later.
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        const QString file = folder + QStringLiteral("/reports.sqlite");
        const QString lock = file + QStringLiteral(".lock");
        {
            // The earlier board writes Ann and closes, releasing its lock before the cause is set
            // up.
            ReportStore earlier(QStringLiteral("earlier"));
            QCOMPARE(earlier.open(file), ReportStore::Opened::Kept);
            QCOMPARE(earlier.add({incoming(roundReport(QStringLiteral("Ann"), 9), kMonday)}).added, 1);
        }
        // 0x6666 lets owner, user, group and others read and write, so the other user can open a
        // file root made.
        QFile::setPermissions(file, QFileDevice::Permissions(0x6666));
        // Back-dates the lock's modification time; 60 seconds old counts as left behind and 0 as
        // being written just now.
        const auto writeLock = [&lock](const QByteArray &contents, qint64 secondsOld) {
            QFile written(lock);
            QVERIFY(written.open(QIODevice::WriteOnly));
            QCOMPARE(written.write(contents), contents.size());
            QVERIFY(written.flush());
            QVERIFY(written.setFileTime(QDateTime::currentDateTime().addSecs(-secondsOld),
                                        QFileDevice::FileModificationTime));
        };
        // The cause, and what puts it right.
        std::function<void()> putRight = [] {};
        if (situation == QLatin1String("empty old lock")) {
            writeLock({}, 60);
        } else if (situation == QLatin1String("garbled old lock")) {
            // Eight bytes of a fixed array that no board would write.
            writeLock(QByteArray("\x93\x07\xff zz\n\x01", 8), 60);
        } else if (situation == QLatin1String("empty new lock")) {
            writeLock({}, 0);
            // Ageing the same empty lock is enough for a later open to take it over.
            putRight = [&] { writeLock({}, 60); };
        } else if (situation == QLatin1String("lock from elsewhere")) {
            writeLock("4242\ntillwise-board\nclassroom-7\n", 0);
        } else if (situation == QLatin1String("unreadable lock")) {
            // A board that ended, as a user who allowed no one else in.
            writeLock("99999999\ntillwise-board\n" + QSysInfo::machineHostName().toUtf8() + "\n", 60);
            QVERIFY(QFile::setPermissions(lock, {}));
            putRight = [&] { QFile::setPermissions(lock, QFileDevice::Permissions(0x6666)); };
        } else if (situation == QLatin1String("read-only folder")) {
            // 0x5555 allows reading and entering but not writing, so nothing new can be made in
            // the folder.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
            putRight = [&] { QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)); };
        } else if (situation == QLatin1String("read-only file")) {
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x4444)));
            putRight = [&] { QFile::setPermissions(file, QFileDevice::Permissions(0x6666)); };
        } else if (situation == QLatin1String("unreadable file")) {
            QVERIFY(QFile::setPermissions(file, {}));
            putRight = [&] { QFile::setPermissions(file, QFileDevice::Permissions(0x6666)); };
        } else if (situation == QLatin1String("file locked by another program")) {
            // Writing, and not letting go: a board waits only briefly for it.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(file);
            QVERIFY(other.open());
            // BEGIN IMMEDIATE takes SQLite's write lock and keeps it until ROLLBACK, so readers
            // may still read but writers are refused.
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
            // This gets the connection by name instead of capturing it, and lets go of the handle
            // before removeDatabase.
            putRight = [] {
                {
                    QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"));
                    QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
                    other.close();
                }
                QSqlDatabase::removeDatabase(QStringLiteral("other"));
            };
        } else if (situation == QLatin1String("read-only disk")) {
            QVERIFY(PrivateDisk::run(QStringLiteral("mount"), {"-o", "remount,ro", folder}));
            putRight = [&] { QVERIFY(PrivateDisk::run(QStringLiteral("mount"), {"-o", "remount,rw", folder})); };
        } else if (situation == QLatin1String("full disk")) {
            PrivateDisk::fill(folder);
            // Under 4096 bytes left: less than one more SQLite page.
            QVERIFY(QStorageInfo(folder).bytesAvailable() < 4096);
            putRight = [&] { QVERIFY(QFile::remove(folder + QStringLiteral("/filler"))); };
        }
        // Read as this process's own user, before any switch; it stays empty when the file cannot
        // be read.
        const QByteArray before = contentsOf(file);

        std::unique_ptr<AsAnotherUser> user;
        if (asAnotherUser) {
            // Created only after the files are set up, because the other user could not change
            // root's files.
            user = std::make_unique<AsAnotherUser>();
            if (!user->works())
                TILLWISE_SKIP_OR_FAIL_UNDER_CI("cannot read and write files as another user than root here");
        }
        {
            // Scoped so the store, and anything it holds on the file, is gone before the cause is
            // put right.
            ReportStore store;
            QCOMPARE(store.open(file), opened);
            QCOMPARE(store.fault(), fault);
            // The copy word is changed in place, so the data row's placeholders are filled for
            // each check.
            for (QString word : words) {
                word.replace(QLatin1String("{folder}"), folder)
                    .replace(QLatin1String("{file}"), file)
                    .replace(QLatin1String("{lock}"), lock);
                QVERIFY2(store.problem().contains(word),
                         qPrintable(QStringLiteral("\"%1\" lacks \"%2\"").arg(store.problem(), word)));
            }
            if (opened == ReportStore::Opened::Kept)
                QVERIFY2(store.problem().isEmpty(), qPrintable(store.problem()));
            QCOMPARE(namesOf(store.newest({}, 10)), showsWhatItHolds ? QStringList{"Ann"} : QStringList{});
            if (showsWhatItHolds) {
                // So does a reader on another thread, from source().
                ReportStore reader(QStringLiteral("waiting-reader"));
                QVERIFY(reader.openReader(store.source()));
                QCOMPARE(reader.count(), 1);
            }
            const AddResult result = store.add({incoming(roundReport(QStringLiteral("Bo"), 7), kMonday.addSecs(60))});
            // Waiting: the store refuses the add with the same fault and is not keeping, but it
            // still shows what the file held.
            if (opened == ReportStore::Opened::Waiting) {
                QCOMPARE(result.fault, fault);
                QCOMPARE(result.added, 0);
                QVERIFY(!store.isKeeping());
                // Nor does the writer on another thread keep anything.
                ReportStore writer(QStringLiteral("waiting-writer"));
                // A writer made from the store's source refuses in the same way, and the earlier
                // report is all the store still shows.
                QVERIFY(writer.openWriter(store.source()));
                const AddResult written =
                    writer.add({incoming(roundReport(QStringLiteral("Cy"), 5), kMonday.addSecs(90))});
                QCOMPARE(written.fault, fault);
                QCOMPARE(written.added, 0);
                QCOMPARE(namesOf(store.newest({}, 10)), showsWhatItHolds ? QStringList{"Ann"} : QStringList{});
            } else {
                QVERIFY(result.ok());
                QCOMPARE(result.added, 1);
            }
        }
        // Only a Waiting case goes on to put the cause right; Kept and NotKept are finished.
        if (opened != ReportStore::Opened::Waiting)
            return;
        // Root again, so contentsOf can read a file the other user could not and putRight can
        // change root's files.
        user.reset();
        if (!before.isEmpty())
            QCOMPARE(contentsOf(file), before);

        putRight();
        // Switched again, so the final open runs as the same user the case was about.
        if (asAnotherUser)
            user = std::make_unique<AsAnotherUser>();
        ReportStore store;
        // Once the cause is gone, a new store keeps the file with no fault, holding Ann and the Bo
        // now added.
        QVERIFY2(store.open(file) == ReportStore::Opened::Kept, qPrintable(store.problem()));
        QCOMPARE(store.fault(), StoreFault::None);
        QCOMPARE(store.add({incoming(roundReport(QStringLiteral("Bo"), 7), kMonday.addSecs(60))}).added, 1);
        QCOMPARE(namesOf(store.newest({}, 10)), (QStringList{"Bo", "Ann"}));
    }

    // A full disk under a batch: none of it is kept, the board is told why,
    // and the same batch goes in whole once there is room, each report once.
    void aBatchThatMeetsAFullDiskIsKeptWholeOnceThereIsRoom()
    {
        if (qEnvironmentVariable("TILLWISE_DISK_CASES_ELSEWHERE") == QLatin1String("1"))
            QSKIP("run by tst_reportstore_disks, in a private mount namespace");
        if (!PrivateDisk::mayMount())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("mounting a disk of its own needs a private mount namespace");
        const QString folder = boardFolder();
        QVERIFY(QDir().mkpath(folder));
        // No mode option, unlike the other disk case: here only this process writes in the folder.
        QVERIFY(PrivateDisk::run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=2m", "tmpfs", folder}));
        const QString file = folder + QStringLiteral("/reports.sqlite");
        ReportStore store;
        QCOMPARE(store.open(file), ReportStore::Opened::Kept);
        QCOMPARE(store.add({incoming(roundReport(QStringLiteral("Ann"), 9), kMonday)}).added, 1);

        QList<ReportStore::Incoming> batch;
        // 300 reports, one per second after the first minute, so the batch needs more room than
        // the filled disk has.
        for (int i = 0; i < 300; ++i)
            batch.append(incoming(roundReport(QStringLiteral("Pupil %1").arg(i), i % 11), kMonday.addSecs(60 + i)));
        PrivateDisk::fill(folder);
        // The whole batch fails: no report is kept, the fault names the full disk and an error
        // text is given.
        const AddResult full = store.add(batch);
        QCOMPARE(full.fault, StoreFault::DiskFull);
        QCOMPARE(full.added, 0);
        QVERIFY(!full.error.isEmpty());
        // The store still shows only Ann, so nothing from the failed batch went in.
        QCOMPARE(namesOf(store.newest({}, 1000)), QStringList{"Ann"});

        QVERIFY(QFile::remove(folder + QStringLiteral("/filler")));
        // The same 300 go in once there is room; none of them counts as a repeat of the failed
        // attempt, since nothing of it was kept.
        const AddResult room = store.add(batch);
        QVERIFY2(room.ok(), qPrintable(room.error));
        QCOMPARE(room.added, 300);
        store.close();
        ReportStore again;
        QCOMPARE(again.open(file), ReportStore::Opened::Kept);
        // Ann plus the 300 of the batch, read back from the file after a restart.
        QCOMPARE(again.count(), 301);
    }
};

// A test run needs no GUI, only the event loop, files and database.
QTEST_GUILESS_MAIN(ReportStoreTest)
#include "tst_reportstore.moc"
