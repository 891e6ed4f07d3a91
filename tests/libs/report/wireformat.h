#pragma once

#include "report/reportdatagram.h"
#include "report/wordscrambler.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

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

// The report a receiving board reads from such a datagram; the test or
// benchmark ends at once, naming the refusal, if the text it spelled out
// does not read.
inline ScoreReport readReport(const QString &plain)
{
    const DatagramVerdict verdict = ReportDatagram::read(reportDatagram(plain));
    if (!verdict.report)
        qFatal("a report spelled out by the test does not read: %s (%s)", qPrintable(plain),
               qPrintable(ReportDatagram::describe(verdict.refusal)));
    return *verdict.report;
}

// A pupil's round as Tillwise 2.2 writes it, read as above.
inline ScoreReport roundReport(const QString &name, int score, const QString &practice = QStringLiteral("adding coins"),
                               const QString &stamp = QStringLiteral("14 Dec 2026  09:00:00"))
{
    return readReport(name + QStringLiteral(",Tillwise 2.2,You scored ") + QString::number(score)
                      + QStringLiteral(" out of 10 while practicing ") + practice + QStringLiteral("., ") + stamp);
}
