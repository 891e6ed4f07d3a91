// A new term and undoable removal: archiving moves every report of the term
// into a file of its own, checked before anything leaves the board's file,
// and keeps reports that arrive meanwhile in the new term; an archive is
// shown read-only, as it is; removed reports come back exactly as they were.
//
// The cases with a disk mounted read-only or full run again, and only there,
// in a private mount namespace (tests/run_in_mountns.sh, as tst_newterm_disks).

#include "ingest/boardingest.h"
#include "privatedisk.h"
#include "report/reportdatagram.h"
#include "reportstore/reportstore.h"
#include "skipping.h"
#include "wireformat.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDateTime kMonday(QDate(2026, 12, 14), QTime(9, 0));
const QStringList kPupils{"Ann", "Bo", "Cy", "Di", "Ed"};

// Round n of the class: pupils in turn at their own computers, a minute
// apart, alternating between two drills. Every n is a report of its own.
ReportStore::Incoming round(int n)
{
    const QString pupil = kPupils[n % kPupils.size()];
    const QTime at = QTime(9, 0).addSecs(60 * (n % 600));
    const QString stamp =
        QStringLiteral("%1 Dec 2026  %2").arg(14 + n / 600).arg(at.toString(QStringLiteral("HH:mm:ss")));
    const QString practice = n % 2 == 0 ? QStringLiteral("adding coins") : QStringLiteral("identifying coins");
    const DatagramVerdict verdict = ReportDatagram::read(
        reportDatagram(pupil + QStringLiteral(",Tillwise 2.2,You scored ") + QString::number(n % 11)
                       + QStringLiteral(" out of 10 while practicing ") + practice + QStringLiteral("., ") + stamp));
    if (!verdict.report)
        qFatal("the test's report does not read: %s", qPrintable(ReportDatagram::describe(verdict.refusal)));
    return {*verdict.report, QStringLiteral("10.0.0.%1").arg(1 + n % kPupils.size()), QStringLiteral("CLASS4B"),
            kMonday.addSecs(60 * n)};
}

QList<ReportStore::Incoming> rounds(int from, int count)
{
    QList<ReportStore::Incoming> all;
    for (int n = from; n < from + count; ++n)
        all.append(round(n));
    return all;
}

// Every column of every row of a table, as the file holds it, in the order
// of its ids: read apart from the board, straight from the file.
QList<QVariantList> rowsOf(const QString &file, const QString &table = QStringLiteral("reports"))
{
    static int looks = 0;
    const QString name = QStringLiteral("look%1").arg(++looks);
    QList<QVariantList> rows;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(file);
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
                while (query.next()) {
                    QVariantList row;
                    for (int column = 0; column < query.record().count(); ++column)
                        row.append(query.value(column));
                    rows.append(row);
                }
            } else {
                qWarning("%s", qPrintable(query.lastError().text()));
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

void runSql(const QString &file, const QStringList &statements)
{
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("teacher"));
        database.setDatabaseName(file);
        QVERIFY(database.open());
        QSqlQuery query(database);
        for (const QString &statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("teacher"));
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The class list a board of a later version may keep beside the reports.
const QStringList kClassList{
    QStringLiteral("CREATE TABLE class_lists (class TEXT NOT NULL, pupil TEXT NOT NULL)"),
    QStringLiteral("INSERT INTO class_lists VALUES ('4B', 'Ann'), ('4B', 'Bo')"),
};
const QList<QVariantList> kClassListRows{{"4B", "Ann"}, {"4B", "Bo"}};

} // namespace

class NewTermTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    int m_case = 0;
    QString m_folder;
    QStringList m_mounted;
    QString live() const { return m_folder + QStringLiteral("/reports.sqlite"); }

    // A small disk of its own at `folder`, made if need be.
    bool mount(const QString &folder, const QString &size)
    {
        if (!QDir().mkpath(folder))
            return false;
        if (!PrivateDisk::run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", folder}))
            return false;
        m_mounted.append(folder);
        return true;
    }

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
        m_folder = m_root.filePath(QStringLiteral("case%1").arg(++m_case));
        QVERIFY(QDir().mkpath(m_folder));
    }

    void cleanup()
    {
        while (!m_mounted.isEmpty())
            PrivateDisk::run(QStringLiteral("umount"), {QStringLiteral("-l"), m_mounted.takeLast()});
    }

    // The term's reports and the class list are all in the archive, every
    // column as it was; the board's file keeps the class list and no report
    // of the term, and goes on keeping the next ones. The archive is shown
    // as it is and not one byte of it changes, whatever is asked of it.
    void archivingATermMovesEveryReportIntoAFileOfItsOwn_data()
    {
        QTest::addColumn<int>("reports");
        QTest::addRow("a term without a report") << 0;
        QTest::addRow("a term of one report") << 1;
        QTest::addRow("a whole class's term") << 1500;
    }

    void archivingATermMovesEveryReportIntoAFileOfItsOwn()
    {
        QFETCH(int, reports);
        ReportStore store;
        QCOMPARE(store.open(live()), ReportStore::Opened::Kept);
        QCOMPARE(store.add(rounds(0, reports)).added, reports);
        runSql(live(), kClassList);
        const QList<QVariantList> term = rowsOf(live());
        QCOMPARE(term.size(), reports);

        const QString archive = m_folder + QStringLiteral("/autumn term.sqlite");
        const ReportStore::ArchiveResult result = store.archiveTo(archive);
        QVERIFY2(result.ok(), qPrintable(result.problem));
        QCOMPARE(result.archived, reports);
        QCOMPARE(result.path, archive);

        QCOMPARE(rowsOf(archive), term);
        QCOMPARE(rowsOf(archive, QStringLiteral("class_lists")), kClassListRows);
        QCOMPARE(store.count(), 0);
        QCOMPARE(rowsOf(live()), QList<QVariantList>{});
        QCOMPARE(rowsOf(live(), QStringLiteral("class_lists")), kClassListRows);
        // The new term goes on in the board's file alone.
        QCOMPARE(store.add(rounds(reports, 3)).added, 3);
        QCOMPARE(store.count(), 3);
        QCOMPARE(rowsOf(archive).size(), reports);

        const QByteArray archived = contentsOf(archive);
        {
            ReportStore shown(QStringLiteral("shown"));
            QCOMPARE(shown.openArchive(archive), ReportStore::Opened::Archive);
            QVERIFY2(shown.problem().isEmpty(), qPrintable(shown.problem()));
            QCOMPARE(shown.count(), reports);
            QCOMPARE(shown.listed({}, {ReportStore::Column::Received, true}, reports + 1).size(), reports);
            ReportStore reader(QStringLiteral("shown-reader"));
            QVERIFY(reader.openReader(shown.source()));
            QCOMPARE(reader.count(), reports);

            const AddResult added = shown.add(rounds(5000, 1));
            QVERIFY(!added.ok());
            QCOMPARE(added.added, 0);
            const ReportStore::Removal removal = shown.remove({1, 2});
            QVERIFY(!removal.ok());
            QVERIFY(removal.rows.isEmpty());
            ReportStore::Row row;
            row.id = 99;
            row.received = kMonday;
            row.text = QStringLiteral("Zed");
            QVERIFY(!shown.restore({row}).ok());
            QVERIFY(!shown.archiveTo(m_folder + QStringLiteral("/again.sqlite")).ok());
            QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/again.sqlite")));
            ReportStore writer(QStringLiteral("shown-writer"));
            QVERIFY(writer.openWriter(shown.source()));
            QCOMPARE(writer.add(rounds(5000, 1)).added, 0);
            QCOMPARE(shown.count(), reports);
        }
        QCOMPARE(contentsOf(archive), archived);
        QVERIFY(!QFileInfo::exists(archive + QStringLiteral(".lock")));
    }

    // The board goes on hearing while it archives: every report heard after
    // the teacher started the new term is in the new term, once, and every
    // one before it in the archive, once.
    void reportsHeardWhileATermIsArchivedGoIntoTheNewTerm()
    {
        constexpr int kBefore = 3000;
        constexpr int kDuring = 400;
        BoardIngest ingest(live());
        QTRY_COMPARE(ingest.keeping(), BoardIngest::Keeping::Kept);
        for (const ReportStore::Incoming &incoming : rounds(0, kBefore))
            ingest.take(incoming.programId, incoming.report, incoming.computer, incoming.received);
        ingest.flush();
        QCOMPARE(ingest.waiting(), 0);

        QSignalSpy archived(&ingest, &BoardIngest::archived);
        QSignalSpy changed(&ingest, &BoardIngest::storeChanged);
        const QString archive = m_folder + QStringLiteral("/autumn.sqlite");
        ingest.archiveTo(archive);
        // Heard in bursts while the archive is being made, the first before
        // the writer can have finished it.
        int heard = 0;
        while (heard < kDuring) {
            for (int i = 0; i < 50; ++i, ++heard) {
                const ReportStore::Incoming incoming = round(kBefore + heard);
                ingest.take(incoming.programId, incoming.report, incoming.computer, incoming.received);
            }
            QTest::qWait(5);
        }
        QTRY_COMPARE_WITH_TIMEOUT(archived.size(), 1, 30000);
        const auto result = archived.first().first().value<ReportStore::ArchiveResult>();
        QVERIFY2(result.ok(), qPrintable(result.problem));
        QCOMPARE(result.archived, kBefore);
        QCOMPARE(changed.size(), 1);
        ingest.flush();
        QCOMPARE(ingest.waiting(), 0);

        const auto textsIn = [](const QString &file) {
            QStringList texts;
            for (const QVariantList &row : rowsOf(file))
                texts.append(row[12].toString());
            return texts;
        };
        const auto textsOfRounds = [](int from, int count) {
            QStringList texts;
            for (const ReportStore::Incoming &incoming : rounds(from, count))
                texts.append(incoming.report.text);
            return texts;
        };
        QCOMPARE(textsIn(archive), textsOfRounds(0, kBefore));
        QCOMPARE(textsIn(live()), textsOfRounds(kBefore, kDuring));
    }

    // Where no archive can be made, the teacher reads why and where to act,
    // the board's file holds every report as before and goes on keeping,
    // and no half-written archive is left.
    void anArchiveThatCannotBeMadeLeavesTheReportsFileAsItWas_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<StoreFault>("fault");
        QTest::addColumn<QStringList>("words"); // {archive} and {folder} stand for the paths
        QTest::addRow("a file of that name is there already")
            << "file exists" << StoreFault::Other << QStringList{"already a file {archive}", "never overwritten"};
        QTest::addRow("the folder is not there") << "no folder" << StoreFault::Other
                                                 << QStringList{"no folder {folder}", "Choose a folder that exists"};
        QTest::addRow("the folder is on a disk mounted read-only")
            << "read-only disk" << StoreFault::ReadOnly << QStringList{"{folder}", "mounted read-only"};
        QTest::addRow("the disk has no room for the copy")
            << "full disk" << StoreFault::DiskFull << QStringList{"{folder}", "no room for the archive {archive}"};
    }

    void anArchiveThatCannotBeMadeLeavesTheReportsFileAsItWas()
    {
        QFETCH(QString, situation);
        QFETCH(StoreFault, fault);
        QFETCH(QStringList, words);
        const bool onItsOwnDisk = situation.endsWith(QLatin1String("disk"));
        if (onItsOwnDisk && qEnvironmentVariable("TILLWISE_DISK_CASES_ELSEWHERE") == QLatin1String("1"))
            QSKIP("run by tst_newterm_disks, in a private mount namespace");
        if (onItsOwnDisk && !PrivateDisk::mayMount())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("mounting a disk of its own needs a private mount namespace");
        constexpr int kReports = 800;
        ReportStore store;
        QCOMPARE(store.open(live()), ReportStore::Opened::Kept);
        QCOMPARE(store.add(rounds(0, kReports)).added, kReports);
        runSql(live(), kClassList);
        const QList<QVariantList> term = rowsOf(live());

        QString folder = m_folder + QStringLiteral("/archives");
        const QByteArray notes("The teacher's own notes, not a reports file.\n");
        if (situation == QLatin1String("file exists")) {
            folder = m_folder;
        } else if (situation == QLatin1String("read-only disk")) {
            QVERIFY(mount(folder, QStringLiteral("4m")));
            QVERIFY(PrivateDisk::run(QStringLiteral("mount"), {"-o", "remount,ro", folder}));
        } else if (situation == QLatin1String("full disk")) {
            // Room for a start of the copy, not for all of it.
            QVERIFY(mount(folder, QStringLiteral("64k")));
        }
        const QString archive = folder + QStringLiteral("/autumn.sqlite");
        if (situation == QLatin1String("file exists")) {
            QFile existing(archive);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            QCOMPARE(existing.write(notes), notes.size());
        }

        const ReportStore::ArchiveResult result = store.archiveTo(archive);
        QVERIFY(!result.ok());
        QCOMPARE(result.fault, fault);
        QCOMPARE(result.archived, 0);
        for (QString word : words) {
            word.replace(QLatin1String("{archive}"), archive).replace(QLatin1String("{folder}"), folder);
            QVERIFY2(result.problem.contains(word),
                     qPrintable(QStringLiteral("\"%1\" lacks \"%2\"").arg(result.problem, word)));
        }
        QVERIFY2(result.problem.contains(QStringLiteral("Nothing was taken out of the reports file")),
                 qPrintable(result.problem));

        if (situation == QLatin1String("file exists"))
            QCOMPARE(contentsOf(archive), notes);
        else
            QVERIFY(!QFileInfo::exists(archive));
        QCOMPARE(rowsOf(live()), term);
        QCOMPARE(rowsOf(live(), QStringLiteral("class_lists")), kClassListRows);
        QCOMPARE(store.count(), kReports);
        QCOMPARE(store.add(rounds(kReports, 1)).added, 1);
    }

    // What is removed is given back whole and is gone from the file; put
    // back, the file holds exactly what it held before, every column; put
    // back twice, or heard again, nothing is there twice.
    void removedReportsComeBackExactlyAsTheyWere_data()
    {
        QTest::addColumn<QList<int>>("removing"); // rounds of the fixture, by number
        QTest::addRow("one report") << QList<int>{3};
        QTest::addRow("reports of several pupils and drills") << QList<int>{0, 6, 7, 13};
        QTest::addRow("every report of the day") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    }

    void removedReportsComeBackExactlyAsTheyWere()
    {
        QFETCH(QList<int>, removing);
        constexpr int kReports = 15;
        ReportStore store;
        QCOMPARE(store.open(live()), ReportStore::Opened::Kept);
        const QList<ReportStore::Incoming> day = rounds(0, kReports);
        QCOMPARE(store.add(day).added, kReports);
        const QList<QVariantList> before = rowsOf(live());

        // Each round's id, found by its text, as the board lists it.
        QHash<QString, qint64> idOf;
        for (const QVariantList &row : before)
            idOf.insert(row[12].toString(), row[0].toLongLong());
        QList<qint64> ids;
        for (const int n : removing)
            ids.append(idOf.value(day[n].report.text));
        // One id twice and one no report has: neither removes anything more.
        ids.append(ids.first());
        ids.append(1'000'000);

        const ReportStore::Removal removal = store.remove(ids);
        QVERIFY2(removal.ok(), qPrintable(removal.problem));
        QCOMPARE(removal.rows.size(), removing.size());
        for (qsizetype i = 0; i < removing.size(); ++i) {
            const ReportStore::Incoming &was = day[removing[i]];
            const ReportStore::Row &row = removal.rows[i];
            QCOMPARE(row.id, idOf.value(was.report.text));
            QCOMPARE(row.received, was.received);
            QCOMPARE(row.computer, was.computer);
            QCOMPARE(row.programId, was.programId);
            QCOMPARE(row.name, was.report.name);
            QCOMPARE(row.score, was.report.score);
            QCOMPARE(row.practice, was.report.practice);
            QCOMPARE(row.text, was.report.text);
        }
        QCOMPARE(store.count(), kReports - removing.size());
        QCOMPARE(rowsOf(live()).size(), kReports - removing.size());

        const ReportStore::Restored back = store.restore(removal.rows);
        QVERIFY2(back.ok(), qPrintable(back.problem));
        QCOMPARE(back.restored, removing.size());
        QCOMPARE(rowsOf(live()), before);

        // An undo done twice, and the same datagrams heard again: still once.
        const ReportStore::Restored twice = store.restore(removal.rows);
        QVERIFY(twice.ok());
        QCOMPARE(twice.restored, 0);
        QList<ReportStore::Incoming> again;
        for (const int n : removing)
            again.append(day[n]);
        QCOMPARE(store.add(again).added, 0);
        QCOMPARE(rowsOf(live()), before);
    }

    // Ids start again in a new term: a report removed in the old one and
    // put back in the new one, where another report has its id, is kept
    // under a new id, and the other report stays as it is.
    void aReportPutBackWhereANewTermTookItsIdKeepsBoth()
    {
        ReportStore store;
        QCOMPARE(store.open(live()), ReportStore::Opened::Kept);
        QCOMPARE(store.add(rounds(0, 3)).added, 3);
        const ReportStore::Removal removal = store.remove({1});
        QCOMPARE(removal.rows.size(), 1);
        QVERIFY(store.archiveTo(m_folder + QStringLiteral("/autumn.sqlite")).ok());
        QCOMPARE(store.add(rounds(10, 2)).added, 2);
        const QList<QVariantList> newTerm = rowsOf(live());

        const ReportStore::Restored back = store.restore(removal.rows);
        QVERIFY2(back.ok(), qPrintable(back.problem));
        QCOMPARE(back.restored, 1);
        const QList<QVariantList> after = rowsOf(live());
        QCOMPARE(after.size(), 3);
        QCOMPARE(after.mid(0, 2), newTerm);
        QCOMPARE(after[2][12].toString(), round(0).report.text);
        QCOMPARE(after[2][1].toLongLong(), round(0).received.toMSecsSinceEpoch());
        QVERIFY(after[2][0].toLongLong() != newTerm[0][0].toLongLong());
    }

    // Through the board's writer, in turn with the reports it keeps: the
    // removed rows come back by a signal, the window is told to read again,
    // and putting them back gives the file as it was.
    void theIngestRemovesAndPutsBackInTurnWithWhatItKeeps()
    {
        BoardIngest ingest(live());
        QTRY_COMPARE(ingest.keeping(), BoardIngest::Keeping::Kept);
        const QList<ReportStore::Incoming> day = rounds(0, 10);
        for (const ReportStore::Incoming &incoming : day)
            ingest.take(incoming.programId, incoming.report, incoming.computer, incoming.received);
        ingest.flush();
        const QList<QVariantList> before = rowsOf(live());
        QCOMPARE(before.size(), 10);

        QSignalSpy removed(&ingest, &BoardIngest::removed);
        QSignalSpy restored(&ingest, &BoardIngest::restored);
        QSignalSpy changed(&ingest, &BoardIngest::storeChanged);
        ingest.remove({before[2][0].toLongLong(), before[5][0].toLongLong()});
        // Heard while the removal is on its way: kept besides.
        const ReportStore::Incoming late = round(50);
        ingest.take(late.programId, late.report, late.computer, late.received);
        QTRY_COMPARE(removed.size(), 1);
        const auto removal = removed.first().first().value<ReportStore::Removal>();
        QVERIFY2(removal.ok(), qPrintable(removal.problem));
        QCOMPARE(removal.rows.size(), 2);
        QCOMPARE(removal.rows[0].text, day[2].report.text);
        QCOMPARE(removal.rows[1].text, day[5].report.text);
        QCOMPARE(changed.size(), 1);
        ingest.flush();
        QCOMPARE(rowsOf(live()).size(), 9);

        ingest.restore(removal.rows);
        QTRY_COMPARE(restored.size(), 1);
        const auto back = restored.first().first().value<ReportStore::Restored>();
        QVERIFY2(back.ok(), qPrintable(back.problem));
        QCOMPARE(back.restored, 2);
        QCOMPARE(changed.size(), 2);
        const QList<QVariantList> after = rowsOf(live());
        QCOMPARE(after.mid(0, 10), before);
        QCOMPARE(after.size(), 11);
        QCOMPARE(after[10][12].toString(), late.report.text);
    }

    // A board that cannot write its file does none of it, says why, and
    // the file is as it was.
    void theIngestRefusesWhileItCannotWriteTheFile_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<BoardIngest::Keeping>("keeping");
        QTest::addRow("a newer board's file") << "newer" << BoardIngest::Keeping::ReadOnlyNewer;
        QTest::addRow("a file another board holds") << "held" << BoardIngest::Keeping::NotKept;
    }

    void theIngestRefusesWhileItCannotWriteTheFile()
    {
        QFETCH(QString, situation);
        QFETCH(BoardIngest::Keeping, keeping);
        auto other = std::make_unique<ReportStore>(QStringLiteral("other board"));
        QCOMPARE(other->open(live()), ReportStore::Opened::Kept);
        QCOMPARE(other->add(rounds(0, 4)).added, 4);
        if (situation == QLatin1String("newer")) {
            other.reset();
            runSql(live(), {QStringLiteral("PRAGMA user_version = 40")});
        }
        const QList<QVariantList> before = rowsOf(live());

        BoardIngest ingest(live());
        QTRY_COMPARE(ingest.keeping(), keeping);
        QSignalSpy archived(&ingest, &BoardIngest::archived);
        QSignalSpy removed(&ingest, &BoardIngest::removed);
        QSignalSpy restored(&ingest, &BoardIngest::restored);
        QSignalSpy changed(&ingest, &BoardIngest::storeChanged);
        const QString archive = m_folder + QStringLiteral("/autumn.sqlite");
        ingest.archiveTo(archive);
        ingest.remove({before[0][0].toLongLong()});
        ReportStore::Row row;
        row.id = 77;
        row.received = kMonday;
        row.computer = QStringLiteral("10.0.0.9");
        row.text = QStringLiteral("Zed");
        ingest.restore({row});
        QTRY_COMPARE(archived.size(), 1);
        QTRY_COMPARE(removed.size(), 1);
        QTRY_COMPARE(restored.size(), 1);
        const auto archiving = archived.first().first().value<ReportStore::ArchiveResult>();
        const auto removal = removed.first().first().value<ReportStore::Removal>();
        const auto back = restored.first().first().value<ReportStore::Restored>();
        QVERIFY(!archiving.ok());
        QVERIFY(!removal.ok());
        QVERIFY(!back.ok());
        for (const QString &problem : {archiving.problem, removal.problem, back.problem})
            QVERIFY2(problem.contains(live()), qPrintable(problem));
        QVERIFY(removal.rows.isEmpty());
        QCOMPARE(back.restored, 0);
        QCOMPARE(changed.size(), 0);
        QVERIFY(!QFileInfo::exists(archive));
        QCOMPARE(rowsOf(live()), before);
    }

    // An archive of any version is shown as it is, without being brought up
    // to date; a file this board cannot show says why. Neither changes.
    void anArchiveIsShownAsItWasMade_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ReportStore::Opened>("opened");
        QTest::addColumn<int>("reports");
        QTest::addColumn<QString>("words");
        QTest::addRow("a file of the first version is shown as it is")
            << "first version" << ReportStore::Opened::Archive << 5 << QString();
        QTest::addRow("a newer board's file with the columns shown is shown, and says so")
            << "newer" << ReportStore::Opened::Archive << 1 << "newer Tillwise Class Board";
        QTest::addRow("a file without the columns shown is not shown, and says which")
            << "lacking columns" << ReportStore::Opened::NotKept << 0 << "received_ms";
        QTest::addRow("a file that is no board's is not shown")
            << "not a board's" << ReportStore::Opened::NotKept << 0 << "not a class board file";
    }

    void anArchiveIsShownAsItWasMade()
    {
        QFETCH(QString, file);
        QFETCH(ReportStore::Opened, opened);
        QFETCH(int, reports);
        QFETCH(QString, words);
        const QString archive = m_folder + QStringLiteral("/old term.sqlite");
        if (file == QLatin1String("first version")) {
            QVERIFY(QFile::copy(QStringLiteral(TILLWISE_STORE_DATA "/version1-reports.sqlite"), archive));
        } else if (file == QLatin1String("newer")) {
            {
                ReportStore made(QStringLiteral("made"));
                QCOMPARE(made.open(archive), ReportStore::Opened::Kept);
                QCOMPARE(made.add(rounds(0, 1)).added, 1);
            }
            runSql(archive,
                   {QStringLiteral("PRAGMA user_version = 40"), QStringLiteral("PRAGMA journal_mode = DELETE")});
        } else if (file == QLatin1String("lacking columns")) {
            runSql(archive, {QStringLiteral("CREATE TABLE reports (id INTEGER PRIMARY KEY, name TEXT)"),
                             QStringLiteral("INSERT INTO reports (name) VALUES ('Ann')"),
                             QStringLiteral("PRAGMA user_version = 1")});
        } else {
            QFile text(archive);
            QVERIFY(text.open(QIODevice::WriteOnly));
            QVERIFY(text.write(QByteArray("Ann 9, Bo 10, Cy 4\n").repeated(100)) > 0);
        }
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = contentsOf(archive);
        QVERIFY(!before.isEmpty());
        {
            ReportStore shown;
            QCOMPARE(shown.openArchive(archive), opened);
            QCOMPARE(shown.count(), reports);
            QCOMPARE(shown.fault(), StoreFault::ReadOnly);
            if (words.isEmpty())
                QVERIFY2(shown.problem().isEmpty(), qPrintable(shown.problem()));
            else
                QVERIFY2(shown.problem().contains(words) && shown.problem().contains(archive),
                         qPrintable(shown.problem()));
            QCOMPARE(shown.add(rounds(100, 1)).added, 0);
        }
        QCOMPARE(contentsOf(archive), before);
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{"old term.sqlite"});
    }
};

QTEST_GUILESS_MAIN(NewTermTest)
#include "tst_newterm.moc"
