#pragma once

#include "collector/myeasyudpsocket.h"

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
class RecordingReportSocket : public myEasyUDPSocket
{
public:
    explicit RecordingReportSocket(std::shared_ptr<ReportSocketLog> log);

    void Bind(int port) override;
    void Register(const QString &group) override;
    void Unregister(const QString &group) override;
    void SendMessageToGroup(const QString &group, int command, const QByteArray &data) override;
    void SendMessageToIndividual(const QString &address, int command, const QByteArray &data) override;
    QByteArray WaitForMessage(int command, QString &from) override;

private:
    std::shared_ptr<ReportSocketLog> m_log;
};
