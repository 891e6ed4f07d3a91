/*
 * Drives the tillwise-board program as a child process for tests and reads its results from
 * outside. The constructor prepares the folders under home and writes the board's settings.
 * start() then launches the board with its XDG folders pointed there and confirms it runs without
 * capabilities. The wait helpers poll /proc/net/igmp and the board's SQLite file, which kept() and
 * keptCount() read through short-lived read-only connections. Free helpers build report texts,
 * loopback classroom computers, paced sending, and a private Xvfb display for the tests.
 */
#include "boardprocess.h"

#include "loopbackpeer.h"
#include "wireformat.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtEndian>

#include <chrono>
#include <csignal>
#include <sys/prctl.h>
#include <thread>

namespace {

// Gives up every capability for good, in the child just before it becomes
// the board: nothing from the bounding set, so uid 0 gains none on exec, and
// none inherited or ambient. Only system calls: it runs between fork and
// exec.
void dropCapabilities()
{
    // The loop stops at the first capability number PR_CAPBSET_READ rejects, so it covers however
    // many capabilities the running kernel knows.
    for (int capability = 0; ::prctl(PR_CAPBSET_READ, capability, 0, 0, 0) >= 0; ++capability)
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
}

// The process's capabilities of one kind ("CapEff") as /proc shows them;
// empty when they cannot be read.
QByteArray capabilities(qint64 pid, const QByteArray &kind)
{
    // When the process has already gone, the open fails and an empty array comes back.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(kind + ':'))
            return line.mid(kind.size() + 1).trimmed();
    }
    return {};
}

// CLASS4B's group as the system's table of joined groups writes it: the
// address's bytes in memory order, as one hexadecimal number.
QByteArray groupInIgmpTable()
{
    const quint32 address = QHostAddress(kClass4BGroup).toIPv4Address();
    return QByteArray::number(qToBigEndian(address), 16).toUpper().rightJustified(8, '0');
}

bool groupJoined()
{
    QFile table(QStringLiteral("/proc/net/igmp"));
    return table.open(QIODevice::ReadOnly) && table.readAll().contains(groupInIgmpTable());
}

// Runs `read` on a read-only connection to the file of its own, closed
// again afterwards: a connection left open would hold back the board's
// checkpoints.
void readDatabase(const QString &path, const std::function<void(QSqlDatabase &)> &read)
{
    // With no file yet, read is never called, so the caller's result stays empty or zero.
    if (!QFileInfo::exists(path))
        return;
    static QAtomicInt made;
    // The atomic counter gives each call its own connection name, so calls from different threads
    // never share or replace a connection.
    const QString connection = QStringLiteral("boardprocess-reader-%1").arg(made.fetchAndAddRelaxed(1));
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        if (database.open())
            read(database);
        // The inner scope destroys the QSqlDatabase handle before removeDatabase. Qt warns and
        // keeps the connection if a handle is still alive at that point.
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

BoardProcess::BoardProcess(const QString &home)
    : m_home(home)
    , m_dataHome(home + QStringLiteral("/data"))
{
    QDir().mkpath(m_home + QStringLiteral("/config/Tillwise"));
    QDir().mkpath(m_home + QStringLiteral("/runtime"));
    // Owner-only access on the runtime folder matches what the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile(m_home + QStringLiteral("/runtime")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile settings(m_home + QStringLiteral("/config/Tillwise/Tillwise Class Board.conf"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[General]\nprogramIds=CLASS4B\n");
    m_process.setProgram(QStringLiteral(TILLWISE_BOARD_PATH));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of every run in one file, which output() reads back whole.
    m_process.setStandardOutputFile(m_home + QStringLiteral("/board-output.txt"), QIODevice::Append);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setChildProcessModifier(dropCapabilities);
}

BoardProcess::~BoardProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void BoardProcess::setDataHome(const QString &folder)
{
    m_dataHome = folder;
}

void BoardProcess::setDisplay(const QString &display)
{
    m_display = display;
}

QString BoardProcess::databasePath() const
{
    return m_dataHome + QStringLiteral("/Tillwise/Tillwise Class Board/reports.sqlite");
}

bool BoardProcess::start()
{
    m_problem.clear();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dataHome);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Removing WAYLAND_DISPLAY stops Qt from choosing Wayland over the platform set just below.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (m_display.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DISPLAY"));
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), m_display);
    }
    m_process.setProcessEnvironment(environment);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_problem = QStringLiteral("the board did not start: %1").arg(m_process.errorString());
        return false;
    }
    // Checked once it runs as the board: the modifier ran before exec.
    const QByteArray held = capabilities(m_process.processId(), "CapEff") + capabilities(m_process.processId(), "CapPrm");
    if (held != "00000000000000000000000000000000") {
        m_problem = QStringLiteral("the board still holds capabilities (%1), so permissions would not apply to it")
                        .arg(QString::fromLatin1(held));
        // Killing and reaping the board here leaves nothing running when start returns false.
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    return true;
}

qint64 BoardProcess::pid() const
{
    return m_process.processId();
}

bool BoardProcess::isRunning()
{
    // waitForFinished(0) lets QProcess notice an exit that has already happened without an event
    // loop. Without it, state() could still say Running.
    return !m_process.waitForFinished(0) && m_process.state() != QProcess::NotRunning;
}

void BoardProcess::sendSignal(int signalNumber)
{
    const qint64 id = m_process.processId();
    // processId() is 0 when nothing runs. kill(0, ...) would signal this whole process group, so
    // only a positive id is used.
    if (id > 0)
        ::kill(pid_t(id), signalNumber);
}

