// tillwise-listen: prints the score reports that Tillwise sends to the group
// of a program ID, so a teacher can see that the classroom's reports arrive.

#include "listen/reportlistener.h"
#include "report/reportwire.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler writes to index 1 and the notifier in main reads index 0.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // Only async-signal-safe work here: the event loop reads the pipe.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool catchStopSignals()
{
    // Non-blocking, so a full pipe drops the byte rather than blocking inside the handler.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

// Status 2 is the one the help text gives for wrong arguments.
int usageError(const QString &message)
{
    std::fprintf(stderr, "tillwise-listen: %s\nTry 'tillwise-listen --help'.\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tillwise-listen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints every score report that Tillwise sends for a program ID, one line per report:\n"
                       "the time it arrived, the computer that sent it and the report.\n"
                       "Runs until interrupted (Ctrl+C).\n\n"
                       "Exit status: 0 when stopped or done, 1 when it cannot listen or --count\n"
                       "reports did not arrive before --timeout, 2 for wrong arguments."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("program-id"),
                                 QStringLiteral("The program ID: the second line of Tillwise's TallyportKeyFile."));
    const QCommandLineOption csvOption(QStringLiteral("csv"),
                                       QStringLiteral("Print comma-separated values for a spreadsheet, one column per piece of the report:\n"
                                                      "received, computer, name, program version, score, out of, drill, date, time."));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Stop after <n> reports."),
                                         QStringLiteral("n"));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"), QStringLiteral("Stop after <seconds>."),
                                           QStringLiteral("seconds"));
    parser.addOptions({csvOption, countOption, timeoutOption});
    // parse() leaves the reporting to usageError, so a bad option ends with status 2; it does not
    // act on --help, which is handled just below.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return usageError(QStringLiteral("give exactly one program ID."));
    ReportListener::Options options;
    options.programId = positional.first();
    // Checked by the same isUsableProgramId that Tillwise uses to decide whether it sends reports.
    if (!isUsableProgramId(options.programId))
        return usageError(QStringLiteral("a program ID has at least %1 characters.").arg(kShortestProgramId));
    options.csv = parser.isSet(csvOption);
    if (parser.isSet(countOption)) {
        bool ok = false;
        // A value that is not wholly a number, such as "5x", leaves ok false.
        options.count = parser.value(countOption).toInt(&ok);
        if (!ok || options.count < 1)
            return usageError(QStringLiteral("--count takes a whole number of at least 1."));
    }
    int timeoutMs = 0;
    if (parser.isSet(timeoutOption)) {
        bool ok = false;
        const double seconds = parser.value(timeoutOption).toDouble(&ok);
        // !(seconds > 0) also rejects NaN. The upper bound, 24 days, keeps the milliseconds within
        // an int: 86400 × 24 × 1000 = 2,073,600,000, below 2,147,483,647.
        if (!ok || !(seconds > 0) || seconds > 86400.0 * 24)
            return usageError(QStringLiteral("--timeout takes a number of seconds greater than 0."));
        // A tiny value such as 0.0004 s gives 0 ms, which would mean no timeout; it becomes 1 ms
        // instead.
        timeoutMs = std::max(1, int(seconds * 1000));
    }

    // Stop signals are caught before listening starts, so Ctrl+C never kills the process by
    // default once reports may be printing.
    if (!catchStopSignals()) {
        std::perror("tillwise-listen: cannot catch Ctrl+C");
        return 1;
    }
    // Any byte ends the loop with status 0; the pipe is not drained because nothing runs after
    // exec returns.
    QSocketNotifier stopNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &application, [] { QCoreApplication::exit(0); });

    ReportListener listener(options, stdout, stderr);
    QObject::connect(&listener, &ReportListener::enough, &application, [] { QCoreApplication::exit(0); });
    if (timeoutMs > 0) {
        // Only a --count that was not reached makes the timeout a failure: --count 5 --timeout 10
        // with 3 reports gives 1; without --count the timeout is a normal stop, 0.
        QTimer::singleShot(timeoutMs, &application, [&listener, &options] {
            QCoreApplication::exit(options.count > 0 && listener.reportsReceived() < options.count ? 1 : 0);
        });
    }
    // start() has already printed why it cannot listen.
    if (!listener.start())
        return 1;
    return QCoreApplication::exec();
}
