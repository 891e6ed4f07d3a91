/*
 * Runs the listener executable from a path fixed at build time as a child process and keeps
 * everything it has written to stdout and stderr in two byte buffers. collect() adds whatever is
 * newly readable to those buffers, and every query calls it first, so earlier output is never lost
 * between checks. The waits poll with QTest::qWaitFor, which keeps the event loop running while
 * they wait. The destructor kills a child that is still running and waits up to five seconds for
 * it.
 */
#include "listenerprocess.h"

#include <QtTest>

#include <csignal>

ListenerProcess::ListenerProcess(const QStringList &arguments)
{
    m_process.start(QStringLiteral(TILLWISE_LISTEN_PATH), arguments);
}

ListenerProcess::~ListenerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void ListenerProcess::collect()
{
    m_out += m_process.readAllStandardOutput();
    m_err += m_process.readAllStandardError();
}

bool ListenerProcess::waitUntilListening(int timeoutMs)
{
    return QTest::qWaitFor(
        [this] {
            collect();
            // The wait ends early if the child exits, but the result is true only if "Listening"
            // has appeared on stderr by then.
            return m_err.contains("Listening") || m_process.state() == QProcess::NotRunning;
        },
        timeoutMs)
           && m_err.contains("Listening");
}

bool ListenerProcess::waitForExit(int timeoutMs)
{
    const bool exited = QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    collect();
    return exited;
}

void ListenerProcess::sendSignal(int signalNumber)
{
    ::kill(pid_t(m_process.processId()), signalNumber);
}

QStringList ListenerProcess::outputLines()
{
    collect();
    QStringList lines = QString::fromUtf8(m_out).split(QLatin1Char('\n'));
    // A trailing newline would otherwise leave an empty last element, so "a\nb\n" gives two lines,
    // not three.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString ListenerProcess::errorOutput()
{
    collect();
    return QString::fromUtf8(m_err);
}
