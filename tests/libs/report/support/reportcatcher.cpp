/*
 * Joins the multicast group that groupAddressFor derives from the program ID, on the report port,
 * through a RawGroupReceiver. reports() drains that receiver and turns each datagram into one line
 * of text, either the unscrambled report or a MALFORMED line.
 */
#include "reportcatcher.h"

#include "report/reportwire.h"
#include "report/wordscrambler.h"

#include <QtEndian>

ReportCatcher::ReportCatcher(const QString &programId)
    : m_groupAddress(groupAddressFor(programId))
    , m_receiver(std::make_unique<RawGroupReceiver>(m_groupAddress, quint16(kTallyportPort)))
{
}

QStringList ReportCatcher::reports(int quietMs)
{
    QStringList result;
    for (const RawGroupReceiver::Datagram &datagram : m_receiver->drain(quietMs)) {
        const QByteArray &bytes = datagram.bytes;
        // A datagram is well formed only if its 8-byte header declares exactly its own size, so it
        // holds one message, its command is the score report, and it came from the report port.
        const bool wellFormed = bytes.size() >= 8 && qFromBigEndian<qint32>(bytes.constData()) == bytes.size()
                                && qFromBigEndian<qint32>(bytes.constData() + 4) == kScoreReportCommand
                                && datagram.sourcePort == kTallyportPort;
        if (wellFormed)
            result.append(mDecodeWordReverse(QString::fromUtf8(bytes.mid(8))));
        else
            result.append(QStringLiteral("MALFORMED from port %1: %2")
                              .arg(datagram.sourcePort)
                              .arg(QString::fromLatin1(bytes.toHex(' '))));
    }
    return result;
}
