// Runs the built program as a person would: a private X server, keys typed
// with xdotool, a real sound adapter (with no sound device, or a private sound
// server with a null output). The unit tests use fakes for all of this; these
// tests exist for the faults that only the real stack shows.

#include "privatesoundserver.h"
#include "skipping.h"
#include "x11close.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// No step waits longer than this; a program that does not react by then is
// reported as hung instead of stalling the test run.
constexpr int kStepTimeoutMs = 15000;
constexpr int kRepeatedRuns = 5;

bool copyFolder(const QString &from, const QString &to)
{
    QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    QDirIterator entries(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(entries.filePath()));
        if (entries.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(entries.filePath(), target)) {
            return false;
        }
    }
    return true;
}

// Polls until the condition holds or the step's time is up.
template<typename Condition>
bool waitFor(Condition condition, int timeoutMs = kStepTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(100);
    }
    return true;
}

// False when the process is still running after the step's time, and then
// it is stopped. (waitForFinished alone also says false for a crash.)
bool endsByItself(QProcess &process)
{
    process.waitForFinished(kStepTimeoutMs);
    if (process.state() == QProcess::NotRunning)
        return true;
    process.kill();
    process.waitForFinished(3000);
    return false;
}

void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// An X server of our own on a free display number, gone with this object.
class PrivateXServer
{
public:
    ~PrivateXServer() { stopProcess(m_process); }

    bool start()
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        // Xvfb picks a free display itself and writes its number to stdout.
        m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QStringLiteral("1024x768x24"), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                                                 QStringLiteral("tcp")});
        if (!m_process.waitForStarted(kStepTimeoutMs))
            return false;
        if (!waitFor([this] { return m_process.canReadLine() || m_process.state() != QProcess::Running; }))
            return false;
        bool number = false;
        const QByteArray line = m_process.readLine().trimmed();
        line.toInt(&number);
        if (!number)
            return false;
        m_display = QStringLiteral(":") + QString::fromLatin1(line);
        return true;
    }

    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// A sound server of our own whose only output is a null sink, reached through
// a socket in a private folder; gone with this object.
} // namespace

class ProgramRunTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString m_executable;
    std::unique_ptr<PrivateXServer> m_x;
    QString m_output;
    int m_runs = 0;

    QProcessEnvironment programEnvironment(const QString &soundServer) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_x->display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        // Never the sound server of whoever runs the tests: the private one,
        // or an address where no server listens.
        environment.insert(QStringLiteral("PULSE_SERVER"),
                           soundServer.isEmpty() ? QStringLiteral("unix:") + m_folder.filePath(QStringLiteral("none"))
                                                 : soundServer);
        return environment;
    }

    // Starts the program with its output going to a file that describe()
    // shows when a step fails.
    bool startProgram(QProcess &program, const QString &soundServer)
    {
        m_output = m_folder.filePath(QStringLiteral("output-%1.txt").arg(++m_runs));
        program.setProcessEnvironment(programEnvironment(soundServer));
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setStandardOutputFile(m_output);
        program.start(m_executable, {});
        return program.waitForStarted(kStepTimeoutMs);
    }

    QString xdotool(const QStringList &arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_x->display());
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(kStepTimeoutMs)) {
            stopProcess(tool);
            return {};
        }
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    // The X window of the program's visible window with this title, or 0.
    unsigned long visibleWindow(const QString &title) const
    {
        const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                       QLatin1Char('^') + title + QLatin1Char('$')});
        return found.section(QLatin1Char('\n'), 0, 0).toULong();
    }

    unsigned long waitForWindow(const QString &title) const
    {
        unsigned long window = 0;
        waitFor([&] { return (window = visibleWindow(title)) != 0; });
        return window;
    }

    void pressKey(unsigned long window, const QString &key) const
    {
        const QString id = QString::number(window);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
    }

    QByteArray describe(const QProcess &program) const
    {
        QFile output(m_output);
        const QByteArray text = output.open(QIODevice::ReadOnly) ? output.readAll().right(4000) : QByteArray();
        const QByteArray state = program.state() == QProcess::NotRunning
                                     ? (program.exitStatus() == QProcess::CrashExit ? "it crashed" : "it exited with code "
                                                                                                         + QByteArray::number(program.exitCode()))
                                     : QByteArray("it is still running");
        return state + "; its output:\n" + text;
    }

