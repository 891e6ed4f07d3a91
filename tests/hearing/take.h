#pragma once

#include "loudness.h"

#include <QList>
#include <QProcess>
#include <QString>

// Records a sound server's monitor (the server named by PULSE_SERVER, or the
// desktop's) while it exists, so a test can hear what the program played.
class Take
{
public:
    // The monitor of the null sink the private servers play into, unless the
    // environment names another.
    explicit Take(const QString &monitor = QString());
    ~Take();
    Take(const Take &) = delete;
    Take &operator=(const Take &) = delete;

    bool started() const { return m_started; }

    // Stops recording (after the tail of the last sound) and returns the loud
    // stretches heard; later calls return the same.
    QList<LoudStretch> finish();
    // The same take after finish(), with loud windows less than `bridgeMs`
    // apart joined: for sounds that follow each other more closely than
    // finish() tells apart.
    QList<LoudStretch> stretches(int bridgeMs) const;

private:
    QProcess m_recorder;
    MonoPcm m_pcm;
    bool m_started = false;
};

// The loud stretches of a 16-bit PCM WAVE file.
QList<LoudStretch> loudStretchesOfFile(const QString &path);
// "120-300 450-900", or "silence".
QString describe(const QList<LoudStretch> &stretches);
// Within a quarter, and never further off than the analysis can tell apart
// for the shortest sound.
bool aboutAsLong(int heardMs, int expectedMs);
