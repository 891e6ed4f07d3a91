// Prints what receiving score reports costs, measured from outside on the
// real tillwise-listen: its resident memory before and after 2,000 computers
// each leave one unfinished 60,000-byte message, and the processor time it
// spends per report datagram after 2,000 and after 20,000 different senders.
// Then the cost of reading one datagram into a report, in this process.
//
// It sends multicast, so it runs only in a private network namespace:
//
//   sh tests/run_in_netns.sh build-board/tests/benchmark/bench_receive [listener]
//
// The optional argument names another listener program to measure the same
// way, for a comparison with an older build.
//
// Targets: memory grows by no more than a few MB with the senders, and the
// time per datagram stays the same however many computers sent before.

#include "loopbackpeer.h"
#include "privatenetwork.h"
#include "processmemory.h"
#include "report/reportdatagram.h"
#include "wireformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

const QString kGroup = QStringLiteral("226.19.88.76"); // CLASS4B

const QByteArray kReport = reportDatagram(
    QStringLiteral("Ann,Tillwise 2.2,You scored 9 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00"));

// Nanoseconds the process has run on a processor, summed over its threads.
qint64 cpuNs(qint64 pid)
{
    qint64 total = 0;
    const QStringList threads = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        QFile stat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(thread));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').first().toLongLong();
    }
    return total;
}

bool sendFrom(const QString &source, const QByteArray &bytes)
{
    return LoopbackPeer(source).send(kGroup, bytes);
}

QString senderAddress(int i)
{
    return QStringLiteral("127.%1.%2.%3").arg(1 + i / 62500).arg(i / 250 % 250).arg(i % 250 + 1);
}

int linesIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count('\n'));
}

// Processor time per report datagram: `count` reports from one sender, sent
// in small paced bursts so the system drops none, until all are printed.
double cpuPerReportUs(qint64 pid, const QString &output, int count)
{
    LoopbackPeer pupil(QStringLiteral("127.0.0.5"));
    const int printedBefore = linesIn(output);
    const qint64 before = cpuNs(pid);
    for (int i = 0; i < count; ++i) {
        pupil.send(kGroup, kReport);
        if (i % 20 == 19)
            ::usleep(2000);
    }
    QElapsedTimer waited;
    waited.start();
    while (linesIn(output) < printedBefore + count && waited.elapsed() < 120000)
        QThread::msleep(50);
    const int printed = linesIn(output) - printedBefore;
    const qint64 used = cpuNs(pid) - before;
    if (printed < count)
        std::printf("  (only %d of %d reports printed; the listener fell behind)\n", printed, count);
    return double(used) / 1000.0 / std::max(printed, 1);
}

void measureListener(const QString &program)
{
    std::printf("%s\n", qPrintable(program));
    QTemporaryFile output;
    output.open();
    QProcess listener;
    listener.setStandardOutputFile(output.fileName());
    listener.start(program, {QStringLiteral("CLASS4B")});
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (!said.contains("Listening") && waited.elapsed() < 10000) {
        listener.waitForReadyRead(100);
        said += listener.readAllStandardError();
    }
    if (!said.contains("Listening")) {
        std::printf("  cannot start: %s\n", said.constData());
        return;
    }
    const qint64 pid = listener.processId();
    sendFrom(QStringLiteral("127.0.0.2"), kReport);
    QThread::msleep(200);
    const qint64 rssStart = residentKb(pid);

    const QByteArray unfinished = datagramOf(QByteArray(60000, 'x'), 510, 65000);
    for (int i = 0; i < 2000; ++i) {
        sendFrom(senderAddress(i), unfinished);
        ::usleep(1000);
    }
    QThread::msleep(300);
    const qint64 rss2000 = residentKb(pid);
    std::printf("  resident memory: %.1f MB before, %.1f MB after 2,000 senders of one unfinished 60,000-byte "
                "message each\n",
                rssStart / 1024.0, rss2000 / 1024.0);
    std::printf("  processor time per report after 2,000 senders: %.1f us\n", cpuPerReportUs(pid, output.fileName(), 5000));

    // 18,000 more senders, each leaving a header that promises more.
    const QByteArray header = datagramOf({}, 510, 65000);
    for (int i = 2000; i < 20000; ++i) {
        sendFrom(senderAddress(i), header);
        if (i % 10 == 0)
            ::usleep(1000);
    }
    QThread::msleep(500);
    std::printf("  processor time per report after 20,000 senders: %.1f us\n",
                cpuPerReportUs(pid, output.fileName(), 5000));
    std::printf("  resident memory after 20,000 senders: %.1f MB\n", residentKb(pid) / 1024.0);
    listener.kill();
    listener.waitForFinished(5000);
}

double medianNs(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]);
}

double readNs(const QByteArray &datagram)
{
    std::vector<qint64> samples;
    QElapsedTimer timer;
    for (int run = 0; run < 201; ++run) {
        timer.start();
        for (int i = 0; i < 100; ++i) {
            const DatagramVerdict verdict = ReportDatagram::read(datagram);
            if (verdict.refusal == Refusal::TooLong && verdict.report)
                std::printf("?");
        }
        samples.push_back(timer.nsecsElapsed() / 100);
    }
    return medianNs(samples);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (!insidePrivateNetwork()) {
        std::fprintf(stderr, "bench_receive sends multicast: run it through tests/run_in_netns.sh\n");
        return 1;
    }

    std::printf("== reading one datagram (median of 201 x 100)\n");
    std::printf("  a report of %lld bytes: %.0f ns\n", static_cast<long long>(kReport.size()), readNs(kReport));
    QByteArray random(1032, Qt::Uninitialized);
    QRandomGenerator generator(5563);
    for (char &byte : random)
        byte = char(generator.bounded(256));
    std::printf("  1,032 random bytes: %.0f ns\n", readNs(random));
    std::printf("  1,032 random bytes behind a report header: %.0f ns\n", readNs(datagramOf(random.mid(8))));

    std::printf("== the listener, measured from outside\n");
    QStringList programs = {QStringLiteral(TILLWISE_LISTEN_PATH)};
    for (int i = 1; i < argc; ++i)
        programs.append(QString::fromLocal8Bit(argv[i]));
    for (const QString &program : programs)
        measureListener(program);
    return 0;
}
