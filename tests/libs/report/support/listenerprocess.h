#pragma once

#include <QProcess>
#include <QStringList>

// tillwise-listen in a child process, for tests that check what reaches the
// collector's group. The child shares the test's private network namespace.
class ListenerProcess
{
public:
    explicit ListenerProcess(const QStringList &arguments);
    ~ListenerProcess();
    ListenerProcess(const ListenerProcess &) = delete;
    ListenerProcess &operator=(const ListenerProcess &) = delete;

    // Until it says it has joined the group (then reports sent are heard).
    bool waitUntilListening(int timeoutMs = 10000);
    // Until it exits by itself; false if it still runs after the timeout.
    bool waitForExit(int timeoutMs = 10000);
    void sendSignal(int signalNumber);

    QStringList outputLines();
    QString errorOutput();
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

private:
    void collect();

    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};
