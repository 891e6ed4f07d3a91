/*
 * Finds the format and data chunks of a RIFF WAVE buffer, checks the format against fixed ranges
 * and keeps whole frames of integer PCM samples; lengthMs derives the duration from them.
 */
#include "services/wavinfo.h"

#include <QtEndian>

namespace {

struct Chunks
{
    const uchar *format = nullptr; // the first 16 bytes of the format chunk
    qsizetype dataOffset = -1;
    qsizetype dataSize = 0; // what the file holds of it
};

Chunks findChunks(const QByteArray &bytes)
{
    Chunks found;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return found;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    qint64 offset = 12;
    while (offset + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        const quint32 size = qFromLittleEndian<quint32>(data + offset + 4);
        const qint64 body = offset + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= bytes.size())
            found.format = data + body;
        if (id == "data") {
            found.dataOffset = body;
            // A data chunk that claims more than the buffer holds is cut to what is there: a
            // claimed 1000 bytes with 600 left gives 600.
            found.dataSize = qMin<qint64>(size, bytes.size() - body);
            return found;
        }
        // Odd-sized bodies are followed by a pad byte: a 5-byte chunk at offset 12 puts the next
        // header at 12 + 8 + 5 + 1 = 26.
        offset = body + size + (size & 1);
    }
    return found;
}

} // namespace

int WavPcm::lengthMs() const
{
    const qint64 frameBytes = qint64(channels) * (bitsPerSample / 8);
    if (sampleRate <= 0 || frameBytes <= 0)
        return 0;
    // Whole frames first, then milliseconds: 44100 bytes of 16-bit stereo are 11025 frames, which
    // at 22050 Hz give 500 ms.
    return int(samples.size() / frameBytes * 1000 / sampleRate);
}

std::optional<WavPcm> readWavPcm(const QByteArray &bytes)
{
    const Chunks chunks = findChunks(bytes);
    if (chunks.format == nullptr || chunks.dataOffset < 0)
        return std::nullopt;
    constexpr quint16 kIntegerPcm = 1;
    if (qFromLittleEndian<quint16>(chunks.format) != kIntegerPcm)
        return std::nullopt;
    WavPcm pcm;
    pcm.channels = qFromLittleEndian<quint16>(chunks.format + 2);
    pcm.sampleRate = int(qFromLittleEndian<quint32>(chunks.format + 4));
    pcm.bitsPerSample = qFromLittleEndian<quint16>(chunks.format + 14);
    const bool known = pcm.bitsPerSample == 8 || pcm.bitsPerSample == 16 || pcm.bitsPerSample == 32;
    if (!known || pcm.channels < 1 || pcm.channels > 8 || pcm.sampleRate < 1000 || pcm.sampleRate > 384000)
        return std::nullopt;
    const qsizetype frameBytes = qsizetype(pcm.channels) * (pcm.bitsPerSample / 8);
    // A trailing part frame is dropped: 10 bytes of 16-bit stereo (4-byte frames) keep 8.
    pcm.samples = bytes.mid(chunks.dataOffset, chunks.dataSize - chunks.dataSize % frameBytes);
    return pcm;
}
