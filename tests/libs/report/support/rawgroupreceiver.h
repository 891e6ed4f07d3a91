#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A receiver for one multicast group made with the system's own socket calls,
// not with Qt: it checks the program's datagrams independently of the code
// that sent them.
class RawGroupReceiver
{
public:
    enum class BindTo {
        Group, // only datagrams sent to the group's address arrive
        Any,   // the whole port; with share false, nobody else can bind it
    };

    RawGroupReceiver(const QString &groupAddress, quint16 port, BindTo bindTo = BindTo::Group, bool share = true);
    ~RawGroupReceiver();
    RawGroupReceiver(const RawGroupReceiver &) = delete;
    RawGroupReceiver &operator=(const RawGroupReceiver &) = delete;

    bool isReady() const { return m_fd >= 0; }
    QString errorText() const { return m_error; }

    struct Datagram
    {
        QByteArray bytes;
        QString sourceAddress;
        quint16 sourcePort = 0;
        QString destinationAddress;
    };

    // The next datagram, waiting at most timeoutMs for it.
    std::optional<Datagram> next(int timeoutMs);
    // Every datagram that arrives until quietMs pass without one.
    QList<Datagram> drain(int quietMs);

private:
    int m_fd = -1;
    QString m_error;
};
