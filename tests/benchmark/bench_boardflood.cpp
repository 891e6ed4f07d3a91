// Prints how the real class board (tillwise-board, offscreen, a child
// process) copes with one computer flooding it, measured from outside by
// the rows of its reports file:
//
// - a classroom under a flood: one computer sends one pupil's reports at
//   2,000 a second while 30 others each send a round of 10 reports over four
//   seconds; how many of the classroom's 300 reports were kept;
// - how fast it keeps reports: a flood paced at 10,000 a second for four
//   seconds, from that one computer and then from 30 computers and 600
//   pupils, the rows counted five times a second; the highest rate over one
//   second and the mean while rows were added;
// - how long it takes to quit (SIGTERM) during a flood of 2,000 a second,
//   and how it ended.
//
// It sends multicast, so it runs only in a private network namespace:
//
//   sh tests/run_in_netns.sh build/tests/benchmark/bench_boardflood
//
// Targets: all of the classroom's reports kept, at least 5,000 reports kept
// a second, quit within 2 s with status 0.

#include "boardprocess.h"
#include "loopbackpeer.h"
#include "privatenetwork.h"
#include "wireformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kComputers = 30;
constexpr int kRoundsPerComputer = 10;

// Reports at perSecond on a thread of their own until `count` are sent or it
// is stopped: from one computer, one pupil's rounds (`spread` 1), or the
// rounds of 600 pupils from `spread` computers in turn. Every report is a
// round of its own: none is the same report sent again.
class Flood
{
public:
    Flood(int first, int count, double perSecond, int spread = 1)
    {
        m_thread.reset(QThread::create([this, first, count, perSecond, spread] {
            const auto computers = classroomComputers(spread, 5);
            sendPaced(count, perSecond, [&](int i) {
                const QString name = spread == 1 ? QStringLiteral("Flood") : QStringLiteral("Flood %1").arg(i % 600);
                if (m_stop
                    || !computers[size_t(i % spread)]->send(kClass4BGroup,
                                                             reportDatagram(reportText(name, i % 11, first + i))))
                    return false;
                ++m_sent;
                return true;
            });
        }));
        m_thread->start();
    }
    ~Flood() { finish(); }

    void stop() { m_stop = true; }
    int sentSoFar() const { return m_sent; }
    bool hasEnded() const { return m_thread->isFinished(); }
    // Waits for the last report; how many were sent.
    int finish()
    {
        m_thread->wait();
        return m_sent;
    }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_sent = 0;
};

// Rows counted over time: (ms, rows).
using Samples = std::vector<std::pair<qint64, qint64>>;

// Counts the rows every 200 ms until the flood, if any, has ended and they
// have then not grown for 5 s (a board busy reading or with a batch may add
// none for seconds), or for at most limitMs.
Samples countUntilSettled(const BoardProcess &board, int limitMs, const Flood *flood = nullptr)
{
    Samples samples;
    QElapsedTimer timer;
    timer.start();
    qint64 floodEnded = flood ? -1 : 0;
    while (timer.elapsed() < limitMs) {
        samples.emplace_back(timer.elapsed(), board.keptCount());
        if (floodEnded < 0 && flood->hasEnded())
            floodEnded = timer.elapsed();
        if (floodEnded >= 0 && samples.size() > 25 && samples[samples.size() - 26].first >= floodEnded
            && samples.back().second == samples[samples.size() - 26].second)
            break;
        QThread::msleep(200);
    }
    return samples;
}

// A board of its own for each measurement, in a folder of its own, so that
// one measurement's backlog does not slow the next; null if it does not keep
// a first report.
std::unique_ptr<BoardProcess> startedBoard(const QTemporaryDir &home)
{
    auto board = std::make_unique<BoardProcess>(home.path());
    if (!board->start() || !board->waitUntilKept(QStringLiteral("Probe"))) {
        std::fprintf(stderr, "the board did not start and keep a report: %s\n%s\n", qPrintable(board->problem()),
                     qPrintable(board->output()));
        return nullptr;
    }
    return board;
}

