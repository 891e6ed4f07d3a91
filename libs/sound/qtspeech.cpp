#include "sound/qtspeech.h"

#include "sound/flitevoice.h"

#include <QTextToSpeech>

namespace {
// Generous time for one text; the watchdog only rescues a queue whose voice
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
}

// Chosen with the first text rather than with the program: asking for the
// speech plugins loads libraries and talks to the desktop's speech daemon,
// which would hold back the first window for nothing.
void QtSpeech::chooseEngine()
{
    if (m_engineChosen)
        return;
    m_engineChosen = true;
    // Chosen whether or not a sound server runs at that moment: flite's
    // player finds a server whenever one comes back (see PcmPlayer), and a
    // voice refused once would leave the whole session silent.
    // speech-dispatcher is the desktop's own voice when its daemon runs.
    if (QTextToSpeech::availableEngines().contains(QStringLiteral("speechd"))) {
        auto *engine = new QTextToSpeech(QStringLiteral("speechd"), this);
        if (engine->state() != QTextToSpeech::Error) {
            m_engine = engine;
            m_engineName = QStringLiteral("speechd");
            connect(m_engine, &QTextToSpeech::stateChanged, this, &QtSpeech::onStateChanged);
            return;
        }
        delete engine;
    }
    // Otherwise flite, driven directly rather than through Qt's flite plugin,
    // which loses most of every text on Qt 6.4 (see FliteVoice). It loads
    // with the first text; if it is missing then, every text finishes silently.
    m_flite = new FliteVoice(this);
    m_engineName = QStringLiteral("flite");
    connect(m_flite, &FliteVoice::finished, this, &QtSpeech::onFinished);
}

QString QtSpeech::engineName()
{
    chooseEngine();
    return m_engineName;
}

QtSpeech::~QtSpeech() = default;

void QtSpeech::speak(const QString &text)
{
    chooseEngine();
    if ((m_engine == nullptr && m_flite == nullptr) || text.isEmpty())
        return;
    m_queue.append(text);
    startNext();
}

void QtSpeech::startNext()
{
    if (m_speaking || m_queue.isEmpty())
        return;
    if (m_engine != nullptr && m_engine->state() != QTextToSpeech::Ready)
        return;
    const QString text = m_queue.takeFirst();
    m_speaking = true;
    m_watchdog.start(watchdogMs(text));
    if (m_engine != nullptr)
        m_engine->say(text);
    else
        m_flite->say(text);
}

void QtSpeech::onStateChanged()
{
    switch (m_engine->state()) {
    case QTextToSpeech::Ready:
    case QTextToSpeech::Error:
        onFinished();
        break;
    case QTextToSpeech::Speaking:
    case QTextToSpeech::Paused:
        break;
    }
}

void QtSpeech::onFinished()
{
    m_speaking = false;
    m_watchdog.stop();
    startNext();
}

void QtSpeech::onWatchdog()
{
    // Still speaking a long text: keep waiting rather than cut into it.
    const bool speaking = m_engine != nullptr ? m_engine->state() == QTextToSpeech::Speaking : m_flite->isSpeaking();
    if (speaking) {
        m_watchdog.start(1000);
        return;
    }
    m_speaking = false;
    startNext();
}
