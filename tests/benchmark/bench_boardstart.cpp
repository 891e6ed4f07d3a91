// Prints how fast the real class board (tillwise-board, a child process on
// an X server of its own) starts with a term's worth of reports kept, seen
// from outside:
//
// - the time from launch until its window is mapped (xdotool finds it
//   visible; asked every 20 ms, as xdotool's own --sync asks only twice a
//   second);
// - how many of 200 reports sent at 100 a second from 20 computers, starting
//   right at launch, the file holds once the board has taken them.
//
// The file holds 1,000,000 reports (six months of a school's classrooms),
// written first with the board's own store. The board is started twice on
// it. Both starts are warm: the file was just written and its pages are in
// the system's cache, which cannot be emptied from here; a teacher's first
// start of the day reads it from disk and is slower.
//
// Writing the file takes a minute or two and about 0.5 GB in the temporary
// folder. It sends multicast, so it runs only in a private network namespace:
//
//   sh tests/run_in_netns.sh build/tests/benchmark/bench_boardstart
//
// Targets: window within 1 s, no report lost.

#include "boardprocess.h"
#include "loopbackpeer.h"
#include "privatenetwork.h"
#include "report/reportdatagram.h"
#include "reportstore/reportstore.h"
#include "wireformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <atomic>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

constexpr int kKept = 1'000'000;
constexpr int kSentAtLaunch = 200;

const char *const kPractice[] = {"adding coins", "coin identification", "subtracting coins less than a dollar",
                                 "greater, less than, or equal to", "totaling mixed coins"};

// Writes kKept reports with the board's own store: 600 pupils on 30
// computers, one every 15 seconds over the last six months. False if the
// store does not keep them.
bool writeTerm(const QString &path)
{
    ReportStore store(QStringLiteral("bench-boardstart"));
    if (store.open(path) != ReportStore::Opened::Kept)
        return false;
    const QDateTime start = QDateTime::currentDateTime().addSecs(-qint64(kKept) * 15);
    constexpr int kBatch = 10'000;
    for (int first = 0; first < kKept; first += kBatch) {
        QList<ReportStore::Incoming> batch;
        batch.reserve(kBatch);
        for (int i = first; i < first + kBatch; ++i) {
            // Each goes through the same reading as a received datagram.
            const QString plain = QStringLiteral("Pupil %1,Tillwise 2.2,You scored %2 out of 10 while practicing %3., "
                                                 "%4  09:%5:%6")
                                      .arg(i % 600)
                                      .arg(i % 11)
                                      .arg(QLatin1String(kPractice[(i + i / 600) % 5]))
                                      .arg(start.addSecs(qint64(i) * 15).date().toString(QStringLiteral("d MMM yyyy")))
                                      .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                      .arg(i % 60, 2, 10, QLatin1Char('0'));
            const DatagramVerdict verdict = ReportDatagram::read(reportDatagram(plain));
            if (!verdict.report)
                return false;
            batch.append({*verdict.report, QStringLiteral("127.0.%1.%2").arg(10 + i % 30 / 10).arg(i % 10 + 1),
                          QStringLiteral("CLASS4B"), start.addSecs(qint64(i) * 15)});
        }
        if (store.add(batch).added != kBatch)
            return false;
    }
    return true;
}

// True when a visible window titled as the board's is on the display.
bool boardWindowShows(const QString &display)
{
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    search.setProcessEnvironment(environment);
    search.setStandardOutputFile(QProcess::nullDevice());
    search.setStandardErrorFile(QProcess::nullDevice());
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral("^Tillwise Class Board$")});
    // A search can hang while windows come and go: each is bounded.
    if (!search.waitForFinished(5000)) {
        search.kill();
        search.waitForFinished(1000);
        return false;
    }
    return search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0;
}

