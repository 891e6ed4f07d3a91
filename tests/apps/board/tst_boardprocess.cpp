// The real class board, as a process, through what happens to a classroom's
// computer: the board paused by the system, asked to end, killed, its disk
// full, its file made read-only, its display gone. Reports come from many
// computers at once, as in a classroom, and the test judges only by what the
// board's file holds afterwards: a report that reached the board is kept.
//
// Runs inside private network and mount namespaces of its own (ctest runs it
// through tests/run_in_netns_and_mountns.sh), where it mounts a small disk.

#include "boardprocess.h"
#include "loopbackpeer.h"
#include "privatenetwork.h"
#include "skipping.h"
#include "wireformat.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kComputers = 30;

// The reports a classroom sends: the i-th is `prefix i`'s round, from the
// i-th computer in turn, a score from 0 to 10.
class Classroom
{
public:
    explicit Classroom(int subnet)
        : m_computers(classroomComputers(kComputers, subnet))
    {
    }

    bool isReady() const
    {
        for (const auto &computer : m_computers) {
            if (!computer->isReady())
                return false;
        }
        return true;
    }

    // Sends `count` reports at perSecond; returns the names of those sent.
    QStringList send(const QString &prefix, int count, double perSecond)
    {
        QStringList names;
        sendPaced(count, perSecond, [&](int i) {
            const QString name = QStringLiteral("%1 %2").arg(prefix).arg(i + 1);
            if (!m_computers[size_t(i % kComputers)]->send(kClass4BGroup, reportDatagram(reportText(name, i % 11))))
                return false;
            names.append(name);
            return true;
        });
        return names;
    }

private:
    std::vector<std::unique_ptr<LoopbackPeer>> m_computers;
};

// Why the reports named are not all kept, for a failure message.
QByteArray lossText(const QStringList &sent, const QStringList &missing, const char *when)
{
    return QStringLiteral("%1 of the %2 reports sent %3 were not kept (kept %4); the first not kept: %5")
        .arg(missing.size())
        .arg(sent.size())
        .arg(QLatin1String(when))
        .arg(sent.size() - missing.size())
        .arg(QStringList(missing.mid(0, 5)).join(QStringLiteral(", ")))
        .toUtf8();
}

// The reports named that the board has not kept by the time all are kept or
// timeoutMs has passed.
QStringList notKeptWithin(const BoardProcess &board, const QStringList &names, int timeoutMs)
{
    return QTest::qWaitFor([&] { return notKept(names, board.kept()).isEmpty(); }, timeoutMs)
               ? QStringList()
               : notKept(names, board.kept());
}

// True inside the mount namespace run_in_netns_and_mountns.sh made, where a
// mount touches nothing outside this test.
bool insidePrivateMounts()
{
    char target[64] = {};
    const ssize_t length = ::readlink("/proc/self/ns/mnt", target, sizeof target - 1);
    return length > 0 && qEnvironmentVariable("TILLWISE_PRIVATE_MOUNTS") == QLatin1String(target, length);
}

// Writes to `path` until the disk has no room left; the bytes written.
qint64 fillDisk(const QString &path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0)
        return -1;
    const QByteArray chunk(64 * 1024, '\0');
    qint64 written = 0;
    for (qsizetype size = chunk.size(); size > 0; size /= 2) {
        ssize_t wrote = 0;
        while ((wrote = ::write(file, chunk.constData(), size_t(size))) > 0)
            written += wrote;
    }
    ::close(file);
    return written;
}

// The reports file, and the log and index SQLite keeps beside it.
void setWritable(const QString &database, bool writable)
{
    const QFile::Permissions permissions = writable
                                               ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther
                                               : QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFile::exists(database + suffix))
            QFile::setPermissions(database + suffix, permissions);
    }
}

enum class Ending {
    TerminateSignal,
    Kill,
    DisplayLost,
    // The display goes while the board is paused, the reports sent meanwhile
    // still unread in its socket: the board ends on its first turn after,
    // with nothing read yet.
    DisplayLostWhilePaused
};

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestBoardProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportsSentWhileTheBoardIsPausedAreAllKeptWhenItGoesOn();
    void everyReportSentBeforeTheBoardEndsIsKept_data();
    void everyReportSentBeforeTheBoardEndsIsKept();
    void reportsSentWhileTheDiskIsFullAreAllKeptOnceThereIsRoom();
    void reportsSentWhileTheFileIsReadOnlyAreAllKeptOnceItIsWritable();

