// The class board's database: what goes in comes out again after a restart,
// a report heard twice is kept once, a file that is damaged or held by
// another board is reported and never overwritten, and a reader on another
// thread sees the same reports.

#include "reportstore.h"
#include "wireformat.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// A fixed reception time. Tests add seconds or days to order reports and place them on days.
const QDateTime kMonday(QDate(2026, 12, 14), QTime(9, 0));

// A report as Tillwise writes it, read by the receiving core from the
// datagram the tests spell out (wireformat.h).
ScoreReport reportOf(const QString &name, int score, const QString &practice = QStringLiteral("adding coins"),
                     const QString &stamp = QStringLiteral("14 Dec 2026  09:00:00"))
{
    // This goes through the real reading code, so a store test gets reports exactly as the board
    // would. An unreadable fixture aborts the run instead of yielding misleading failures.
    const DatagramVerdict verdict = ReportDatagram::read(reportDatagram(
        name + QStringLiteral(",Tillwise 2.2,You scored ") + QString::number(score)
        + QStringLiteral(" out of 10 while practicing ") + practice + QStringLiteral("., ") + stamp));
    if (!verdict.report)
        qFatal("the test's report does not read: %s", qPrintable(ReportDatagram::describe(verdict.refusal)));
    return *verdict.report;
}

// Every incoming report is filed under CLASS4B. Only the computer and the reception time vary.
ReportStore::Incoming incoming(const ScoreReport &report, const QDateTime &received,
                               const QString &computer = QStringLiteral("10.0.0.7"))
{
    return {report, computer, QStringLiteral("CLASS4B"), received};
}

// Row order is kept, so comparing names also checks newest-first order.
QStringList namesOf(const QList<ReportStore::Stored> &rows)
{
    QStringList names;
    for (const ReportStore::Stored &row : rows)
        names.append(row.name);
    return names;
}

} // namespace

class ReportStoreTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString path() const { return m_folder.filePath(QStringLiteral("reports.sqlite")); }

