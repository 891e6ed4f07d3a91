// The road from the network to the board's file: reports that meet a full
// disk or a read-only folder wait and are kept once the teacher has put it
// right, and the status says what is wrong meanwhile; a flooding computer
// loses only its own reports; what is queued is kept on the way out. The
// disks are small file systems of the test's own, mounted in a private mount
// namespace (tests/run_in_mountns.sh).

#include "ingest/boardingest.h"
#include "privatedisk.h"
#include "report/reportdatagram.h"
#include "skipping.h"
#include "wireformat.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Report number n of a pupil at one computer; every n is a round of its own.
ReportStore::Incoming numbered(int n, const QString &computer = QStringLiteral("10.0.0.7"),
                               const QString &name = QStringLiteral("Ann"))
{
    const QString stamp = QStringLiteral("14 Dec 2026  %1:%2:%3")
                              .arg(9 + n / 3600, 2, 10, QLatin1Char('0'))
                              .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(n % 60, 2, 10, QLatin1Char('0'));
    return {roundReport(name, n % 11, QStringLiteral("adding coins"), stamp), computer, QStringLiteral("CLASS4B"),
            QDateTime::currentDateTime()};
}

void takeAll(BoardIngest &ingest, const QList<ReportStore::Incoming> &reports)
{
    for (const ReportStore::Incoming &incoming : reports)
        ingest.take(incoming.programId, incoming.report, incoming.computer, incoming.received);
}

qint64 keptIn(const QString &file)
{
    static int readers = 0;
    ReportStore reader(QStringLiteral("check%1").arg(++readers));
    if (!reader.openReader({file, QString(), false}))
        return -1;
    return reader.count();
}

} // namespace

class BoardIngestTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    int m_case = 0;
    QString m_folder;

