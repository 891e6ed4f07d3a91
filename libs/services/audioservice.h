#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;

// A loaded sound. Callers play it without waiting, and the drills ask it
// whether it is still playing so they can wait for the end.
class Sound
{
public:
    virtual ~Sound() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Length of the recording, read from the file, so a wait can be bounded
    // even where the audio device never reports the end.
    virtual int lengthMs() const = 0;
};

class AudioService
{
public:
    virtual ~AudioService() = default;
    // Returns nothing when the file is missing or is not a sound we can play.
    virtual std::shared_ptr<Sound> load(const QString &path) = 0;
};

// How long a wait for the end of this sound may last: its length plus the
// margin, and never more than a few seconds, so a damaged header (a byte rate
// of 1 makes any recording hours long) cannot stall a drill.
int soundWaitLimitMs(const Sound &sound, int marginMs = 300);
inline constexpr int kLongestSoundWaitMs = 3000;

// Plays the sound and returns at once; when it has stopped, or its wait limit
// has passed, stops it and calls `then` from the event loop. Nothing is
// called once `context` is destroyed, so a window may close while its sound
// plays. Without a sound, `then` runs on the next turn of the event loop.
void playThen(const std::shared_ptr<Sound> &sound, QObject *context, std::function<void()> then);
