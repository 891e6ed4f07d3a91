// Prints how fast the class board's database takes reports and what reading
// it back costs in memory:
//
// - 10,000 reports from 500 computers added the way the board adds them, in
//   batches on the user-interface thread between frames: reports per second,
//   and the longest time one batch holds the thread (the longest frame).
// - 100,000 stored reports: the process's resident memory after reading the
//   newest 1,000 of them and the per-pupil summary, against the file's size.
//
// Targets: at least 10,000 reports per second, no batch over 50 ms, and
// memory that follows what is shown, not the size of the file.

#include "processmemory.h"
#include "report/reportdatagram.h"
#include "reportstore/reportstore.h"
#include "wireformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>

namespace {

// The board takes what has arrived every this many milliseconds.
constexpr int kBatch = 100;

const char *const kPractice[] = {"adding coins", "coin identification", "subtracting coins less than a dollar",
                                 "greater, less than, or equal to", "totaling mixed coins"};

QList<ReportStore::Incoming> reports(int count, const QDateTime &start)
{
    QList<ReportStore::Incoming> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Each report goes through the same reading as a received datagram.
        const QString plain = QStringLiteral("Pupil %1,Tillwise 2.2,You scored %2 out of 10 while practicing %3., "
                                             "14 Dec 2026  09:%4:%5")
                                  .arg(i % 600)
                                  .arg(i % 11)
                                  .arg(QLatin1String(kPractice[(i + i / 600) % 5]))
                                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(i % 60, 2, 10, QLatin1Char('0'));
        list.append({readReport(plain), QStringLiteral("10.0.%1.%2").arg(i % 500 / 250).arg(i % 250 + 1),
                     QStringLiteral("CLASS4B"), start.addMSecs(i * 37)});
    }
    return list;
}

// Processor time of this process, which the other work on a busy machine
// does not inflate the way it inflates the wall clock.
double cpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

} // namespace

int readBack(const QString &path)
{
    const qint64 before = residentKb();
    ReportStore store;
    store.open(path);
    QElapsedTimer timer;
    timer.start();
    const qint64 stored = store.count();
    const QList<ReportStore::Stored> newest = store.newest({}, 1000);
    const double newestMs = timer.nsecsElapsed() / 1e6;
    timer.start();
    ReportStore::Filter pupil;
    pupil.pupil = QStringLiteral("Pupil 7");
    const QList<ReportStore::PupilDrill> summary = store.pupilSummary(pupil);
    const double pupilMs = timer.nsecsElapsed() / 1e6;
    timer.start();
    const QList<ReportStore::PupilDrill> everyone = store.pupilSummary({});
    const double everyoneMs = timer.nsecsElapsed() / 1e6;
    const qint64 after = residentKb();
    std::printf("stored: %lld reports, file %.1f MB\n", static_cast<long long>(stored),
                QFileInfo(path).size() / 1048576.0);
    std::printf("reading: newest %lld in %.1f ms; one pupil's summary (%lld drills) in %.1f ms; the whole class's "
                "(%lld rows) in %.1f ms\n",
                static_cast<long long>(newest.size()), newestMs, static_cast<long long>(summary.size()), pupilMs,
                static_cast<long long>(everyone.size()), everyoneMs);
    std::printf("resident memory of the reading process: %.1f MB before opening, %.1f MB after reading (%.1f MB more)\n", before / 1024.0,
                after / 1024.0, (after - before) / 1024.0);
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--read")
        return readBack(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("reports.sqlite"));
    const QDateTime start(QDate(2026, 12, 14), QTime(9, 0));

    {
        ReportStore store;
        store.open(path);
        const QList<ReportStore::Incoming> incoming = reports(10000, start);
        qint64 longestBatchNs = 0;
        double longestBatchCpu = 0;
        int added = 0;
        QElapsedTimer total;
        total.start();
        const double cpuBefore = cpuSeconds();
        for (qsizetype at = 0; at < incoming.size(); at += kBatch) {
            QElapsedTimer batch;
            batch.start();
            const double batchCpu = cpuSeconds();
            added += store.add(incoming.mid(at, kBatch)).added;
            longestBatchNs = std::max(longestBatchNs, batch.nsecsElapsed());
            longestBatchCpu = std::max(longestBatchCpu, cpuSeconds() - batchCpu);
        }
        const double seconds = total.nsecsElapsed() / 1e9;
        const double cpu = cpuSeconds() - cpuBefore;
        std::printf("ingest: %d reports in %.3f s: %.0f reports per second, longest batch of %d: %.1f ms\n", added,
                    seconds, added / seconds, kBatch, longestBatchNs / 1e6);
        std::printf("ingest: %.0f reports per second of processor time, longest batch %.1f ms of processor time\n",
                    added / cpu, longestBatchCpu * 1000);
        std::printf("target: 10,000 reports per second with no batch over 50 ms: %s\n",
                    added / seconds >= 10000 && longestBatchNs < 50'000'000 ? "met" : "NOT met");

        const QList<ReportStore::Incoming> more = reports(90000, start.addDays(1));
        for (qsizetype at = 0; at < more.size(); at += 5000)
            store.add(more.mid(at, 5000));
    }

    std::fflush(stdout);
    // Read back in a fresh process, so its memory shows only what reading
    // costs and not the reports this one made.
    QProcess reader;
    reader.setProcessChannelMode(QProcess::ForwardedChannels);
    reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), path});
    reader.waitForFinished(600000);
    return 0;
}
