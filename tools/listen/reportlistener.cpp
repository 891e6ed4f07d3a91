/*
 * Listens for score reports on one program ID's group and prints each as a line, in text or CSV.
 * start is called once after construction: it binds the port, joins the group and, for CSV, prints
 * the header before any row. onMessage then formats each report through ReportFormat. Socket
 * errors only set m_failed, which start reads after each step.
 */
#include "reportlistener.h"

#include "collector/scorereport.h"
#include "reportformat.h"

#include <QDateTime>

ReportListener::ReportListener(Options options, std::FILE *out, std::FILE *err, QObject *parent)
    : EasyUDPSocket(parent)
    , m_options(std::move(options))
    , m_out(out)
    , m_err(err)
{
    connect(this, &EasyUDPSocket::ReceivedMessage, this, &ReportListener::onMessage);
    connect(this, &EasyUDPSocket::Error, this, &ReportListener::onError);
}

ReportListener::~ReportListener()
{
    if (m_joined)
        Unregister(m_options.programId);
}

bool ReportListener::start()
{
    const QString group = HashGroupNameToIP(m_options.programId);
    Bind(kTallyportPort);
    // m_failed is set by onError when the socket emits Error; it is checked alongside isBound.
    if (m_failed || !isBound()) {
        print(m_err, QStringLiteral("tillwise-listen: cannot listen on port %1: %2").arg(kTallyportPort).arg(errorString()));
        return false;
    }
    Register(m_options.programId);
    if (m_failed) {
        print(m_err, QStringLiteral("tillwise-listen: cannot join group %1: %2").arg(group, errorString()));
        return false;
    }
    // Lets the destructor unregister only a group that was joined.
    m_joined = true;
    if (m_options.csv)
        print(m_out, ReportFormat::csvHeader());
    print(m_err, QStringLiteral("Listening for score reports of program ID \"%1\" (group %2, port %3). "
                                "Press Ctrl+C to stop.")
                     .arg(m_options.programId, group)
                     .arg(kTallyportPort));
    return true;
}

void ReportListener::onMessage(const QString &from, int command, const QByteArray &data)
{
    if (command != kScoreReportCommand)
        return;
    // After count reports, later ones are dropped; with count 3 the third report emits enough
    // exactly once.
    if (m_options.count > 0 && m_received >= m_options.count)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString report = ReportFormat::plainReport(data);
    print(m_out, m_options.csv ? ReportFormat::csvLine(now, from, report) : ReportFormat::textLine(now, from, report));
    ++m_received;
    if (m_options.count > 0 && m_received == m_options.count)
        emit enough();
}

void ReportListener::onError(int)
{
    m_failed = true;
}

void ReportListener::print(std::FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    // Each report shows at once, also when the output goes to a file or pipe.
    std::fflush(stream);
}