private:
    // Starts the board; false (the test has failed) if it does not listen.
    bool startBoard();

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<BoardProcess> m_board;
    std::unique_ptr<QProcess> m_xvfb;
    QString m_mounted;
};

void TestBoardProcess::initTestCase()
{
    TILLWISE_REQUIRE_PRIVATE_NETWORK();
}

void TestBoardProcess::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_board = std::make_unique<BoardProcess>(m_home->path());
}

void TestBoardProcess::cleanup()
{
    if (m_board && QTest::currentTestFailed())
        qInfo().noquote() << "The board's output:\n" << m_board->output();
    m_board.reset();
    if (m_xvfb) {
        m_xvfb->kill();
        m_xvfb->waitForFinished(5000);
        m_xvfb.reset();
    }
    if (!m_mounted.isEmpty())
        ::umount2(QFile::encodeName(m_mounted).constData(), MNT_DETACH);
    m_mounted.clear();
    m_home.reset();
}

bool TestBoardProcess::startBoard()
{
    if (!m_board->start()) {
        qWarning().noquote() << m_board->problem();
        return false;
    }
    if (!m_board->waitUntilKept(QStringLiteral("Probe"))) {
        qWarning().noquote() << "the board kept no report within 10 s:" << m_board->howItEnded();
        return false;
    }
    return true;
}

void TestBoardProcess::reportsSentWhileTheBoardIsPausedAreAllKeptWhenItGoesOn()
{
    // A computer too busy to run the board for a while, or the board
    // stopped from a terminal: the classroom goes on sending, and the system
    // holds what arrives for the board's socket until it runs again.
    QVERIFY(startBoard());
    Classroom classroom(1);
    QVERIFY(classroom.isReady());
    m_board->sendSignal(SIGSTOP);
    const QStringList sent = classroom.send(QStringLiteral("Paused"), 300, 20);
    m_board->sendSignal(SIGCONT);
    QCOMPARE(sent.size(), 300);
    const QStringList missing = notKeptWithin(*m_board, sent, 20000);
    QVERIFY2(missing.isEmpty(), lossText(sent, missing, "while the board was paused"));
}

void TestBoardProcess::everyReportSentBeforeTheBoardEndsIsKept_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<double>("perSecond");
    QTest::addColumn<int>("counted");
    // The time from the last report counted to the end, reports still
    // coming: what is sent in it may be lost.
    QTest::addColumn<int>("graceMs");

    QTest::addRow("asked to end by the system (SIGTERM) during a flood of 2,000 reports a second, it keeps "
                  "everything sent before and exits with status 0")
        << Ending::TerminateSignal << 2000.0 << 4000 << 0;
    QTest::addRow("killed outright (SIGKILL) while a classroom sends 100 reports a second, it has kept "
                  "everything sent a fifth of a second before")
        << Ending::Kill << 100.0 << 300 << 200;
    QTest::addRow("its X display gone while a classroom sends 200 reports a second, it keeps everything sent "
                  "before and ends")
        << Ending::DisplayLost << 200.0 << 400 << 0;
    QTest::addRow("its X display gone while it was paused, 300 reports waiting unread: it reads and keeps them all "
                  "before it ends")
        << Ending::DisplayLostWhilePaused << 1000.0 << 300 << 0;
}

