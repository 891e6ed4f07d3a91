#pragma once

#include "services/speech.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class FliteVoice;
class QTextToSpeech;

// Speaks texts one after another. A text never cuts into the one before it:
// on Qt 6.4 saying a text interrupts the current one, and interrupting the
// flite engine has crashed the process inside the engine. So the next text
// starts only when the voice is done with the one before, and stop() is
// never called.
class QtSpeech final : public QObject, public Speech
{
    Q_OBJECT
public:
    explicit QtSpeech(QObject *parent = nullptr);
    ~QtSpeech() override;

    void speak(const QString &text) override;
    // The voice in use: "speechd" or "flite".
    QString engineName();
    // True while a text is being spoken or waits for its turn.
    bool isBusy() const { return m_speaking || !m_queue.isEmpty(); }

private:
    void chooseEngine();
    void startNext();
    void onStateChanged();
    void onFinished();
    void onWatchdog();

    QTextToSpeech *m_engine = nullptr;
    FliteVoice *m_flite = nullptr;
    QString m_engineName;
    bool m_engineChosen = false;
    QStringList m_queue;
    bool m_speaking = false;
    QTimer m_watchdog;
};
