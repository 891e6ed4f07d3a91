#include "sound/pcmplayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace {
// Silence after the samples, so even the shortest sound fills more than the
// buffer the device grants and starts playing.
constexpr int kTrailingSilenceMs = 100;
// Once everything is with the device, it plays its buffer out: the samples
// count as playing for that long, and this much more.
constexpr int kTailMarginMs = 50;
} // namespace

PcmPlayer::PcmPlayer(QObject *parent)
    : QObject(parent)
{
    m_tail.setSingleShot(true);
    connect(&m_tail, &QTimer::timeout, this, &PcmPlayer::finish);
}

PcmPlayer::~PcmPlayer()
{
    releaseSink();
}

void PcmPlayer::play(const QAudioFormat &format, const QByteArray &samples)
{
    stop();
    m_playing = true;
    const quint64 playing = ++m_playings;
    // Not from inside play(): a caller may play the next thing on finished().
    const auto finishSoon = [this, playing] {
        QTimer::singleShot(0, this, [this, playing] {
            if (playing == m_playings)
                finish();
        });
    };
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !format.isValid() || samples.isEmpty()) {
        finishSoon();
        return;
    }
    // Unsigned 8-bit silence is the middle value, not zero.
    const char quiet = format.sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
    QByteArray padded = samples;
    padded.append(QByteArray(format.bytesForDuration(kTrailingSilenceMs * 1000), quiet));

    // Not a child of the player: see releaseSink().
    m_sink = new QAudioSink(device, format);
    m_sink->setBufferSize(padded.size());
    auto *source = new QBuffer(m_sink);
    source->setData(padded);
    source->open(QIODevice::ReadOnly);
    connect(m_sink, &QAudioSink::stateChanged, this, &PcmPlayer::onStateChanged);
    // A sink that cannot open (the sound server has gone away: headphones
    // unplugged, the desktop's server restarted) reports that it stopped from
    // inside start(). Finishing there would release the sink under this very
    // call, so that report is only noted here and the playing ends from the
    // event loop, like any other that cannot be played.
    m_starting = true;
    m_sink->start(source);
    m_starting = false;
    if (m_sink->state() == QAudio::StoppedState || m_sink->error() != QAudio::NoError) {
        releaseSink();
        finishSoon();
    }
}

void PcmPlayer::stop()
{
    m_tail.stop();
    m_playing = false;
    releaseSink();
}

void PcmPlayer::onStateChanged()
{
    switch (m_sink->state()) {
    case QAudio::IdleState: {
        // The sink also runs dry for a moment now and then while it still
        // has samples to hand over; only the end counts.
        const auto *source = m_sink->findChild<QBuffer *>();
        if (source != nullptr && source->atEnd() && !m_tail.isActive()) {
            const qint64 bufferedUs = m_sink->format().durationForBytes(int(m_sink->bufferSize()));
            m_tail.start(int(bufferedUs / 1000) + kTailMarginMs);
        }
        break;
    }
    case QAudio::StoppedState:
        // The server went away while playing, or the sink could not start
        // (then play() itself ends the playing).
        if (m_sink->error() != QAudio::NoError && !m_starting)
            finish();
        break;
    case QAudio::ActiveState:
    case QAudio::SuspendedState:
        break;
    }
}

void PcmPlayer::finish()
{
    if (!m_playing)
        return;
    stop();
    emit finished();
}

void PcmPlayer::releaseSink()
{
    if (m_sink == nullptr)
        return;
    m_sink->disconnect(this);
    m_sink->stop();
    // Deleting a Qt 6.4 PulseAudio sink runs the event loop inside its
    // destructor. Deleted at once (here, or as a child of the player) it
    // would run anything at all in the middle of the caller, even while a
    // cache of sounds is being cleared: measured, a sink deleted that way
    // was deleted a second time when the player that owned it went in the
    // inner loop, and the program crashed at start-up. So a sink belongs to
    // no one and goes from the event loop, where running events is normal.
    // It may also be the sender of the signal being handled.
    m_sink->deleteLater();
    m_sink = nullptr;
}
