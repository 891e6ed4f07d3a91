#pragma once

#include <QAudioFormat>
#include <QObject>
#include <QTimer>

class QAudioSink;

// Plays samples held in memory through an audio sink of their own, and knows
// when the device has played them.
//
// Two Qt 6.4 PulseAudio behaviours shape it. A stream starts only once its
// buffer is full, so samples shorter than the buffer never start, and
// stopping a sink throws away whatever the device has not played yet;
// QSoundEffect stops its sink the moment the last samples are handed over, so
// the button beep was lost entirely and the end of every other sound was
// clipped. Here the samples, followed by a little silence, go into a buffer
// of their own size, and the sink lives on until the device has played that
// buffer out. A sink started again after it had run dry also stayed silent
// for good, so every playing gets a fresh sink, and the one before is
// deleted from the event loop (see releaseSink()).
class PcmPlayer final : public QObject
{
    Q_OBJECT
public:
    explicit PcmPlayer(QObject *parent = nullptr);
    ~PcmPlayer() override;

    // Plays the samples from the start, cutting off anything this player was
    // playing. Without an audio device nothing plays and finished() follows.
    void play(const QAudioFormat &format, const QByteArray &samples);
    // Stops at once; finished() is not emitted.
    void stop();
    bool isPlaying() const { return m_playing; }

signals:
    // The samples have been played, or could not be.
    void finished();

private:
    void onStateChanged();
    void finish();
    void releaseSink();

    QAudioSink *m_sink = nullptr;
    QTimer m_tail;
    quint64 m_playings = 0; // counts play() calls, so a late finish cannot end a later playing
    bool m_playing = false;
    bool m_starting = false; // inside QAudioSink::start(), which may report a failure at once
};
