#pragma once

#include "reportdatagram.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>

// Hears the score reports of one program ID: the datagrams sent to that ID's
// group on the report port, and nothing else.
//
// The socket is bound to the group's address rather than to every address:
// Linux hands a socket bound to 0.0.0.0:5563 the datagrams of every group any
// program on the computer joined on that port, and datagrams sent to the
// computer itself. Bound to the group's address (shared, so Tillwise and
// other listeners keep the port too) it gets only datagrams addressed to the
// group; joining still works from such a socket with Qt 6.4 on Linux. The
// destination of each datagram is checked as well, where the system tells it.
//
// Each datagram is read on its own, at most ReportDatagram::kLargestDatagram
// bytes of it, and nothing is kept between datagrams: whatever one sender
// sends cannot touch another's reports or the next one, and the cost of a
// datagram does not depend on how many senders there were.
class GroupReceiver : public QObject
{
    Q_OBJECT

public:
    explicit GroupReceiver(const QString &programId, QObject *parent = nullptr);

    // Binds and joins. False, with errorText() saying why, when either fails.
    bool start();
    void stop();

    QString programId() const { return m_programId; }
    QString groupAddress() const { return m_group.toString(); }
    QString errorText() const { return m_error; }
    bool isListening() const { return m_joined; }
    qint64 refusedCount() const { return m_refused; }

    // The group address Tillwise sends a program ID's reports to.
    static QString groupAddressOf(const QString &programId);

signals:
    // computer: the sender's IPv4 address as dotted text.
    void reportReceived(const ScoreReport &report, const QString &computer, const QDateTime &received);
    void datagramRefused(Refusal refusal, const QString &computer);

private:
    void readPending();

    QString m_programId;
    QHostAddress m_group;
    QUdpSocket m_socket;
    QString m_error;
    bool m_joined = false;
    qint64 m_refused = 0;
};