void TestBoardProcess::everyReportSentBeforeTheBoardEndsIsKept()
{
    QFETCH(Ending, ending);
    QFETCH(double, perSecond);
    QFETCH(int, counted);
    QFETCH(int, graceMs);

    const bool displayLost = ending == Ending::DisplayLost || ending == Ending::DisplayLostWhilePaused;
    if (displayLost) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("Xvfb is not installed (package xvfb)");
        m_xvfb = std::make_unique<QProcess>();
        QString problem;
        const QString display = startPrivateDisplay(*m_xvfb, &problem);
        QVERIFY2(!display.isEmpty(), qPrintable(problem));
        m_board->setDisplay(display);
    }
    QVERIFY(startBoard());
    Classroom classroom(2);
    QVERIFY(classroom.isReady());

    if (ending == Ending::DisplayLostWhilePaused)
        m_board->sendSignal(SIGSTOP);
    const QStringList sent = classroom.send(QStringLiteral("Pupil"), counted, perSecond);
    QCOMPARE(sent.size(), counted);
    classroom.send(QStringLiteral("Grace"), int(graceMs * perSecond / 1000), perSecond);
    switch (ending) {
    case Ending::TerminateSignal:
        m_board->sendSignal(SIGTERM);
        break;
    case Ending::Kill:
        m_board->sendSignal(SIGKILL);
        break;
    case Ending::DisplayLost:
        m_xvfb->kill();
        break;
    case Ending::DisplayLostWhilePaused:
        m_xvfb->kill();
        QVERIFY(m_xvfb->waitForFinished(5000));
        m_board->sendSignal(SIGCONT);
        break;
    }
    // The classroom does not know, and goes on sending.
    classroom.send(QStringLiteral("Late"), int(perSecond / 5), perSecond);

    QVERIFY2(m_board->waitForExit(10000), "the board still runs 10 s after it was to end");
    // Both said at once: how many were lost, and how it ended.
    QStringList faults;
    const QStringList missing = notKept(sent, m_board->kept());
    if (!missing.isEmpty())
        faults.append(QString::fromUtf8(lossText(sent, missing, "before it ended")));
    if (ending == Ending::TerminateSignal && !m_board->exitedWithStatusZero())
        faults.append(QStringLiteral("asked to end, the board %1").arg(m_board->howItEnded()));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestBoardProcess::reportsSentWhileTheDiskIsFullAreAllKeptOnceThereIsRoom()
{
    if (!insidePrivateMounts())
        TILLWISE_SKIP_OR_FAIL_UNDER_CI("This test mounts a small disk and runs only in a private mount namespace; "
                                       "run it through ctest, whose wrapper makes one.");
    // A small disk of the test's own, which the board's reports share with
    // whatever else the teacher keeps there. Room enough once it is freed:
    // SQLite's log alone grows to 4 MB before it starts over.
    m_mounted = m_home->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(m_mounted));
    QVERIFY2(::mount("tmpfs", QFile::encodeName(m_mounted).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                     "size=16m,mode=0755")
                 == 0,
             qPrintable(QStringLiteral("mounting a 16 MB disk failed: %1").arg(QString::fromLocal8Bit(strerror(errno)))));
    m_board->setDataHome(m_mounted);
    QVERIFY(startBoard());
    Classroom classroom(3);
    QVERIFY(classroom.isReady());

    const QString filler = m_mounted + QStringLiteral("/filler");
    QVERIFY(fillDisk(filler) > 0);
    const QStringList sent = classroom.send(QStringLiteral("Full"), 1000, 500);
    QCOMPARE(sent.size(), 1000);
    QTest::qWait(1000);
    QVERIFY(QFile::remove(filler));

    const QStringList missing = notKeptWithin(*m_board, sent, 20000);
    QVERIFY2(missing.isEmpty(), lossText(sent, missing, "while the disk was full"));
}

void TestBoardProcess::reportsSentWhileTheFileIsReadOnlyAreAllKeptOnceItIsWritable()
{
    // The file made read-only while the board runs (a backup tool, a
    // colleague tidying up), and still read-only when it next starts.
    QVERIFY(startBoard());
    Classroom classroom(4);
    QVERIFY(classroom.isReady());
    setWritable(m_board->databasePath(), false);
    QStringList sent = classroom.send(QStringLiteral("Running"), 10, 20);
    QTest::qWait(500);
    m_board->sendSignal(SIGTERM);
    QVERIFY2(m_board->waitForExit(10000), "the board still runs 10 s after SIGTERM");

    QVERIFY2(m_board->start(), qPrintable(m_board->problem()));
    QVERIFY(m_board->waitUntilListening());
    sent += classroom.send(QStringLiteral("Restarted"), 10, 20);
    QCOMPARE(sent.size(), 20);
    QTest::qWait(500);
    setWritable(m_board->databasePath(), true);

    // Kept once the file takes them, while the board runs or when it ends.
    notKeptWithin(*m_board, sent, 15000);
    m_board->sendSignal(SIGTERM);
    QVERIFY2(m_board->waitForExit(10000), "the board still runs 10 s after SIGTERM");
    const QStringList missing = notKept(sent, m_board->kept());
    QVERIFY2(missing.isEmpty(), lossText(sent, missing, "while the file was read-only"));
}

QTEST_GUILESS_MAIN(TestBoardProcess)
#include "tst_boardprocess.moc"
