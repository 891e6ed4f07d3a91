#pragma once

#include "report/wordscrambler.h"

#include <QByteArray>
#include <QString>

// A score report as Tillwise puts it on the wire, written out here and not
// taken from the code under test: a header of two big-endian signed 32-bit
// numbers, the datagram's total length (header included) and the command,
// 510 for a score report; then the report text, UTF-8, word-scrambled.
inline QByteArray datagramOf(const QByteArray &payload, qint32 command = 510, qint64 declaredLength = -1)
{
    const auto total = quint32(declaredLength >= 0 ? declaredLength : payload.size() + 8);
    QByteArray bytes;
    for (const quint32 value : {total, quint32(command)}) {
        bytes.append(char(value >> 24));
        bytes.append(char(value >> 16));
        bytes.append(char(value >> 8));
        bytes.append(char(value));
    }
    return bytes + payload;
}

inline QByteArray reportDatagram(const QString &plain)
{
    return datagramOf(mEncodeWordReverse(plain).toUtf8());
}
