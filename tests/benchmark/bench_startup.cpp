// Prints how long Tillwise takes from process start to its welcome window
// first painted, against a bare Qt Widgets program that shows one empty
// window of the same size with a menu bar, measured in the same run. Each
// program is started N times, alternately, and the median of each is
// printed with their ratio (the target: at most 1.2).
//
//   bench_startup [--runs N]
//
// Both programs run on the platform of the environment: offscreen unless
// QT_QPA_PLATFORM or DISPLAY says otherwise. The program reports its first
// paint through its TILLWISE_FIRST_PAINT_PROBE line; the clock runs from just
// before the process is started until that line arrives.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds to the first-paint line, or a negative number on failure.
double timeToFirstPaint(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForStarted(10000))
        return -1;
    QByteArray output;
    double ms = -1;
    while (ms < 0 && process.waitForReadyRead(20000)) {
        output += process.readAllStandardOutput();
        if (output.contains("tillwise-first-paint"))
            ms = double(clock.nsecsElapsed()) / 1e6;
    }
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    int runs = 15;
    const QStringList args = QCoreApplication::arguments();
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    if (runsAt > 0 && runsAt + 1 < args.size())
        runs = qMax(1, args.at(runsAt + 1).toInt());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")) && !environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TILLWISE_FIRST_PAINT_PROBE"), QStringLiteral("1"));
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"),
                                               QStringLiteral("xcb on ") + environment.value(QStringLiteral("DISPLAY")));

    const QString tillwise = QStringLiteral(TILLWISE_EXECUTABLE);
    const QString bare = QStringLiteral(BARE_WINDOW_EXECUTABLE);
    // One start of each first, unmeasured, so both find the libraries and
    // fonts in the page cache.
    if (timeToFirstPaint(tillwise, environment) < 0 || timeToFirstPaint(bare, environment) < 0) {
        std::fprintf(stderr, "a program did not report its first paint; is %s built?\n", qPrintable(tillwise));
        return 1;
    }
    std::vector<double> tillwiseMs;
    std::vector<double> bareMs;
    for (int i = 0; i < runs; ++i) {
        const double t = timeToFirstPaint(tillwise, environment);
        const double b = timeToFirstPaint(bare, environment);
        if (t < 0 || b < 0) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 1;
        }
        tillwiseMs.push_back(t);
        bareMs.push_back(b);
    }
    const double tillwiseMedian = median(tillwiseMs);
    const double bareMedian = median(bareMs);
    std::printf("platform: %s, %d runs of each, alternating\n", qPrintable(platform), runs);
    std::printf("Tillwise, process start to welcome window painted: median %7.1f ms (min %.1f, max %.1f)\n",
                tillwiseMedian, *std::min_element(tillwiseMs.begin(), tillwiseMs.end()),
                *std::max_element(tillwiseMs.begin(), tillwiseMs.end()));
    std::printf("bare Qt window with a menu bar, 675 x 155:          median %7.1f ms (min %.1f, max %.1f)\n",
                bareMedian, *std::min_element(bareMs.begin(), bareMs.end()),
                *std::max_element(bareMs.begin(), bareMs.end()));
    std::printf("ratio: %.2f (target: at most 1.2)\n", tillwiseMedian / bareMedian);
    return 0;
}
