#include "platform/audioservice.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

void waitUntilFinished(Sound *sound, int marginMs)
{
    if (sound == nullptr)
        return;
    // Without an audio device a sound effect reports "playing" for ever, so
    // the wait is bounded by the recording's own length.
    const int limitMs = qMax(0, sound->lengthMs()) + marginMs;
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!sound->isPlaying() || elapsed.elapsed() >= limitMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    sound->stop();
}
