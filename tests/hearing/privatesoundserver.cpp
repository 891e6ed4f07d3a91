#include "privatesoundserver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <limits>

namespace {

QString socketPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("native"));
}

bool answers(const QString &folder)
{
    QProcess info;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socketPath(folder));
    env.remove(QStringLiteral("PULSE_SINK"));
    info.setProcessEnvironment(env);
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return info.waitForFinished(3000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
}

// The latency of the server's first sink, as pactl reports it, in
// microseconds; very large when it cannot be read.
qint64 sinkLatencyUs(const QProcessEnvironment &env)
{
    QProcess list;
    list.setProcessEnvironment(env);
    list.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sinks")});
    if (!list.waitForFinished(3000))
        return std::numeric_limits<qint64>::max();
    static const QRegularExpression latency(QStringLiteral("^\\s*Latency: (\\d+) usec"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = latency.match(QString::fromLocal8Bit(list.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toLongLong() : std::numeric_limits<qint64>::max();
}

} // namespace

PrivateSoundServer::PrivateSoundServer(const QString &folder)
    : m_folder(folder)
{
    // The socket admits only this user because the folder is private.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

PrivateSoundServer::~PrivateSoundServer()
{
    kill();
}

bool PrivateSoundServer::available()
{
    for (const char *tool : {"pulseaudio", "pactl", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    }
    return true;
}

QString PrivateSoundServer::address() const
{
    return QStringLiteral("unix:") + socketPath(m_folder);
}

void PrivateSoundServer::exportAddress() const
{
    qputenv("PULSE_SERVER", address().toLocal8Bit());
    qputenv("PULSE_SINK", "rec");
}

bool PrivateSoundServer::start()
{
    kill();
    // A server killed without warning leaves its socket behind; the next one
    // would refuse to bind it.
    QFile::remove(socketPath(m_folder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PulseAudio wants a home and runtime folder of its own; as root it would
    // otherwise use root's.
    env.insert(QStringLiteral("HOME"), m_folder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder);
    env.remove(QStringLiteral("PULSE_SERVER"));
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // -n: none of the machine's default modules (no hardware, no desktop bus).
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socketPath(m_folder),
                    QStringLiteral("--load=module-null-sink sink_name=rec rate=44100")});
    if (!m_server.waitForStarted(5000)) {
        m_log = m_server.errorString();
        return false;
    }
    const bool ready = QTest::qWaitFor([this] { return !isRunning() || answers(m_folder); }, 5000) && isRunning();
    if (!ready) {
        m_log = QString::fromLocal8Bit(m_server.readAll());
        kill();
        return false;
    }
    // A null sink starts with two seconds of latency and keeps it until a
    // client asks for less, so every sound would come out two seconds late,
    // after a test had stopped listening: an artefact of the harness, not
    // of the program. A recorder asking for 20 ms, kept for the server's
    // life, holds the sink there.
    QProcessEnvironment clientEnv = QProcessEnvironment::systemEnvironment();
    clientEnv.insert(QStringLiteral("PULSE_SERVER"), address());
    m_latencyKeeper.setProcessEnvironment(clientEnv);
    m_latencyKeeper.setStandardOutputFile(QProcess::nullDevice());
    m_latencyKeeper.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("rec.monitor"),
                                                    QStringLiteral("--latency-msec=20")});
    m_latencyKeeper.waitForStarted(5000);
    QTest::qWaitFor([&clientEnv] { return sinkLatencyUs(clientEnv) < 100000; }, 5000);
    return true;
}

void PrivateSoundServer::kill()
{
    if (m_latencyKeeper.state() != QProcess::NotRunning) {
        m_latencyKeeper.kill();
        m_latencyKeeper.waitForFinished(5000);
    }
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.kill();
    m_server.waitForFinished(5000);
    m_log = QString::fromLocal8Bit(m_server.readAll());
}