// One start of the board on the file: prints the time until its window
// shows and how many of the reports sent from launch on it kept.
bool measureStart(BoardProcess &board, const QString &display, const QString &prefix)
{
    const qint64 before = board.keptCount();
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    if (!board.start()) {
        std::fprintf(stderr, "the board did not start: %s\n", qPrintable(board.problem()));
        return false;
    }
    std::unique_ptr<QThread> classroom(QThread::create([prefix] {
        const auto computers = classroomComputers(20, 20);
        sendPaced(kSentAtLaunch, 100, [&](int i) {
            return computers[size_t(i % 20)]->send(kClass4BGroup,
                                                   reportDatagram(reportText(QStringLiteral("%1 %2").arg(prefix).arg(i + 1), i % 11)));
        });
    }));
    classroom->start();
    // When the board joined the group: a report sent before that reaches
    // no program, however fast the board is.
    std::atomic<qint64> joinedMs = -1;
    std::unique_ptr<QThread> joining(QThread::create([&board, &sinceLaunch, &joinedMs] {
        if (board.waitUntilListening(30000))
            joinedMs = sinceLaunch.elapsed();
    }));
    joining->start();
    qint64 shownMs = -1;
    while (shownMs < 0 && sinceLaunch.elapsed() < 30000 && board.isRunning()) {
        if (boardWindowShows(display))
            shownMs = sinceLaunch.elapsed();
        else
            QThread::msleep(20);
    }
    classroom->wait();
    joining->wait();
    // Until the file holds them all, or 10 s after the last was sent.
    QElapsedTimer settle;
    settle.start();
    qint64 kept = 0;
    while ((kept = board.keptCount() - before) < kSentAtLaunch && settle.elapsed() < 10000)
        QThread::msleep(200);
    if (shownMs >= 0)
        std::printf("  window shown %lld ms after launch (target: within 1,000 ms)\n", static_cast<long long>(shownMs));
    else
        std::printf("  no window shown within 30 s (%s)\n", qPrintable(board.howItEnded()));
    std::printf("  reports sent from launch on kept: %lld of %d (target: all)\n", static_cast<long long>(kept),
                kSentAtLaunch);
    if (joinedMs >= 0) {
        // Sent every 10 ms from launch on.
        const int sentBeforeJoining = std::min<int>(kSentAtLaunch, int(joinedMs / 10) + 1);
        QStringList names;
        for (int i = sentBeforeJoining; i < kSentAtLaunch; ++i)
            names.append(QStringLiteral("%1 %2").arg(prefix).arg(i + 1));
        const QStringList lost = notKept(names, board.kept());
        std::printf("  the board joined the group %lld ms after launch; of the %d sent after that, %lld were "
                    "lost (target: 0)\n",
                    static_cast<long long>(joinedMs.load()), kSentAtLaunch - sentBeforeJoining,
                    static_cast<long long>(lost.size()));
    }
    board.sendSignal(SIGTERM);
    if (!board.waitForExit(30000)) {
        std::fprintf(stderr, "the board still runs 30 s after SIGTERM\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (!insidePrivateNetwork()) {
        std::fprintf(stderr, "bench_boardstart sends multicast: run it through tests/run_in_netns.sh\n");
        return 1;
    }
    for (const char *tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::fprintf(stderr, "bench_boardstart needs %s (packages xvfb, xdotool)\n", tool);
            return 1;
        }
    }
    QTemporaryDir home;
    BoardProcess board(home.path());

    QElapsedTimer writing;
    writing.start();
    if (!writeTerm(board.databasePath())) {
        std::fprintf(stderr, "the board's store did not keep the benchmark's reports\n");
        return 1;
    }
    std::printf("== a file of %d reports (%.0f MB), written with the board's store in %.1f s\n", kKept,
                QFileInfo(board.databasePath()).size() / 1048576.0, writing.elapsed() / 1000.0);

    QProcess xvfb;
    QString problem;
    const QString display = startPrivateDisplay(xvfb, &problem);
    if (display.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    board.setDisplay(display);
    std::printf("== first start (warm: the file was just written)\n");
    const bool measured = measureStart(board, display, QStringLiteral("First"));
    std::printf("== second start (warm)\n");
    const bool again = measured && measureStart(board, display, QStringLiteral("Second"));
    xvfb.kill();
    xvfb.waitForFinished(5000);
    if (!again)
        std::fprintf(stderr, "%s\n", qPrintable(board.output()));
    return again ? 0 : 1;
}
