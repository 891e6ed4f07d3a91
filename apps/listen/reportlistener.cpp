/*
 * Wraps a GroupReceiver for one program ID. start() binds it, prints the CSV header when asked and
 * a listening notice, and each received report goes through onReport to one printed line. Lines go
 * to out and notices and errors to err, so the lines can be redirected alone. enough() fires when
 * --count reports have been printed.
 */
#include "listen/reportlistener.h"

#include "listen/reportformat.h"
#include "report/reportwire.h"

ReportListener::ReportListener(Options options, std::FILE *out, std::FILE *err, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_out(out)
    , m_err(err)
    , m_receiver(m_options.programId)
{
    connect(&m_receiver, &GroupReceiver::reportReceived, this, &ReportListener::onReport);
}

bool ReportListener::start()
{
    if (!m_receiver.start()) {
        print(m_err, QStringLiteral("tillwise-listen: ") + m_receiver.errorText());
        return false;
    }
    if (m_options.csv)
        print(m_out, ReportFormat::csvHeader());
    print(m_err, QStringLiteral("Listening for score reports of program ID \"%1\" (group %2, port %3). "
                                "Press Ctrl+C to stop.")
                     .arg(m_options.programId, m_receiver.groupAddress())
                     .arg(kTallyportPort));
    return true;
}

void ReportListener::onReport(const ScoreReport &report, const QString &computer, const QDateTime &received)
{
    // Reports can still arrive before the loop exits after enough(); they are dropped, so no more
    // than count are printed.
    if (m_options.count > 0 && m_received >= m_options.count)
        return;
    print(m_out, m_options.csv ? ReportFormat::csvLine(received, computer, report)
                               : ReportFormat::textLine(received, computer, report));
    ++m_received;
    // == rather than >= so enough() is emitted once.
    if (m_options.count > 0 && m_received == m_options.count)
        emit enough();
}

void ReportListener::print(std::FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    // Each report shows at once, also when the output goes to a file or pipe.
    std::fflush(stream);
}
