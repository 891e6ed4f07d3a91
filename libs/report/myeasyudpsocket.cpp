/*
 * Sets up a socket whose received messages all go to a slot that does nothing with them.
 */
#include "report/myeasyudpsocket.h"

myEasyUDPSocket::myEasyUDPSocket(QObject *parent)
    : EasyUDPSocket(parent)
{
    connect(this, &EasyUDPSocket::ReceivedMessage, this, &myEasyUDPSocket::Event_ReceivedMessage);
}

void myEasyUDPSocket::Event_ReceivedMessage(const QString &, int, const QByteArray &)
{
}
