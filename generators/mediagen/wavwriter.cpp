/*
 * Builds a 44-byte RIFF/WAVE header for 16-bit mono PCM, then the samples, all little-endian, and
 * saves the bytes through QSaveFile.
 */
#include "mediagen/wavwriter.h"

#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

void appendLE32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLE16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

QByteArray WavWriter::encode(std::span<const float> samples, int sampleRate)
{
    constexpr int bytesPerSample = BitsPerSample / 8;
    // Two bytes a sample: 44,100 samples, one second, make 88,200 data bytes.
    const auto dataSize = quint32(samples.size() * bytesPerSample);

    QByteArray out;
    out.reserve(HeaderSize + int(dataSize));
    out.append("RIFF", 4);
    // The RIFF size counts what follows this field: "WAVE" (4), the fmt chunk (24) and the data
    // header (8) make 36, plus the data.
    appendLE32(out, 36 + dataSize);
    out.append("WAVE", 4);

    out.append("fmt ", 4);
    appendLE32(out, 16);
    appendLE16(out, 1); // integer PCM
    appendLE16(out, Channels);
    appendLE32(out, quint32(sampleRate));
    appendLE32(out, quint32(sampleRate * Channels * bytesPerSample));
    appendLE16(out, Channels * bytesPerSample);
    appendLE16(out, BitsPerSample);

    out.append("data", 4);
    appendLE32(out, dataSize);
    for (float sample : samples) {
        const float clamped = std::clamp(sample, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends at ±32767; 0.5 gives 16383.5, which lround takes to
        // 16384. The signed value goes out as its two's-complement bits.
        appendLE16(out, quint16(qint16(std::lround(clamped * 32767.0f))));
    }
    return out;
}

bool WavWriter::write(const QString &path, std::span<const float> samples, int sampleRate,
                      QString *errorMessage)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *errorMessage = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = encode(samples, sampleRate);
    // A short write skips commit, so the temporary file is discarded and any earlier file at path
    // stays.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *errorMessage = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
