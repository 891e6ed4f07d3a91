#pragma once

#include "services/audioservice.h"

// Sounds read from 8-, 16- or 32-bit integer PCM WAVE files and played from
// memory by a PcmPlayer; QSoundEffect lost short sounds on Qt 6.4 (see
// PcmPlayer).
class QtAudioService final : public AudioService
{
public:
    std::shared_ptr<Sound> load(const QString &path) override;
};
