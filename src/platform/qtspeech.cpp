#include "platform/qtspeech.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTextToSpeech>

namespace {
// Generous time for one text; the watchdog only rescues a queue whose engine
// never reported that it finished.
int watchdogMs(const QString &text)
{
    return 4000 + 150 * int(text.size());
}
} // namespace

QtSpeech::QtSpeech(QObject *parent)
    : QObject(parent)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &QtSpeech::onWatchdog);

    // Without an audio output flite reports an error for every text; staying
    // silent is the honest behaviour there.
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    const QStringList available = QTextToSpeech::availableEngines();
    // speech-dispatcher is the desktop's own voice when its daemon runs;
    // otherwise the bundled flite voice.
    for (const QString name : {QStringLiteral("speechd"), QStringLiteral("flite")}) {
        if (!available.contains(name))
            continue;
        auto *engine = new QTextToSpeech(name, this);
        if (engine->state() != QTextToSpeech::Error) {
            m_engine = engine;
            m_engineName = name;
            break;
        }
        delete engine;
    }
    if (m_engine != nullptr)
        connect(m_engine, &QTextToSpeech::stateChanged, this, &QtSpeech::onStateChanged);
}

QtSpeech::~QtSpeech() = default;

void QtSpeech::speak(const QString &text)
{
    if (m_engine == nullptr || text.isEmpty())
        return;
    m_queue.append(text);
    startNext();
}

void QtSpeech::startNext()
{
    if (m_speaking || m_queue.isEmpty() || m_engine->state() != QTextToSpeech::Ready)
        return;
    const QString text = m_queue.takeFirst();
    m_speaking = true;
    m_watchdog.start(watchdogMs(text));
    m_engine->say(text);
}

void QtSpeech::onStateChanged()
{
    switch (m_engine->state()) {
    case QTextToSpeech::Ready:
    case QTextToSpeech::Error:
        m_speaking = false;
        m_watchdog.stop();
        startNext();
        break;
    case QTextToSpeech::Speaking:
    case QTextToSpeech::Paused:
        break;
    }
}

void QtSpeech::onWatchdog()
{
    // Still speaking a long text: keep waiting rather than cut into it.
    if (m_engine->state() == QTextToSpeech::Speaking) {
        m_watchdog.start(1000);
        return;
    }
    m_speaking = false;
    startNext();
}
