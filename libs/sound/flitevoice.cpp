#include "sound/flitevoice.h"

#include <QAudioFormat>
#include <QLibrary>

#include <flite/flite.h>

namespace {

// The synthesiser and its voice, loaded when the first text is spoken rather
// than with the program: loading them costs several milliseconds of start-up,
// and a machine without them still runs the program, silently. The slt voice
// is clearer for children than the older diphone voices and renders a prompt
// in well under a tenth of a second.
struct Flite
{
    decltype(&flite_text_to_wave) textToWave = nullptr;
    decltype(&delete_wave) deleteWave = nullptr;
    cst_voice *voice = nullptr;
};

const Flite &flite()
{
    static const Flite loaded = [] {
        Flite f;
        QLibrary engine(QStringLiteral("flite"), 1);
        QLibrary voice(QStringLiteral("flite_cmu_us_slt"), 1);
        const auto init = reinterpret_cast<decltype(&flite_init)>(engine.resolve("flite_init"));
        const auto registerVoice = reinterpret_cast<cst_voice *(*)(const char *)>(voice.resolve("register_cmu_us_slt"));
        f.textToWave = reinterpret_cast<decltype(&flite_text_to_wave)>(engine.resolve("flite_text_to_wave"));
        f.deleteWave = reinterpret_cast<decltype(&delete_wave)>(engine.resolve("delete_wave"));
        if (init == nullptr || registerVoice == nullptr || f.textToWave == nullptr || f.deleteWave == nullptr)
            return Flite{};
        // Kept loaded and registered for the life of the process.
        init();
        f.voice = registerVoice(nullptr);
        return f.voice != nullptr ? f : Flite{};
    }();
    return loaded;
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

void FliteVoice::say(const QString &text)
{
    if (m_speaking)
        return;
    m_speaking = true;
    const Flite &f = flite();
    cst_wave *wave = f.voice != nullptr ? f.textToWave(text.toUtf8().constData(), f.voice) : nullptr;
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
        f.deleteWave(wave);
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
