#pragma once

#include "sound/pcmplayer.h"

#include <QObject>
#include <QTimer>

// The flite voice, linked in directly: a text is rendered whole into memory
// and played from there. Qt 6.4's flite plugin pushes the speech into the
// device's small buffer, keeps what fits and drops the rest (measured: 40 ms
// heard of a 600 ms word, and a sentence ended in "Audio streaming error."
// with nothing heard), so through it most of every text was never heard.
class FliteVoice final : public QObject
{
    Q_OBJECT
public:
    explicit FliteVoice(QObject *parent = nullptr);

    // Speaks the text unless a text is being spoken; finished() follows once
    // it has been heard, or could not be played (also when the synthesiser
    // is missing: it is loaded with the first text).
    void say(const QString &text);
    bool isSpeaking() const { return m_speaking; }

signals:
    void finished();

private:
    void finish();

    PcmPlayer m_player;
    QTimer m_guard;
    bool m_speaking = false;
};