private slots:
    // Every file in the folder is deleted, so no test sees a database, lock or set-aside copy left
    // by the previous one.
    void init()
    {
        QVERIFY(m_folder.isValid());
        for (const QString &name : QDir(m_folder.path()).entryList(QDir::Files))
            QFile::remove(m_folder.filePath(name));
    }

    void everythingAddedIsThereAfterARestart()
    {
        {
            // This store is closed at the end of the block; the second store reads only what
            // reached the file.
            ReportStore store;
            QCOMPARE(store.open(path()), ReportStore::Opened::Kept);
            QVERIFY(store.problem().isEmpty());
            QCOMPARE(store.add({incoming(reportOf(QStringLiteral("Ann"), 9), kMonday),
                                incoming(reportOf(QStringLiteral("Bo"), 10, QStringLiteral("coin identification")),
                                         kMonday.addSecs(60), QStringLiteral("10.0.0.8"))}).added,
                     2);
        }
        ReportStore store;
        QCOMPARE(store.open(path()), ReportStore::Opened::Kept);
        // An empty filter with a limit of 10 returns both rows. They are newest first by
        // reception, so Bo at +60 s leads.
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
        // Date and time come from the report's stamp, not from the reception time.
        QCOMPARE(rows[1].date, QStringLiteral("14 Dec 2026"));
        QCOMPARE(rows[1].time, QStringLiteral("09:00:00"));
    }

    // A pupil's name is whatever was typed; it is data, never part of a
    // statement.
    void aNameIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        // The rows cover text shaped like a statement, quote, wildcard and backslash characters,
        // invisible format characters, and a character needing two UTF-16 units.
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
        QCOMPARE(store.add({incoming(reportOf(name, 5), kMonday)}).added, 1);
        // Unlike the board's table, the store returns the name unchanged, both in rows and in the
        // pupil list.
        QCOMPARE(namesOf(store.newest({}, 10)), QStringList{name});
        QCOMPARE(store.pupils(), QStringList{name});
    }

    // The same report text from the same computer within ten seconds is one
    // round heard twice.
    void aReportHeardTwiceIsKeptOnce_data()
    {
        QTest::addColumn<QString>("secondComputer");
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("sameText");
        QTest::addColumn<bool>("sameBatch");
        QTest::addColumn<int>("kept");
        // Only a match of the same text and computer within ten seconds is dropped: 10 seconds is
        // one round, 11 seconds is two. The first row checks this within a single add call.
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
        const ScoreReport first = reportOf(QStringLiteral("Ann"), 9);
        // Score 8 instead of 9 makes a different text.
        const ScoreReport second = sameText ? first : reportOf(QStringLiteral("Ann"), 8);
        const auto one = incoming(first, kMonday);
        const auto two = incoming(second, kMonday.addSecs(secondsLater), secondComputer);
        if (sameBatch) {
            QCOMPARE(store.add({one, two}).added, kept);
        } else {
            QCOMPARE(store.add({one}).added, 1);
            // The second add reports 0 when the copy is dropped and 1 when it counts as a new
            // round.
            QCOMPARE(store.add({two}).added, kept - 1);
        }
        QCOMPARE(store.count(), qint64(kept));
    }

    void filtersSelectByPupilDrillAndDay()
    {
        ReportStore store;
        store.open(path());
        // Ann on Monday, Bo one second later, Ann's Subtract Money round on Tuesday and her Add
        // Money round on Wednesday.
        store.add({incoming(reportOf(QStringLiteral("Ann"), 9), kMonday),
                   incoming(reportOf(QStringLiteral("Bo"), 8), kMonday.addSecs(1), QStringLiteral("10.0.0.8")),
                   incoming(reportOf(QStringLiteral("Ann"), 7, QStringLiteral("subtracting coins")), kMonday.addDays(1)),
                   incoming(reportOf(QStringLiteral("Ann"), 6), kMonday.addDays(2))});
        QCOMPARE(store.count(), 4);
        ReportStore::Filter ann;
        ann.pupil = QStringLiteral("Ann");
        QCOMPARE(store.count(ann), 3);
        ReportStore::Filter addMoney;
        addMoney.drill = QStringLiteral("Add Money (more than a dollar)");
        // Newest first: Wednesday's Ann, then Bo at 09:00:01, then Monday's Ann at 09:00:00.
        QCOMPARE(namesOf(store.newest(addMoney, 10)), (QStringList{"Ann", "Bo", "Ann"}));
        ReportStore::Filter tuesday;
        // With from equal to to, the range is the single day of Tuesday, which holds only the
        // score of 7.
        tuesday.from = tuesday.to = kMonday.date().addDays(1);
        const QList<ReportStore::Stored> onTuesday = store.newest(tuesday, 10);
        QCOMPARE(onTuesday.size(), 1);
        QCOMPARE(onTuesday[0].score, 7);
        ReportStore::Filter fromTuesday;
        // Without an end date the range is open, so Ann's Tuesday and Wednesday rounds count.
        fromTuesday.from = kMonday.date().addDays(1);
        fromTuesday.pupil = QStringLiteral("Ann");
        QCOMPARE(store.count(fromTuesday), 2);
        // Newest first, and no more than asked for.
        QCOMPARE(store.newest({}, 2).size(), 2);
        QCOMPARE(store.newest({}, 2)[0].score, 6);
        // Each drill appears once, however many rounds it has.
        QCOMPARE(store.drills(), (QStringList{"Add Money (more than a dollar)", "Subtract Money (more than a dollar)"}));
    }

    void aPupilsRoundsAreSummedUpPerDrill()
    {
        ReportStore store;
        store.open(path());
        // Ann's Add Money term: 4, 6, 10, 10 out of 10; one Subtract Money round of 5.
        const int scores[] = {4, 6, 10, 10};
        QList<ReportStore::Incoming> rounds;
        for (int i = 0; i < 4; ++i)
            rounds.append(incoming(reportOf(QStringLiteral("Ann"), scores[i]), kMonday.addDays(i)));
        // Same computer and time as Ann's first round, but a different text, so it is kept.
        rounds.append(incoming(reportOf(QStringLiteral("Ann"), 5, QStringLiteral("subtracting coins")), kMonday));
        rounds.append(incoming(reportOf(QStringLiteral("Bo"), 3), kMonday, QStringLiteral("10.0.0.8")));
        QCOMPARE(store.add(rounds).added, 6);

        ReportStore::Filter ann;
        ann.pupil = QStringLiteral("Ann");
        // Bo's round is outside the pupil filter. Ann's rounds are grouped per drill, Add Money
        // before Subtract Money.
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
        QCOMPARE(subtract.earlierShare, 0.5);
        QCOMPARE(subtract.laterShare, 0.5);
    }

    // What a damaged file held may still be worth recovering: it is moved
    // aside byte for byte, and the teacher is told where.
    void aDamagedFileIsSetAsideAndReported_data()
    {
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
            // A valid SQLite file whose only table is not the board's.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(path());
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE pupils (name TEXT)")));
            other.close();
            // The handle is emptied before removeDatabase, which expects no live QSqlDatabase
            // copies of the connection.
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        } else if (kind == QLatin1String("cut")) {
            {
                ReportStore store;
                store.open(path());
                QList<ReportStore::Incoming> many;
                // Two thousand rows make the file larger than 8192 bytes, which the check below
                // requires before half of it is cut away.
                for (int i = 0; i < 2000; ++i)
                    many.append(incoming(reportOf(QStringLiteral("P%1").arg(i), i % 11), kMonday.addSecs(i)));
                QCOMPARE(store.add(many).added, 2000);
            }
            QFile file(path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 8192);
            QVERIFY(file.resize(file.size() / 2));
        } else {
            QByteArray contents;
            if (kind == QLatin1String("text")) {
                contents = QByteArray("these are not the reports you are looking for\n").repeated(200);
            } else {
                // A fixed seed gives the same bytes on every run.
                QRandomGenerator random(5563);
                contents.resize(8192);
                for (char &byte : contents)
                    byte = char(random.bounded(256));
            }
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(contents), contents.size());
        }
        // The bytes are recorded here to prove below that the set-aside copy is identical.
        QFile before(path());
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytesBefore = before.readAll();
        before.close();

        ReportStore store;
        // KeptAfresh: the store keeps reports in a new file. The problem text names where the old
        // one went.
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
        if (kind != QLatin1String("cut"))
            QCOMPARE(carried, 0);
        QCOMPARE(store.add({incoming(reportOf(QStringLiteral("Ann"), 9), kMonday.addDays(7))}).added, 1);
        QCOMPARE(store.count(), carried + 1);
    }

    // A second board on the same file must not write into it: it is told the
    // file is in use, keeps this run's reports in memory and leaves the file
    // and the first board's reports as they are.
    void aFileHeldByAnotherBoardIsReportedAndLeftAlone()
    {
        ReportStore first(QStringLiteral("first"));
        QCOMPARE(first.open(path()), ReportStore::Opened::Kept);
        QCOMPARE(first.add({incoming(reportOf(QStringLiteral("Ann"), 9), kMonday)}).added, 1);

        ReportStore second(QStringLiteral("second"));
        QCOMPARE(second.open(path()), ReportStore::Opened::NotKept);
        QVERIFY(!second.isKeeping());
        QVERIFY2(second.problem().contains(QStringLiteral("in use")), qPrintable(second.problem()));
        // Nothing is set aside, because the file is held rather than damaged.
        QVERIFY(second.setAsidePath().isEmpty());
        // The second store still accepts reports and lists only its own.
        QCOMPARE(second.add({incoming(reportOf(QStringLiteral("Bo"), 9), kMonday)}).added, 1);
        QCOMPARE(namesOf(second.newest({}, 10)), QStringList{QStringLiteral("Bo")});

        // The first store goes on writing to the file and never sees Bo.
        QCOMPARE(first.add({incoming(reportOf(QStringLiteral("Cy"), 9), kMonday)}).added, 1);
        QCOMPARE(namesOf(first.newest({}, 10)), (QStringList{"Cy", "Ann"}));
        // No set-aside copy, matched here by "damaged" in its name, was made.
        QCOMPARE(QDir(m_folder.path()).entryList({QStringLiteral("*damaged*")}), QStringList{});
    }

    // A board that ended without closing (a crash, a power cut) leaves its
    // lock file behind; the next board must keep reports in the file again.
    void aLockLeftByABoardThatHasEndedIsTakenOver()
    {
        {
            ReportStore earlier(QStringLiteral("earlier"));
            QCOMPARE(earlier.open(path()), ReportStore::Opened::Kept);
            QCOMPARE(earlier.add({incoming(reportOf(QStringLiteral("Ann"), 9), kMonday)}).added, 1);
        }
        // What a lock file names: the process, the program, the computer.
        // No process has this number (Linux's largest is below it).
        QFile lock(path() + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // Using this computer's host name makes the lock look local, so only the dead process ID
        // should decide whether it is taken over.
        lock.write("99999999\ntillwise-board\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();

        ReportStore next(QStringLiteral("next"));
        // The stale lock is taken over silently: Kept, with no problem text, and the earlier
        // reports are still there.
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
        QFETCH(bool, fileHeldByAnotherBoard);
        // The holder opens the file only in the held case. Otherwise it stays unopened and the
        // board owns the file.
        ReportStore holder(QStringLiteral("holder"));
        if (fileHeldByAnotherBoard)
            QCOMPARE(holder.open(path()), ReportStore::Opened::Kept);
        ReportStore store(QStringLiteral("board"));
        QCOMPARE(store.open(path()),
                 fileHeldByAnotherBoard ? ReportStore::Opened::NotKept : ReportStore::Opened::Kept);
        QCOMPARE(store.add({incoming(reportOf(QStringLiteral("Ann"), 4), kMonday),
                            incoming(reportOf(QStringLiteral("Ann"), 10), kMonday.addSecs(60)),
                            incoming(reportOf(QStringLiteral("Bo"), 7), kMonday.addSecs(120))}).added,
                 3);

        QStringList seen;
        bool opened = false;
        // seen and opened are captured by reference and written only on the thread. They are read
        // only after wait returns. The source is copied in.
        std::unique_ptr<QThread> thread(QThread::create([&, source = store.source()] {
            ReportStore reader(QStringLiteral("reader"));
            opened = reader.openReader(source);
            // Ann's two rounds, best 10, and Bo's one round, best 7.
            for (const ReportStore::PupilDrill &row : reader.pupilSummary({}))
                seen.append(QStringLiteral("%1 %2 %3").arg(row.name).arg(row.rounds).arg(row.bestScore));
            // A reader never writes.
            seen.append(QString::number(reader.add({incoming(reportOf(QStringLiteral("Cy"), 1), kMonday)}).added));
        }));
        thread->start();
        // The board adds while the reader reads.
        QCOMPARE(store.add({incoming(reportOf(QStringLiteral("Di"), 8), kMonday.addSecs(180))}).added, 1);
        // The wait is bounded at 30 s. False means the thread is still running.
        QVERIFY(thread->wait(30000));
        QVERIFY(opened);
        // Only the first two entries are compared, because whether the reader's summary includes
        // Di depends on timing.
        QCOMPARE(seen.mid(0, 2), (QStringList{"Ann 2 10", "Bo 1 7"}));
        QCOMPARE(seen.last(), QStringLiteral("0"));
        // Four: Di was added and the reader's Cy was not.
        QCOMPARE(store.count(), 4);
    }
};

// No widgets are used, so no GUI application is created.
QTEST_GUILESS_MAIN(ReportStoreTest)
#include "tst_reportstore.moc"
