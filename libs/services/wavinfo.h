#pragma once

#include <QByteArray>

#include <optional>

// The samples of an integer PCM recording, as they are stored.
struct WavPcm
{
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0; // 8, 16 or 32
    QByteArray samples;    // whole frames only

    int lengthMs() const;
};

// Nothing when the bytes are not a WAVE file of 8-, 16- or 32-bit integer PCM
// with a format and a data chunk. A data chunk cut short yields the frames
// that are there.
std::optional<WavPcm> readWavPcm(const QByteArray &bytes);
