/*
 * Opens report sockets for the network, each wrapping one myEasyUDPSocket and passing binding,
 * joining, leaving and sending straight through to it.
 */
#include "tillwise/networkreportsockets.h"

#include "report/myeasyudpsocket.h"

#include <QVariant>

namespace {

class NetworkReportSocket final : public ReportSocket
{
public:
    ~NetworkReportSocket() override { m_socket.close(); }

    void Bind(int port) override
    {
        m_socket.Bind(port);
        // Set after binding, so the process hears its own multicast reports and a collector on the
        // same computer receives them.
        m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    }
    void Register(const QString &group) override { m_socket.Register(group); }
    void SendMessageToGroup(const QString &group, int command, const QByteArray &data) override
    {
        m_socket.SendMessageToGroup(group, command, data);
    }
    void Unregister(const QString &group) override { m_socket.Unregister(group); }

private:
    myEasyUDPSocket m_socket;
};

} // namespace

std::unique_ptr<ReportSocket> NetworkReportSockets::open()
{
    return std::make_unique<NetworkReportSocket>();
}