private slots:
    void initTestCase()
    {
        for (const char *tool : {"Xvfb", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                TILLWISE_SKIP_OR_FAIL_UNDER_CI("needs Xvfb and xdotool (Debian packages xvfb and xdotool) to run the program on a real X server");
        }
        QVERIFY(m_folder.isValid());
        // A copy of the package: real resources, and certainly no key file
        // beside it, so the program never reports to the network.
        const QString bundle = QFileInfo(QStringLiteral(TILLWISE_EXECUTABLE)).absoluteDir().absoluteFilePath(QStringLiteral("../.."));
        const QString copy = m_folder.filePath(QStringLiteral("package/Tillwise.app"));
        QVERIFY(copyFolder(QDir::cleanPath(bundle), copy));
        QVERIFY(QFile::setPermissions(copy + QStringLiteral("/Contents/MacOS/Tillwise"),
                                      QFile::permissions(QStringLiteral(TILLWISE_EXECUTABLE))));
        m_executable = copy + QStringLiteral("/Contents/MacOS/Tillwise");
        m_x = std::make_unique<PrivateXServer>();
        QVERIFY2(m_x->start(), "the private X server did not start");
    }

    void cleanupTestCase() { m_x.reset(); }

    void quittingAfterABeepEndsTheProgramCleanlyEveryTime_data()
    {
        QTest::addColumn<bool>("withSoundServer");
        QTest::addRow("without a sound device") << false;
        QTest::addRow("with a sound server") << true;
    }

    // The beep loads a sound into the media cache; quitting must
    // release it while Qt Multimedia still exists. It crashed or hung about
    // half the time, so one clean run proves little.
    void quittingAfterABeepEndsTheProgramCleanlyEveryTime()
    {
        QFETCH(bool, withSoundServer);
        QTemporaryDir soundFolder;
        PrivateSoundServer soundServer(soundFolder.path());
        if (withSoundServer) {
            if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
                TILLWISE_SKIP_OR_FAIL_UNDER_CI("needs pulseaudio (Debian package pulseaudio) for a private sound server");
            QVERIFY2(soundServer.start(), qPrintable(soundServer.lastLog()));
        }
        for (int run = 1; run <= kRepeatedRuns; ++run) {
            const QByteArray which = "run " + QByteArray::number(run) + ": ";
            QProcess program;
            QVERIFY2(startProgram(program, withSoundServer ? soundServer.address() : QString()),
                     qPrintable(program.errorString()));
            const unsigned long welcome = waitForWindow(QStringLiteral("Welcome"));
            QVERIFY2(welcome != 0, which + "the welcome window never showed; " + describe(program));
            pressKey(welcome, QStringLiteral("Return"));
            const unsigned long selection = waitForWindow(QStringLiteral("Exercise Selection"));
            QVERIFY2(selection != 0, which + "Return did not lead on; " + describe(program));
            pressKey(selection, QStringLiteral("ctrl+q"));
            QVERIFY2(endsByItself(program), which + "the program hung after Ctrl+Q; " + describe(program));
            QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                     which + describe(program));
        }
    }

    // Windows of the main flow have no close box, so a close request from
    // the window manager (Alt+F4, a taskbar's Close) must not leave the pupil
    // with no window at all; the help window has one and closes.
    void aWindowManagerCloseIsRefusedByWindowsWithoutACloseBox()
    {
        QProcess program;
        QVERIFY2(startProgram(program, QString()), qPrintable(program.errorString()));
        const QByteArray display = m_x->display().toLatin1();

        const unsigned long welcome = waitForWindow(QStringLiteral("Welcome"));
        QVERIFY2(welcome != 0, describe(program));
        QVERIFY(sendWindowManagerClose(display.constData(), welcome));
        // The request arrives before the key: the welcome window must still
        // be there to answer Return.
        pressKey(welcome, QStringLiteral("Return"));
        const unsigned long selection = waitForWindow(QStringLiteral("Exercise Selection"));
        QVERIFY2(selection != 0, "the welcome window did not survive the close request; " + describe(program));

        QVERIFY(sendWindowManagerClose(display.constData(), selection));
        pressKey(selection, QStringLiteral("F1"));
        const unsigned long help = waitForWindow(QStringLiteral("Help"));
        QVERIFY2(help != 0, "the selection window did not survive the close request; " + describe(program));
        QCOMPARE(visibleWindow(QStringLiteral("Exercise Selection")), selection);

        QVERIFY(sendWindowManagerClose(display.constData(), help));
        QVERIFY2(waitFor([&] { return visibleWindow(QStringLiteral("Help")) == 0; }),
                 "the help window has a close box and should have closed");
        QCOMPARE(program.state(), QProcess::Running);

        pressKey(selection, QStringLiteral("ctrl+q"));
        QVERIFY2(endsByItself(program), "the program hung after Ctrl+Q; " + describe(program));
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, describe(program));
    }
};

QTEST_GUILESS_MAIN(ProgramRunTest)
#include "tst_programrun.moc"
