#pragma once

#include <QByteArray>
#include <QList>

#include <vector>

// Judging a recording of the sound server's monitor by ear, so to speak: the
// monitor does not keep wall-clock time (idle stretches can be dropped), so a
// take is judged by its loud stretches, never by timestamps.

struct LoudStretch
{
    int startMs = 0;
    int endMs = 0;
    int lengthMs() const { return endMs - startMs; }
};

struct MonoPcm
{
    int rate = 0;
    std::vector<float> samples; // in [-1, 1]
};

// Signed 16-bit little-endian mono samples, as parec writes them.
MonoPcm pcmFromRaw(const QByteArray &s16le, int rate);
// The samples of a 16-bit PCM WAVE file, channels mixed to mono; empty when
// the bytes are not such a file.
MonoPcm pcmFromWav(const QByteArray &wav);

// Windows of `windowMs` whose RMS exceeds `threshold` (full scale 1.0) are
// loud; loud windows separated by less than `bridgeMs` of quiet belong to one
// stretch, so the short gap between two notes does not split a sound.
QList<LoudStretch> loudStretches(const MonoPcm &pcm, double threshold = 0.01, int windowMs = 10, int bridgeMs = 120);

int totalLoudMs(const QList<LoudStretch> &stretches);
// From the start of the first stretch to the end of the last.
int loudSpanMs(const QList<LoudStretch> &stretches);
