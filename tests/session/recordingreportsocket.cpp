/*
 * Every socket handed out by one RecordingReportSockets writes into a single shared log, so a test
 * sees the calls of all sockets in one sequence. Each method appends a text line; a send also
 * keeps its group, command and bytes, which reports() unscrambles in the order they were sent.
 */
#include "recordingreportsocket.h"

#include "report/wordscrambler.h"

QStringList ReportSocketLog::reports() const
{
    QStringList result;
    for (const Message &message : sent)
        result.append(mDecodeWordReverse(QString::fromUtf8(message.data)));
    return result;
}

RecordingReportSocket::RecordingReportSocket(std::shared_ptr<ReportSocketLog> log)
    : m_log(std::move(log))
{
    // Counted at construction, so a socket that is opened but never used still shows up in the
    // count.
    ++m_log->socketsCreated;
}

void RecordingReportSocket::Bind(int port)
{
    m_log->calls.append(QStringLiteral("Bind %1").arg(port));
}

void RecordingReportSocket::Register(const QString &group)
{
    m_log->calls.append(QStringLiteral("Register ") + group);
}

void RecordingReportSocket::Unregister(const QString &group)
{
    m_log->calls.append(QStringLiteral("Unregister ") + group);
}

void RecordingReportSocket::SendMessageToGroup(const QString &group, int command, const QByteArray &data)
{
    m_log->calls.append(QStringLiteral("SendMessageToGroup %1 %2").arg(group).arg(command));
    m_log->sent.append({group, command, data});
}
