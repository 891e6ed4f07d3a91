#pragma once

#include "services/reportsocket.h"

#include <QList>
#include <QStringList>

#include <memory>

// What the report step did with its sockets, in order.
struct ReportSocketLog
{
    int socketsCreated = 0;
    // "Bind 5563", "Register CLASS4B", "SendMessageToGroup CLASS4B 510",
    // "Unregister CLASS4B", ...
    QStringList calls;
    struct Message
    {
        QString group;
        int command;
        QByteArray data;
    };
    QList<Message> sent;

    // The payloads sent, unscrambled.
    QStringList reports() const;
};

// A report socket that writes down every group operation and touches no
// network: it is never bound, joins nothing and sends nothing.
class RecordingReportSocket final : public ReportSocket
{
public:
    explicit RecordingReportSocket(std::shared_ptr<ReportSocketLog> log);

    void Bind(int port) override;
    void Register(const QString &group) override;
    void Unregister(const QString &group) override;
    void SendMessageToGroup(const QString &group, int command, const QByteArray &data) override;

private:
    std::shared_ptr<ReportSocketLog> m_log;
};

// Hands out recording sockets that all write to one log.
class RecordingReportSockets final : public ReportSockets
{
public:
    explicit RecordingReportSockets(std::shared_ptr<ReportSocketLog> log)
        : m_log(std::move(log))
    {
    }
    std::unique_ptr<ReportSocket> open() override { return std::make_unique<RecordingReportSocket>(m_log); }

private:
    std::shared_ptr<ReportSocketLog> m_log;
};
