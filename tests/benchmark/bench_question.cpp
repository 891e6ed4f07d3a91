// Prints what moving on to the next question costs in a drill (by default a
// two-card one): the continue step's fresh draws, the card pictures shown and
// the question set, against decoding the same pictures from bytes already in
// memory. The pupil has heard the answer's sound before going on
// (600 ms, the shortest of them), as in the real program.
//
// Each screen scale (1, 1.25, 1.5 and 2) runs in a process of its own, as
// QT_SCALE_FACTOR must be set before the application starts; each measures
// the machine idle and then with both cores kept busy by two busy-looping
// threads at normal priority, as an old school computer running something
// else would be. Targets: the median question change at most 8 ms and the
// 95th percentile within one frame (16.7 ms), loaded as well as idle.
//
// bench_question [exercise code] [questions] [listening ms]

#include "cards/cardpicturestore.h"
#include "drills/drillwindow.h"
#include "media/pixelratio.h"
#include "session/sessionstate.h"
#include "storeentry.h"
#include "testsession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr const char *kScales[] = {"1", "1.25", "1.5", "2"};
constexpr int kBusyThreads = 2;

double percentileMs(std::vector<qint64> nanoseconds, double fraction)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto rank = std::size_t(std::ceil(fraction * double(nanoseconds.size())));
    return double(nanoseconds[std::clamp<std::size_t>(rank, 1, nanoseconds.size()) - 1]) / 1e6;
}

// The entry the screen's device pixel ratio picks: at 1 the ordinary one,
// above the twice-size one.
QString entryShown(int card)
{
    const QString entry = QStringLiteral("p%1.bmp").arg(card);
    return screenPixelRatio() > 1.0 ? twiceSizeName(entry) : entry;
}

// Both cores busy for as long as it lives.
class CpuLoad
{
public:
    CpuLoad()
    {
        for (int i = 0; i < kBusyThreads; ++i) {
            m_threads.emplace_back([this] {
                std::uint64_t x = 1;
                while (!m_stop.load(std::memory_order_relaxed))
                    x = x * 6364136223846793005ull + 1442695040888963407ull;
                m_sink.fetch_add(x, std::memory_order_relaxed);
            });
        }
    }
    ~CpuLoad()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }
    CpuLoad(const CpuLoad &) = delete;
    CpuLoad &operator=(const CpuLoad &) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_sink{0};
    std::vector<std::thread> m_threads;
};

struct Figures
{
    std::vector<qint64> step;
    std::vector<qint64> bare;
};

// Every answer is wrong and the count is topped up, so a round never ends.
bool measure(DrillWindow *drill, const QString &store, int questions, Figures &figures)
{
    QElapsedTimer timer;
    for (int i = 0; i < questions; ++i) {
        mGlobals.iTotalQuestions = 10;
        drill->answer(-1);
        if (!waitUntilIdle(drill)) {
            std::fprintf(stderr, "the drill stayed busy\n");
            return false;
        }
        timer.start();
        drill->continueStep();
        figures.step.push_back(timer.nsecsElapsed());

        // The one-card drills leave deck 2's card at 0.
        const bool pair = mGlobals.iCard2Num != 0;
        const QByteArray left = readStoreEntry(store, entryShown(mGlobals.iCard1Num));
        const QByteArray right = pair ? readStoreEntry(store, entryShown(mGlobals.iCard2Num)) : QByteArray();
        timer.start();
        const QImage a = QImage::fromData(left, "BMP");
        const QImage b = pair ? QImage::fromData(right, "BMP") : a;
        figures.bare.push_back(timer.nsecsElapsed());
        if (a.isNull() || b.isNull()) {
            std::fprintf(stderr, "card %d or %d did not decode\n", mGlobals.iCard1Num, mGlobals.iCard2Num);
            return false;
        }
    }
    return true;
}

void print(const char *condition, const Figures &figures)
{
    const double median = percentileMs(figures.step, 0.5);
    const double p95 = percentileMs(figures.step, 0.95);
    std::printf("  %-7s next question: median %6.2f ms, 95th percentile %6.2f ms, longest %6.2f ms;"
                " bare decode of the pictures: median %6.2f ms  [%s]\n",
                condition, median, p95, percentileMs(figures.step, 1.0), percentileMs(figures.bare, 0.5),
                median <= 8.0 && p95 <= 16.7 ? "within target" : "OVER TARGET");
}

int runAtThisScale(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TILLWISE_RESOURCES_DIR", TILLWISE_RESOURCES);
    QApplication application(argc, argv);
    const char *code = argc > 1 ? argv[1] : "CountCoinsGreaterLess";
    const int questions = argc > 2 ? std::max(1, atoi(argv[2])) : 100;
    const int listeningMs = argc > 3 ? std::max(0, atoi(argv[3])) : 600;

    TestSession session;
    for (const char *sound : {"WrongAnswer.wav", "CorrectAnswer.wav"})
        session.fakes.audio->playingMs.insert(QString::fromLatin1(sound), listeningMs);
    if (!session.start()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    auto *drill = dynamic_cast<DrillWindow *>(session.beginExercise(code));
    if (drill == nullptr) {
        std::fprintf(stderr, "no drill window for %s\n", code);
        return 1;
    }
    const QString store = cardStorePath();
    Figures idle;
    Figures loaded;
    if (!measure(drill, store, questions, idle))
        return 1;
    {
        CpuLoad load;
        if (!measure(drill, store, questions, loaded))
            return 1;
    }
    std::printf("drill %s, %d questions each, listening %d ms, device pixel ratio %g\n", code, questions, listeningMs,
                screenPixelRatio());
    print("idle", idle);
    print("loaded", loaded);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return runAtThisScale(argc, argv);

    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    arguments.removeFirst();
    int failures = 0;
    for (const char *scale : kScales) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        std::printf("scale %s:\n", scale);
        std::fflush(stdout);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
