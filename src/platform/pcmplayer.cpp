#include "platform/pcmplayer.h"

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
    if (m_sink != nullptr)
        m_sink->disconnect(this);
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

    m_sink = new QAudioSink(device, format, this);
    m_sink->setBufferSize(padded.size());
    auto *source = new QBuffer(m_sink);
    source->setData(padded);
    source->open(QIODevice::ReadOnly);
    connect(m_sink, &QAudioSink::stateChanged, this, &PcmPlayer::onStateChanged);
    m_sink->start(source);
    if (m_sink->error() == QAudio::OpenError || m_sink->error() == QAudio::FatalError)
        finishSoon();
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
        if (m_sink->error() != QAudio::NoError)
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
    m_sink->deleteLater(); // it may be the sender of the signal being handled
    m_sink = nullptr;
}
