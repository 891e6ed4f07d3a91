/*
 * Loads sound files for playback through Qt's sound effects. load reads the whole file once to
 * measure its playing time from the WAVE header, and each QtSound pairs that length with an effect
 * that plays from the same path.
 */
#include "platform/qtaudioservice.h"

#include "platform/wavinfo.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace {

class QtSound final : public Sound
{
public:
    QtSound(const QString &path, int lengthMs)
        : m_lengthMs(lengthMs)
    {
        m_effect.setSource(QUrl::fromLocalFile(path));
    }
    void play() override { m_effect.play(); }
    void stop() override { m_effect.stop(); }
    bool isPlaying() const override { return m_effect.isPlaying(); }
    int lengthMs() const override { return m_lengthMs; }

private:
    QSoundEffect m_effect;
    int m_lengthMs;
};

} // namespace

std::shared_ptr<Sound> QtAudioService::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // A file that cannot be opened, or whose header yields -1, gives nullptr, so callers must
    // check before playing; the length is what waitUntilFinished bounds its wait by.
    const int lengthMs = wavLengthMs(file.readAll());
    if (lengthMs < 0)
        return nullptr;
    return std::make_shared<QtSound>(path, lengthMs);
}
