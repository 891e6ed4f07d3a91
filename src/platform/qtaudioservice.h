/*
 * Qt audio service whose load turns a WAVE file path into a playable sound.
 */
#pragma once

#include "platform/audioservice.h"

class QtAudioService final : public AudioService
{
public:
    std::shared_ptr<Sound> load(const QString &path) override;
};
