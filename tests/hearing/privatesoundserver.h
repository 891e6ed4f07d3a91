#pragma once

#include <QProcess>
#include <QString>

// A private PulseAudio server with no hardware behind it, whose only output
// is a null sink named "rec", listening on a socket in a folder of its own.
// Unlike soundserver.sh, which gives a whole test one server, a test holds
// this object to make the server go away under the program (as unplugged
// headphones or a restarted desktop sound server do) and to start a new one
// on the same socket.
//
// Clients find it through PULSE_SERVER. A process that plays through it
// itself sets that with exportAddress() before it first touches the sound
// system; a program it starts gets address() in its environment.
class PrivateSoundServer
{
public:
    explicit PrivateSoundServer(const QString &folder);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // Whether the programs this needs are installed.
    static bool available();

    // "unix:<socket>", for PULSE_SERVER.
    QString address() const;
    // Points this process, and the programs it starts, at the server.
    void exportAddress() const;
    // Starts a server and waits until it answers clients; false with the
    // server's own words in lastLog() when it did not.
    bool start();
    // Ends the server at once, as a crash or an unplugged device would: no
    // goodbye to its clients.
    void kill();
    bool isRunning() const { return m_server.state() != QProcess::NotRunning; }
    QString lastLog() const { return m_log; }

private:
    QString m_folder;
    QProcess m_server;
    QProcess m_latencyKeeper;
    QString m_log;
};
