#pragma once

#include <QAudioFormat>
#include <QObject>

#include <memory>

// Plays samples held in memory on a connection of its own to the sound
// server, made afresh for every playing, and knows when they have been heard.
//
// Qt 6.4's PulseAudio backend keeps one connection for the whole process.
// When the server goes away it tries once more three seconds later, and if no
// server answers then it never tries again: every sink opened after that
// fails at once. Measured with a server back one second later, every sound
// was heard again; back ten seconds or a minute later, nothing was heard for
// the rest of the session, spoken texts included. A desktop that restarts its
// sound server, a session switched away for a while or a Bluetooth speaker
// that takes its time all leave that gap. So a playing here goes through
// PulseAudio's simple API (which PipeWire's pulse server also speaks) on a
// worker thread: it connects, writes the samples, waits until the server has
// played them out and disconnects, so a server that came back at any time is
// found by the next sound, and a missing one ends the playing at once. The
// worker thread keeps the interface free of the connection's waits.
//
// The sinks Qt makes had two more faults this avoids: a stream started only
// once its buffer was full, so sounds shorter than the buffer were never
// heard, and stopping a sink threw away what the device had not played, which
// clipped the end of every sound. Here the end of the samples is drained, so
// a stream of any length is started and heard to its end before finished().
class PcmPlayer final : public QObject
{
    Q_OBJECT
public:
    explicit PcmPlayer(QObject *parent = nullptr);
    ~PcmPlayer() override;

    // Plays the samples from the start, cutting off anything this player was
    // playing. Returns at once. Without a sound server nothing plays and
    // finished() follows.
    void play(const QAudioFormat &format, const QByteArray &samples);
    // Stops at once; finished() is not emitted.
    void stop();
    bool isPlaying() const { return m_playing; }

    // One playing, shared between this player and the worker thread that plays it.
    struct Playing;

signals:
    // The samples have been played, or could not be.
    void finished();

private:
    void onPlayed(quint64 playing);
    void finish();
    void abandonPlaying();

    std::shared_ptr<Playing> m_current;
    quint64 m_playings = 0; // counts play() calls, so a late finish cannot end a later playing
    bool m_playing = false;
};