private slots:
    void init()
    {
        m_folder = m_root.filePath(QStringLiteral("case%1").arg(++m_case));
        QVERIFY(QDir().mkpath(m_folder));
    }

    void cleanup()
    {
        if (PrivateDisk::mayMount())
            PrivateDisk::run(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }

    // Every report of the flood's size that arrives while the disk is full
    // waits; the teacher reads why and what to do; freeing space keeps them
    // all, with nothing else to do.
    void reportsThatMeetAFullDiskWaitAndAreKeptOnceThereIsRoom()
    {
        if (!PrivateDisk::mayMount())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("mounting a disk of its own needs a private mount namespace");
        QVERIFY(PrivateDisk::run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=2m", "tmpfs", m_folder}));
        const QString file = m_folder + QStringLiteral("/reports.sqlite");
        BoardIngest ingest(file);
        QTRY_COMPARE(ingest.keeping(), BoardIngest::Keeping::Kept);
        PrivateDisk::fill(m_folder);

        QList<ReportStore::Incoming> reports;
        for (int n = 0; n < 1000; ++n)
            reports.append(numbered(n, QStringLiteral("10.0.0.%1").arg(1 + n % 30)));
        takeAll(ingest, reports);
        QTRY_VERIFY2(ingest.statusText().contains(QStringLiteral("The disk is full: ")), qPrintable(ingest.statusText()));
        QVERIFY2(ingest.statusText().contains(QStringLiteral("reports are waiting to be kept. Free some space on the disk "
                                                             "that holds %1; nothing has been lost yet.")
                                                  .arg(file)),
                 qPrintable(ingest.statusText()));
        QVERIFY(ingest.waiting() > 0);
        // Still full a while later: nothing is given up on.
        QTest::qWait(2500);
        QVERIFY(ingest.statusText().contains(QStringLiteral("The disk is full: ")));

        QVERIFY(QFile::remove(m_folder + QStringLiteral("/filler")));
        QTRY_COMPARE_WITH_TIMEOUT(ingest.waiting(), 0, 15000);
        QCOMPARE(keptIn(file), 1000);
        QVERIFY2(!ingest.statusText().contains(QStringLiteral("disk is full")), qPrintable(ingest.statusText()));
    }

    // A board started on a folder it cannot write (a disk mounted
    // read-only) hears and holds what arrives, says so, and keeps it all
    // once the folder can be written, besides what the file already held.
    void aFolderThatCannotBeWrittenAtTheStartIsKeptIntoOnceItCanBe()
    {
        if (!PrivateDisk::mayMount())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("mounting a disk of its own needs a private mount namespace");
        QVERIFY(PrivateDisk::run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=4m", "tmpfs", m_folder}));
        const QString file = m_folder + QStringLiteral("/reports.sqlite");
        {
            ReportStore earlier(QStringLiteral("earlier"));
            QCOMPARE(earlier.open(file), ReportStore::Opened::Kept);
            QCOMPARE(earlier.add({numbered(5000)}).added, 1);
        }
        QVERIFY(PrivateDisk::run(QStringLiteral("mount"), {"-o", "remount,ro", m_folder}));

        BoardIngest ingest(file);
        QTRY_COMPARE(ingest.keeping(), BoardIngest::Keeping::Waiting);
        QList<ReportStore::Incoming> reports;
        for (int n = 0; n < 20; ++n)
            reports.append(numbered(n));
        takeAll(ingest, reports);
        QTRY_VERIFY2(ingest.statusText().contains(
                         QStringLiteral("cannot be written: 20 reports are waiting to be kept.")),
                     qPrintable(ingest.statusText()));
        // What the file already held is shown meanwhile.
        QVERIFY(ingest.isReadable());

        QVERIFY(PrivateDisk::run(QStringLiteral("mount"), {"-o", "remount,rw", m_folder}));
        QTRY_COMPARE_WITH_TIMEOUT(ingest.keeping(), BoardIngest::Keeping::Kept, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(ingest.waiting(), 0, 10000);
        QCOMPARE(keptIn(file), 21);
        QVERIFY2(!ingest.statusText().contains(QStringLiteral("waiting")), qPrintable(ingest.statusText()));
    }

    // One computer sends far more than the queue holds before the board
    // gets to store any of it: that computer alone loses reports, the
    // status names it, and the thirty pupils' rounds are all kept.
    void aFloodingComputerLosesOnlyItsOwnReports()
    {
        const QString file = m_folder + QStringLiteral("/reports.sqlite");
        {
            BoardIngest ingest(file);
            QTRY_COMPARE(ingest.keeping(), BoardIngest::Keeping::Kept);
            QList<ReportStore::Incoming> flood;
            for (int n = 0; n < 25'000; ++n)
                flood.append(numbered(n, QStringLiteral("10.0.0.99"), QStringLiteral("Flood")));
            takeAll(ingest, flood);
            QList<ReportStore::Incoming> pupils;
            for (int pupil = 1; pupil <= 30; ++pupil)
                pupils.append(numbered(pupil, QStringLiteral("10.0.1.%1").arg(pupil), QStringLiteral("Pupil %1").arg(pupil)));
            takeAll(ingest, pupils);
            QVERIFY2(ingest.statusText().contains(QStringLiteral("5,030 reports from 10.0.0.99 were dropped")),
                     qPrintable(ingest.statusText()));
            ingest.flush();
            QCOMPARE(ingest.waiting(), 0);
        }
        ReportStore reader(QStringLiteral("pupils"));
        QVERIFY(reader.openReader({file, QString(), false}));
        QCOMPARE(reader.count(), 20'000);
        for (int pupil = 1; pupil <= 30; ++pupil) {
            ReportStore::Filter filter;
            filter.pupil = QStringLiteral("Pupil %1").arg(pupil);
            QCOMPARE(reader.count(filter), 1);
        }
    }

    // Closing (and a logout's SIGTERM, which closes the window) keeps what
    // was heard and not yet written, without the event loop running again.
    void whatIsQueuedIsKeptOnTheWayOut()
    {
        const QString file = m_folder + QStringLiteral("/reports.sqlite");
        {
            BoardIngest ingest(file);
            QList<ReportStore::Incoming> reports;
            for (int n = 0; n < 3000; ++n)
                reports.append(numbered(n, QStringLiteral("10.0.0.%1").arg(1 + n % 30)));
            // Heard while the file is still being checked.
            takeAll(ingest, reports);
        }
        QCOMPARE(keptIn(file), 3000);
    }
    // Another program holding the file (a backup, a teacher's own SQLite
    // tool) makes every write fail as busy, long enough that the board
    // opens the file afresh; reports wait, the status says who holds
    // them up, and everything is kept once the file is let go.
    void reportsWaitWhileAnotherProgramHoldsTheFile()
    {
        const QString file = m_folder + QStringLiteral("/reports.sqlite");
        BoardIngest ingest(file);
        QTRY_COMPARE(ingest.keeping(), BoardIngest::Keeping::Kept);
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(file);
            QVERIFY(holder.open());
            QSqlQuery hold(holder);
            QVERIFY2(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(hold.lastError().text()));

            QList<ReportStore::Incoming> reports;
            for (int n = 0; n < 10; ++n)
                reports.append(numbered(n));
            takeAll(ingest, reports);
            QTRY_VERIFY2(ingest.statusText().contains(QStringLiteral("10 reports are waiting to be kept")),
                         qPrintable(ingest.statusText()));
            // Long enough for the writes to fail again and again.
            QTest::qWait(3000);
            QCOMPARE(ingest.waiting(), 10);
            QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QTRY_COMPARE_WITH_TIMEOUT(ingest.waiting(), 0, 10000);
        QCOMPARE(keptIn(file), 10);
        QTRY_VERIFY2(!ingest.statusText().contains(QStringLiteral("waiting")), qPrintable(ingest.statusText()));
    }
};

QTEST_GUILESS_MAIN(BoardIngestTest)
#include "tst_boardingest.moc"
