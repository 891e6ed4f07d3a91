#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// What the score report needs of a socket, in the order it uses it: bind the
// collector's port, join the group, send one message, leave. Closing is the
// socket's destruction.
class ReportSocket
{
public:
    virtual ~ReportSocket() = default;
    virtual void Bind(int port) = 0;
    virtual void Register(const QString &group) = 0;
    virtual void SendMessageToGroup(const QString &group, int command, const QByteArray &data) = 0;
    virtual void Unregister(const QString &group) = 0;
};

// Where the report step gets its socket, a new one for every report. The
// program installs sockets on the network; tests install sockets that write
// down what they were asked to do and send nothing.
class ReportSockets
{
public:
    virtual ~ReportSockets() = default;
    // Nullptr: the report is not sent.
    virtual std::unique_ptr<ReportSocket> open() = 0;
};
