#include "platform/flitevoice.h"

#include <QAudioFormat>

#include <flite/flite.h>

extern "C" cst_voice *register_cmu_us_slt(const char *voxdir);

namespace {

// Registered once and kept for the life of the process. The slt voice is
// clearer for children than the older diphone voices, and renders a prompt in
// well under a tenth of a second.
cst_voice *voice()
{
    static cst_voice *const registered = [] {
        flite_init();
        return register_cmu_us_slt(nullptr);
    }();
    return registered;
}

// How much longer than the text's own length playing may take before the
// voice gives up on a device that never reports the end.
constexpr int kGuardMarginMs = 2000;

} // namespace

FliteVoice::FliteVoice(QObject *parent)
    : QObject(parent)
{
    m_guard.setSingleShot(true);
    connect(&m_guard, &QTimer::timeout, this, [this] {
        m_player.stop();
        finish();
    });
    connect(&m_player, &PcmPlayer::finished, this, &FliteVoice::finish);
}

bool FliteVoice::isUsable() const
{
    return voice() != nullptr;
}

void FliteVoice::say(const QString &text)
{
    if (m_speaking)
        return;
    m_speaking = true;
    cst_wave *wave = isUsable() ? flite_text_to_wave(text.toUtf8().constData(), voice()) : nullptr;
    QAudioFormat format;
    QByteArray samples;
    if (wave != nullptr && wave->num_samples > 0 && wave->sample_rate > 0 && wave->num_channels > 0) {
        format.setSampleRate(wave->sample_rate);
        format.setChannelCount(wave->num_channels);
        format.setSampleFormat(QAudioFormat::Int16);
        samples = QByteArray(reinterpret_cast<const char *>(wave->samples),
                             qsizetype(wave->num_samples) * wave->num_channels * qsizetype(sizeof(short)));
        m_guard.start(int(qint64(wave->num_samples) * 1000 / wave->sample_rate) + kGuardMarginMs);
    }
    if (wave != nullptr)
        delete_wave(wave);
    // Nothing to play finishes at once (from the event loop).
    m_player.play(format, samples);
}

void FliteVoice::finish()
{
    if (!m_speaking)
        return;
    m_speaking = false;
    m_guard.stop();
    emit finished();
}
