#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class LoopbackPeer;

// The group Tillwise sends CLASS4B's reports to; the board started here
// listens for CLASS4B alone.
inline const QString kClass4BGroup = QStringLiteral("226.19.88.76");

// A report as the board's file keeps it: the columns a teacher sees. The file
// may hold more; only these are read.
struct KeptReport
{
    QString name;
    QString computer;
    int score = 0;
};

// The real class board (tillwise-board) in a child process, started the way
// a teacher starts it: its settings (listening for CLASS4B), its reports file
// and its runtime files in folders under the given home, offscreen unless an
// X display is given. It is judged from outside only: by what its file holds
// and by how it ends.
//
// It runs without any capability, as a teacher's board does: the tests run
// as root under CI, and root writes a file whatever its permissions say.
// start() fails if the board still holds one.
//
// It sends and hears multicast: use it only inside a private network
// namespace.
class BoardProcess
{
public:
    explicit BoardProcess(const QString &home);
    ~BoardProcess();
    BoardProcess(const BoardProcess &) = delete;
    BoardProcess &operator=(const BoardProcess &) = delete;

    // Keeps the reports under this folder instead (a small disk of the
    // caller's own, say). Before start().
    void setDataHome(const QString &folder);
    // Runs the board on this X display (xcb) instead of offscreen.
    void setDisplay(const QString &display);

    QString databasePath() const;

    // Starts it, again after it ended if need be. False, with problem()
    // saying why, if it did not start or holds a capability.
    bool start();
    QString problem() const { return m_problem; }
    qint64 pid() const;
    bool isRunning();
    void sendSignal(int signalNumber);
    // Until it has joined CLASS4B's group (the system's table says so); false
    // if it has not after timeoutMs.
    bool waitUntilListening(int timeoutMs = 10000);
    // Sends a report named `name` from a computer of its own twice a second
    // until the file keeps it: the board listens and keeps. False after
    // timeoutMs.
    bool waitUntilKept(const QString &name, int timeoutMs = 10000);
    // Until it ends; false if it still runs after timeoutMs.
    bool waitForExit(int timeoutMs);
    // How the last run ended: "exited with status 0", "ended by signal 9".
    QString howItEnded() const;
    bool exitedWithStatusZero() const;
    // What the board wrote on its standard output and error, every run.
    QString output() const;

    // Every report the file holds now, read through a read-only connection
    // of the caller's own; nothing when there is no file (yet).
    QList<KeptReport> kept() const;
    qint64 keptCount() const;

private:
    QString m_home;
    QString m_dataHome;
    QString m_display;
    QString m_problem;
    QProcess m_process;
};

// A report's text as Tillwise writes it on the wire (before scrambling): a
// round of adding coins, finished `second` seconds after 09:00 on a school
// day. Two rounds of one pupil that end at different times are two reports.
QString reportText(const QString &name, int score, int second = 0);

// `count` computers of a classroom, each on a loopback address of its own:
// 127.0.<subnet>.1, .2, ... (up to 250 of them).
std::vector<std::unique_ptr<LoopbackPeer>> classroomComputers(int count, int subnet);

// Calls send(i) for i = 0 .. count-1, the i-th at i / perSecond seconds from
// now, as a classroom's computers send when each finishes a round; stops at
// the first send that fails. Returns how many were sent.
int sendPaced(int count, double perSecond, const std::function<bool(int)> &send);

// The names in `names` that are in none of the kept reports.
QStringList notKept(const QStringList &names, const QList<KeptReport> &kept);

// Starts an X server of the caller's own (Xvfb, no TCP) in `xvfb` on a
// display no other server uses. Returns the display (":5") once it takes
// clients; empty, with *problem saying why, if it does not start.
QString startPrivateDisplay(QProcess &xvfb, QString *problem);
