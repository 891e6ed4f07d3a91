#include "sound/qtaudioservice.h"

#include "files/regularfile.h"
#include "services/wavinfo.h"
#include "sound/pcmplayer.h"

#include <QAudioFormat>
#include <QFile>

namespace {

// The program's sounds last a second or two; a damaged package (a link to a
// device, a huge file) must not stall the start or exhaust memory.
constexpr qint64 kLongestSoundFileBytes = 16 * 1024 * 1024;

QAudioFormat::SampleFormat sampleFormat(int bitsPerSample)
{
    switch (bitsPerSample) {
    case 8:
        return QAudioFormat::UInt8;
    case 16:
        return QAudioFormat::Int16;
    default:
        return QAudioFormat::Int32;
    }
}

class QtSound final : public Sound
{
public:
    explicit QtSound(WavPcm pcm)
        : m_lengthMs(pcm.lengthMs())
        , m_samples(std::move(pcm.samples))
    {
        m_format.setSampleRate(pcm.sampleRate);
        m_format.setChannelCount(pcm.channels);
        m_format.setSampleFormat(sampleFormat(pcm.bitsPerSample));
    }

    // Playing again starts the sound afresh, like a button pressed twice.
    void play() override { m_player.play(m_format, m_samples); }
    void stop() override { m_player.stop(); }
    bool isPlaying() const override { return m_player.isPlaying(); }
    int lengthMs() const override { return m_lengthMs; }

private:
    QAudioFormat m_format;
    int m_lengthMs;
    QByteArray m_samples;
    PcmPlayer m_player;
};

} // namespace

std::shared_ptr<Sound> QtAudioService::load(const QString &path)
{
    QFile file;
    if (!openRegularFile(file, path))
        return nullptr;
    std::optional<WavPcm> pcm = readWavPcm(file.read(kLongestSoundFileBytes));
    if (!pcm)
        return nullptr;
    return std::make_shared<QtSound>(std::move(*pcm));
}
