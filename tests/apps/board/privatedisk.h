#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Small disks of a test's own: mounted only inside a private mount
// namespace (tests/run_in_mountns.sh says so through the environment), where
// no other process sees them and they vanish with the test.
namespace PrivateDisk {

inline bool mayMount()
{
    return qEnvironmentVariable("TILLWISE_PRIVATE_MOUNTS") == QLatin1String("1");
}

// Runs mount, umount and the like; false, with what it said, when it fails.
inline bool run(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))),
                 tool.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Writes a file "filler" into the folder until its disk has no room left.
inline void fill(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray chunk(64 * 1024, 'x');
    while (filler.write(chunk) > 0) {
    }
    // The last few bytes too, so that not even a page fits.
    const QByteArray byte(512, 'x');
    while (filler.write(byte) > 0) {
    }
}

} // namespace PrivateDisk