bool BoardProcess::waitUntilListening(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Polls every 20 ms and stops early once the board has ended, rather than waiting out the
    // timeout.
    while (!groupJoined()) {
        if (timer.elapsed() > timeoutMs || !isRunning())
            return false;
        QThread::msleep(20);
    }
    return true;
}

bool BoardProcess::waitUntilKept(const QString &name, int timeoutMs)
{
    // The probe carries score 10 and ends at second 0, so every resend is the same report from the
    // same computer.
    LoopbackPeer prober(QStringLiteral("127.0.0.250"));
    const QByteArray probe = reportDatagram(reportText(name, 10));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && isRunning()) {
        // The same report from the same computer is one round: sent again it
        // is kept once.
        prober.send(kClass4BGroup, probe);
        // Ten 50 ms checks follow each send, so the report is sent again about every half second
        // until the file holds the name.
        for (int i = 0; i < 10; ++i) {
            QThread::msleep(50);
            if (notKept({name}, kept()).isEmpty())
                return true;
        }
    }
    return false;
}

bool BoardProcess::waitForExit(int timeoutMs)
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

QString BoardProcess::howItEnded() const
{
    if (m_process.state() != QProcess::NotRunning)
        return QStringLiteral("still runs");
    if (m_process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("ended by signal %1").arg(m_process.exitCode());
    return QStringLiteral("exited with status %1").arg(m_process.exitCode());
}

bool BoardProcess::exitedWithStatusZero() const
{
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
           && m_process.exitCode() == 0;
}

QString BoardProcess::output() const
{
    QFile file(m_home + QStringLiteral("/board-output.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QList<KeptReport> BoardProcess::kept() const
{
    QList<KeptReport> reports;
    readDatabase(databasePath(), [&reports](QSqlDatabase &database) {
        QSqlQuery query(database);
        // Forward-only reading suffices for the single pass and lets the driver skip caching rows.
        query.setForwardOnly(true);
        // When the query fails, for example before the board has created the table, the list stays
        // empty.
        if (!query.exec(QStringLiteral("SELECT name, computer, score FROM reports")))
            return;
        while (query.next())
            reports.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt()});
    });
    return reports;
}

qint64 BoardProcess::keptCount() const
{
    qint64 count = 0;
    readDatabase(databasePath(), [&count](QSqlDatabase &database) {
        QSqlQuery query(database);
        if (query.exec(QStringLiteral("SELECT count(*) FROM reports")) && query.next())
            count = query.value(0).toLongLong();
    });
    return count;
}

QString reportText(const QString &name, int score, int second)
{
    // For second = 75, time = 32475, which gives "09:01:15". The % 24 wraps a second at or past 15
    // hours to the next day's hours instead of 24 or more.
    const int time = 9 * 3600 + second;
    return name + QStringLiteral(",Tillwise 2.2,You scored ") + QString::number(score)
           + QStringLiteral(" out of 10 while practicing adding coins., 14 Dec 2026  %1:%2:%3")
                 .arg(time / 3600 % 24, 2, 10, QLatin1Char('0'))
                 .arg(time / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(time % 60, 2, 10, QLatin1Char('0'));
}

std::vector<std::unique_ptr<LoopbackPeer>> classroomComputers(int count, int subnet)
{
    std::vector<std::unique_ptr<LoopbackPeer>> computers;
    for (int i = 1; i <= count; ++i)
        computers.push_back(std::make_unique<LoopbackPeer>(QStringLiteral("127.0.%1.%2").arg(subnet).arg(i)));
    return computers;
}

int sendPaced(int count, double perSecond, const std::function<bool(int)> &send)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        // Each deadline is measured from one fixed start, so a slow send does not delay the later
        // ones. At 4 per second, send(3) waits until 750 ms after start.
        std::this_thread::sleep_until(start + std::chrono::nanoseconds(qint64(i * 1e9 / perSecond)));
        if (!send(i))
            return i;
    }
    return count;
}

QStringList notKept(const QStringList &names, const QList<KeptReport> &kept)
{
    // A set makes each lookup constant-time. The result follows the order of names, and a name
    // given twice is listed twice if missing.
    QSet<QString> keptNames;
    for (const KeptReport &report : kept)
        keptNames.insert(report.name);
    QStringList missing;
    for (const QString &name : names) {
        if (!keptNames.contains(name))
            missing.append(name);
    }
    return missing;
}

QString startPrivateDisplay(QProcess &xvfb, QString *problem)
{
    // Xvfb writes the display it took to standard output (-displayfd 1) once
    // it takes clients; a Unix socket only: nothing listens on the network.
    xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    // Only standard output is read, to get the display number, so standard error is discarded.
    xvfb.setStandardErrorFile(QProcess::nullDevice());
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                        QStringLiteral("1280x1024x24")});
    if (!xvfb.waitForStarted(10000)) {
        *problem = QStringLiteral("Xvfb did not start: %1").arg(xvfb.errorString());
        return {};
    }
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    // Reads until a full line arrives, 10 s pass, or Xvfb exits, whichever comes first.
    while (!number.contains('\n') && timer.elapsed() < 10000 && xvfb.state() == QProcess::Running) {
        xvfb.waitForReadyRead(200);
        number += xvfb.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        *problem = QStringLiteral("Xvfb did not say which display it took within 10 s");
        xvfb.kill();
        xvfb.waitForFinished(5000);
        return {};
    }
    // A line "5\n" becomes ":5". problem must point to a string, because both failure paths write
    // through it.
    return QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}