// Floods a board at 10,000 a second for 4 s and prints how fast it keeps
// them, from the rows counted over time.
bool measureKeeping(const char *what, int spread)
{
    QTemporaryDir home;
    const std::unique_ptr<BoardProcess> started = startedBoard(home);
    if (!started)
        return false;
    const BoardProcess &board = *started;
    const qint64 before = board.keptCount();
    Flood flood(0, 40'000, 10'000, spread);
    const Samples samples = countUntilSettled(board, 60000, &flood);
    const int flooded = flood.finish();
    double best = 0;
    for (size_t i = 0, j = 0; j < samples.size(); ++j) {
        while (samples[j].first - samples[i].first > 1000)
            ++i;
        if (samples[j].first - samples[i].first >= 800)
            best = std::max(best, (samples[j].second - samples[i].second) * 1000.0 / (samples[j].first - samples[i].first));
    }
    // The mean from the first count to the last that grew.
    size_t last = samples.size() - 1;
    while (last > 0 && samples[last - 1].second == samples[last].second)
        --last;
    const double mean = last > 0 ? (samples[last].second - samples[0].second) * 1000.0
                                       / std::max<qint64>(1, samples[last].first - samples[0].first)
                                 : 0;
    std::printf("  %s: sent %d, kept %lld; kept a second: best over 1 s %.0f, mean %.0f over %.1f s "
                "(target: at least 5,000)%s\n",
                what, flooded, static_cast<long long>(samples.back().second - before), best, mean,
                samples[last].first / 1000.0, samples.back().first >= 59000 ? "; still adding after 60 s" : "");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (!insidePrivateNetwork()) {
        std::fprintf(stderr, "bench_boardflood sends multicast: run it through tests/run_in_netns.sh\n");
        return 1;
    }
    std::printf("== a classroom of %d computers, one round each, while one computer floods 2,000 reports a second\n",
                kComputers);
    {
        QTemporaryDir home;
        const std::unique_ptr<BoardProcess> started = startedBoard(home);
        if (!started)
            return 1;
        const BoardProcess &board = *started;
        const auto classroom = classroomComputers(kComputers, 6);
        Flood flood(0, 10'000, 2000);
        QStringList sent;
        sendPaced(kComputers * kRoundsPerComputer, kComputers * kRoundsPerComputer / 4.0, [&](int i) {
            const QString name = QStringLiteral("Pupil %1").arg(i + 1);
            if (!classroom[size_t(i % kComputers)]->send(kClass4BGroup, reportDatagram(reportText(name, i % 11))))
                return false;
            sent.append(name);
            return true;
        });
        countUntilSettled(board, 60000, &flood);
        const int flooded = flood.finish();
        const QList<KeptReport> kept = board.kept();
        const qsizetype floodKept = std::count_if(kept.cbegin(), kept.cend(),
                                                  [](const KeptReport &report) { return report.name == QLatin1String("Flood"); });
        std::printf("  the classroom's reports kept: %lld of %lld (target: all)\n",
                    static_cast<long long>(sent.size() - notKept(sent, kept).size()), static_cast<long long>(sent.size()));
        std::printf("  the flood's reports kept: %lld of %d\n", static_cast<long long>(floodKept), flooded);
    }

    std::printf("== rows kept a second under a flood paced at 10,000 a second for 4 s\n");
    if (!measureKeeping("from 30 computers, 600 pupils' rounds", 30)
        || !measureKeeping("from one computer, one pupil's rounds", 1))
        return 1;

    std::printf("== quitting (SIGTERM) during a flood of 2,000 a second\n");
    {
        QTemporaryDir home;
        const std::unique_ptr<BoardProcess> started = startedBoard(home);
        if (!started)
            return 1;
        BoardProcess &board = *started;
        const qint64 before = board.keptCount();
        Flood flood(0, 20'000, 2000);
        QThread::msleep(1000);
        QElapsedTimer timer;
        timer.start();
        const int sentBefore = flood.sentSoFar();
        board.sendSignal(SIGTERM);
        const bool ended = board.waitForExit(30000);
        const qint64 took = timer.elapsed();
        flood.stop();
        const int flooded = flood.finish();
        if (ended)
            std::printf("  ended after %lld ms (target: within 2,000 ms), %s\n", static_cast<long long>(took),
                        qPrintable(board.howItEnded()));
        else
            std::printf("  still runs 30 s after SIGTERM\n");
        std::printf("  the flood sent %d before SIGTERM and %d in all; the file holds %lld of them\n", sentBefore,
                    flooded, static_cast<long long>(board.keptCount() - before));
    }
    return 0;
}
