#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The resident memory of a process in kB, as the kernel counts it (VmRSS in
// /proc/<pid>/status); -1 when it cannot be read. Without a process ID, this
// process's own.
inline qint64 residentKb(qint64 pid = -1)
{
    QFile status(pid < 0 ? QStringLiteral("/proc/self/status") : QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}
