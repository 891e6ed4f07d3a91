/*
 * Walks the RIFF chunks after the 12-byte header, keeping the byte rate from the fmt chunk and
 * dividing the data chunk's size by it.
 */
#include "platform/wavinfo.h"

#include <QtEndian>

int wavLengthMs(const QByteArray &bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return -1;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    quint32 byteRate = 0;
    qint64 offset = 12;
    while (offset + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        const quint32 size = qFromLittleEndian<quint32>(data + offset + 4);
        const qint64 body = offset + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= bytes.size())
            byteRate = qFromLittleEndian<quint32>(data + body + 8);
        if (id == "data") {
            if (byteRate == 0)
                return -1;
            // A truncated file counts only the data bytes present: 88200 bytes at a byte rate of
            // 44100 give 2000 ms.
            const qint64 available = qMin<qint64>(size, bytes.size() - body);
            return int(available * 1000 / byteRate);
        }
        // Chunks are padded to an even length, so an odd size skips one extra byte.
        offset = body + size + (size & 1);
    }
    return -1;
}
