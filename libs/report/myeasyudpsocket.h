#pragma once

#include "report/easyudpsocket.h"

// The socket of one score report. It hears its own report and anything else
// sent to the group while it exists, and does nothing with any of it.
class myEasyUDPSocket : public EasyUDPSocket
{
    Q_OBJECT

public:
    explicit myEasyUDPSocket(QObject *parent = nullptr);

private slots:
    void Event_ReceivedMessage(const QString &from, int command, const QByteArray &data);
};
