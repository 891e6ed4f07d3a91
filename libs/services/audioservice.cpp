#include "services/audioservice.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {
// How often a wait asks whether the sound still plays: well under a frame,
// so the next step follows the end of the sound at once.
constexpr int kSoundPollMs = 10;
} // namespace

int soundWaitLimitMs(const Sound &sound, int marginMs)
{
    // A device may never report the end of a sound (a sound server that
    // stalls, or one that goes away mid-sound), so the wait is bounded by
    // the recording's own length.
    return qBound(0, qMax(0, sound.lengthMs()) + qMax(0, marginMs), kLongestSoundWaitMs);
}

void playThen(const std::shared_ptr<Sound> &sound, QObject *context, std::function<void()> then)
{
    if (!sound) {
        QTimer::singleShot(0, context, std::move(then));
        return;
    }
    const int limitMs = soundWaitLimitMs(*sound);
    sound->play();
    auto *poll = new QTimer(context);
    poll->setInterval(kSoundPollMs);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QObject::connect(poll, &QTimer::timeout, context, [poll, sound, elapsed, limitMs, then = std::move(then)] {
        if (sound->isPlaying() && elapsed->elapsed() < limitMs)
            return;
        poll->stop();
        poll->deleteLater();
        sound->stop();
        then();
    });
    poll->start();
}
