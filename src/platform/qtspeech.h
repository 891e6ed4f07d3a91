#pragma once

#include "platform/speech.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class QTextToSpeech;

// Speaks texts one after another. A text never cuts into the one before it:
// on Qt 6.4 saying a text interrupts the current one, and interrupting the
// flite engine has crashed the process inside the engine. So the next text
// starts only when the engine is ready again, and stop() is never called.
class QtSpeech final : public QObject, public Speech
{
    Q_OBJECT
public:
    explicit QtSpeech(QObject *parent = nullptr);
    ~QtSpeech() override;

    void speak(const QString &text) override;
    // The engine in use, or empty when the program stays silent.
    QString engineName() const { return m_engineName; }

private:
    void startNext();
    void onStateChanged();
    void onWatchdog();

    QTextToSpeech *m_engine = nullptr;
    QString m_engineName;
    QStringList m_queue;
    bool m_speaking = false;
    QTimer m_watchdog;
};
