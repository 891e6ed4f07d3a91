#include "sound/pcmplayer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <pulse/simple.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// How much the server holds ahead of what is heard. Writing waits for room,
// so this also bounds how long a stopped playing goes on being heard, and
// how long the worker takes to notice that it was stopped.
constexpr int kServerBufferMs = 200;
// Samples are handed over in pieces this long, and a stop is noticed between two.
constexpr int kPieceMs = 20;
// Silence played after the samples, and counted as part of them. The server
// plays a drained stream out exactly, so without it whatever a caller starts
// on finished() ran on from the sound without a break: measured, a drill's
// card sound and the question spoken after it were heard as one.
constexpr int kTrailingSilenceMs = 100;
// Sounds and speech overlap, and a stopped playing still takes a moment to
// end on its thread; more than this at once means a server that hangs.
constexpr int kMostPlayingsAtOnce = 8;

pa_sample_format_t pulseSampleFormat(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return PA_SAMPLE_U8;
    case QAudioFormat::Int16:
        return PA_SAMPLE_S16NE;
    case QAudioFormat::Int32:
        return PA_SAMPLE_S32NE;
    case QAudioFormat::Float:
        return PA_SAMPLE_FLOAT32NE;
    case QAudioFormat::Unknown:
    case QAudioFormat::NSampleFormats:
        break;
    }
    return PA_SAMPLE_INVALID;
}

// The threads the playings run on. They belong to the application, which
// waits for them as it ends, while the code they run is still loaded (the
// devices library is never unloaded).
QThreadPool *playingThreads()
{
    static QPointer<QThreadPool> pool;
    if (pool.isNull()) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(kMostPlayingsAtOnce);
    }
    return pool;
}

} // namespace

struct PcmPlayer::Playing
{
    pa_sample_spec sampleFormat{};
    QByteArray samples; // whole frames only
    quint64 number = 0;
    std::atomic<bool> stopped{false};
    std::mutex mutex;
    // The player waiting for the end, or none once it stopped waiting; the
    // player clears it under the lock before it goes.
    PcmPlayer *player = nullptr;
};

namespace {

// On a worker thread: one connection, one stream, for this playing alone.
void playOnServer(PcmPlayer::Playing &playing)
{
    pa_buffer_attr buffer;
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(kServerBufferMs) * PA_USEC_PER_MSEC, &playing.sampleFormat));
    buffer.prebuf = uint32_t(-1);
    buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(-1);
    int error = 0;
    // The server named by the environment or the desktop; the sink likewise.
    pa_simple *stream = pa_simple_new(nullptr, "Tillwise", PA_STREAM_PLAYBACK, nullptr, "Sound", &playing.sampleFormat,
                                      nullptr, &buffer, &error);
    if (stream == nullptr)
        return; // no server: nothing to play to
    const size_t frame = pa_frame_size(&playing.sampleFormat);
    const size_t piece = std::max(frame, pa_usec_to_bytes(pa_usec_t(kPieceMs) * PA_USEC_PER_MSEC, &playing.sampleFormat));
    const char *next = playing.samples.constData();
    size_t left = size_t(playing.samples.size());
    bool connected = true;
    while (connected && left > 0 && !playing.stopped) {
        const size_t length = std::min(piece, left);
        connected = pa_simple_write(stream, next, length, &error) == 0;
        next += length;
        left -= length;
    }
    // Draining also starts a stream shorter than the server's buffer, which
    // would otherwise wait for the buffer to fill. A stopped playing is
    // thrown away instead of being heard to its end.
    if (connected && !playing.stopped)
        pa_simple_drain(stream, &error);
    else if (connected)
        pa_simple_flush(stream, &error);
    pa_simple_free(stream);
}

} // namespace

PcmPlayer::PcmPlayer(QObject *parent)
    : QObject(parent)
{
}

PcmPlayer::~PcmPlayer()
{
    abandonPlaying();
}

void PcmPlayer::play(const QAudioFormat &format, const QByteArray &samples)
{
    stop();
    m_playing = true;
    const quint64 number = ++m_playings;
    auto playing = std::make_shared<Playing>();
    playing->sampleFormat.format = pulseSampleFormat(format.sampleFormat());
    playing->sampleFormat.rate = uint32_t(qMax(0, format.sampleRate()));
    playing->sampleFormat.channels = uint8_t(qBound(0, format.channelCount(), int(PA_CHANNELS_MAX)));
    const qsizetype frame = format.bytesPerFrame();
    if (format.channelCount() > int(PA_CHANNELS_MAX) || pa_sample_spec_valid(&playing->sampleFormat) == 0 || frame <= 0
        || samples.size() < frame) {
        // Not from inside play(): a caller may play the next thing on finished().
        QTimer::singleShot(0, this, [this, number] { onPlayed(number); });
        return;
    }
    playing->samples = samples.left(samples.size() - samples.size() % frame);
    // Unsigned 8-bit silence is the middle value, not zero.
    const char quiet = format.sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
    playing->samples.append(QByteArray(format.bytesForDuration(kTrailingSilenceMs * 1000), quiet));
    playing->number = number;
    playing->player = this;
    m_current = playing;
    playingThreads()->start([playing] {
        playOnServer(*playing);
        const std::lock_guard lock(playing->mutex);
        if (PcmPlayer *player = playing->player) {
            const quint64 ended = playing->number;
            QMetaObject::invokeMethod(player, [player, ended] { player->onPlayed(ended); }, Qt::QueuedConnection);
        }
    });
}

void PcmPlayer::stop()
{
    m_playing = false;
    abandonPlaying();
}

void PcmPlayer::onPlayed(quint64 playing)
{
    if (playing == m_playings)
        finish();
}

void PcmPlayer::finish()
{
    if (!m_playing)
        return;
    stop();
    emit finished();
}

void PcmPlayer::abandonPlaying()
{
    const std::shared_ptr<Playing> playing = std::move(m_current);
    if (!playing)
        return;
    const std::lock_guard lock(playing->mutex);
    playing->player = nullptr;
    playing->stopped = true;
}
