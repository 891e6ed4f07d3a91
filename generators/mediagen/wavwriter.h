#pragma once

#include <QByteArray>
#include <QString>

#include <span>

// Writes 16-bit PCM mono RIFF/WAVE data, the one format every sound back end
// of the program (and of any media player a teacher might try) plays.
class WavWriter
{
public:
    static constexpr int BitsPerSample = 16;
    static constexpr int Channels = 1;
    static constexpr int HeaderSize = 44;

    // Samples are nominally in [-1, 1]; values outside are clamped, because a
    // wrapped 16-bit value would be a loud click.
    static QByteArray encode(std::span<const float> samples, int sampleRate);

    // Replaces the file in one step, so an interrupted build never leaves a
    // truncated sound that the program would later refuse or play as noise.
    static bool write(const QString &path, std::span<const float> samples, int sampleRate,
                      QString *errorMessage);
};
