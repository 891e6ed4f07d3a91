#pragma once

#include "report/scorereport.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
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
//
// Once started it keeps at it until stopped: a board opened before the
// computer is on a network, or whose network goes away and comes back, starts
// or resumes hearing by itself, and says meanwhile why it does not.
class GroupReceiver : public QObject
{
    Q_OBJECT

public:
    // How often a receiver that does not hear its group tries again, and one
    // that does checks that it still does.
    static constexpr int kRetryMs = 2000;

    explicit GroupReceiver(const QString &programId, QObject *parent = nullptr);

    // Binds and joins. True when listening now; when not, errorText() says
    // why and the receiver keeps trying until stop(), saying
    // listeningChanged(true) once it hears its group.
    bool start();
    // Stops listening and trying.
    void stop();
    // Reads every datagram waiting for the socket now, with no limit a turn:
    // for the way out, when what the system holds would otherwise be lost.
    void readEverything();

    QString programId() const { return m_programId; }
    QString groupAddress() const { return m_group.toString(); }
    // Why the receiver does not listen, in words for a teacher; empty while
    // it listens.
    QString errorText() const { return m_error; }
    bool isListening() const { return m_joined; }
    qint64 refusedCount() const { return m_refused; }
    // Datagrams for this group that the system threw away before the
    // receiver could read them, mostly because they came faster than it read.
    qint64 systemDropped() const { return m_droppedBefore + m_droppedNow; }
    // When the last report arrived and the computer that sent it (an IPv4
    // address as dotted text); null and empty until one has: a quiet class
    // and a wrong program ID look alike otherwise.
    QDateTime lastReportAt() const { return m_lastReportAt; }
    QString lastReportFrom() const { return m_lastReportFrom; }

signals:
    // computer: the sender's IPv4 address as dotted text.
    void reportReceived(const ScoreReport &report, const QString &computer, const QDateTime &received);
    void datagramRefused(Refusal refusal, const QString &computer);
    void listeningChanged(bool listening);
    // total: systemDropped(), which has just grown.
    void systemDropsChanged(qint64 total);

private:
    void tryToListen();
    bool bindSocket();
    void enlargeReceiveBuffer();
    void joinGroup();
    void closeSocket();
    void setListening(bool listening);
    void readPending();
    void countSystemDrops();

    QString m_programId;
    QHostAddress m_group;
    QUdpSocket m_socket;
    QTimer m_retry;
    QString m_error;
    bool m_bound = false;
    bool m_joined = false;
    qint64 m_refused = 0;
    // The system counts drops per socket, from zero for each new one: what
    // closed sockets lost, and what the open one has lost so far.
    qint64 m_droppedBefore = 0;
    qint64 m_droppedNow = 0;
    quint32 m_lastDropCounter = 0;
    QDateTime m_lastReportAt;
    QString m_lastReportFrom;
};
