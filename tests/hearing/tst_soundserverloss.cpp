// A round of Identify Coins played with the real sound and speech adapters
// while the sound server goes away and comes back, as it does on a pupil's
// laptop when headphones are unplugged, a Bluetooth speaker drops out or the
// desktop's sound server restarts. The program must never crash or hang: the
// round goes on silently while there is no server, and once a server is back
// the next sound and the next spoken text are heard, with nothing restarted.
//
// The test holds its own private servers (one at a time, on one socket) so it
// can kill them at the worst moments: while an answer's sound plays and while
// the correct answer is being spoken.

#include "privatesoundserver.h"
#include "skipping.h"
#include "take.h"

#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "drills/drillwindow.h"
#include "platform/services.h"
#include "sound/qtaudioservice.h"
#include "sound/qtspeech.h"
#include "testsession.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Cards of one coin kind each, so every question on them asks about that
// kind and its answer is the card's count whichever kind the choice starts
// from: 7 and 6 heads-up quarters, 1 tails-up quarter, 2 tails-up dimes.
constexpr int kSevenQuarters = 47;
constexpr int kSixQuarters = 46;
constexpr int kOneQuarter = 27;
constexpr int kTwoDimes = 26;

QString resourcePath(const char *file)
{
    return QDir(qEnvironmentVariable("TILLWISE_RESOURCES_DIR")).filePath(QString::fromLatin1(file));
}

QString label(DrillWindow *drill, const char *name)
{
    return drill->control<StaticText>(name)->text();
}

void press(DrillWindow *drill, int number)
{
    click(drill->control<QAbstractButton>(QByteArray("BevelButton") + QByteArray::number(number)));
}

// Whether a sink opens on the default output now: the sound system has a
// server to talk to. A tenth of a second of silence, so nothing is heard.
bool probePlays()
{
    QAudioFormat format;
    format.setSampleRate(22050);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioSink sink(QMediaDevices::defaultAudioOutput(), format);
    QBuffer silence;
    silence.setData(QByteArray(format.bytesForDuration(100000), 0));
    silence.open(QIODevice::ReadOnly);
    sink.start(&silence);
    const bool opened = sink.error() == QAudio::NoError && sink.state() != QAudio::StoppedState;
    sink.stop();
    return opened;
}

bool waitUntilSpoken(const QtSpeech &speech, int timeoutMs = 30000)
{
    return QTest::qWaitFor([&speech] { return !speech.isBusy(); }, timeoutMs);
}

} // namespace

class SoundServerLossTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!PrivateSoundServer::available())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("needs pulseaudio and pulseaudio-utils (scripts/test.sh installs them)");
        QVERIFY(m_folder.isValid());
        m_server = std::make_unique<PrivateSoundServer>(m_folder.path());
        // Before anything touches the sound system: the process connects to
        // whichever server this names, now and after every loss.
        m_server->exportAddress();
        QVERIFY2(m_server->start(), qPrintable(m_server->lastLog()));
    }

    void cleanupTestCase() { m_server.reset(); }

    void aRoundGoesOnWithoutTheServerAndIsHeardAgainWhenItIsBack()
    {
        TestSession session;
        services().audio = std::make_unique<QtAudioService>();
        auto *speech = new QtSpeech;
        services().speech.reset(speech);
        QVERIFY2(!speech->engineName().isEmpty(), "a voice is chosen while a sound server runs");
        QVERIFY(session.start());
        session.fakes.random->deck1Cards = {kSevenQuarters, kSixQuarters, kOneQuarter, kTwoDimes};
        QPointer<DrillWindow> drill = static_cast<DrillWindow *>(session.beginExercise(ExerciseCode::IDCurrencyAll));
        QVERIFY(drill);
        QCOMPARE(label(drill, "StaticText1"), QStringLiteral("Count the heads up quarters."));
        // The opening prompt, heard while the server still runs.
        QTRY_VERIFY_WITH_TIMEOUT(speech->isBusy(), 5000);
        QVERIFY(waitUntilSpoken(*speech));

        // 1. The server goes away while the wrong answer's sound plays.
        press(drill, 1);
        QVERIFY(drill->isBusy());
        QTest::qWait(200);
        m_server->kill();
        QVERIFY2(waitUntilIdle(drill), "the wait for the sound ends although the server is gone");
        QVERIFY(drill);
        QCOMPARE(label(drill, "StaticText4"), QStringLiteral("The correct answer was 7."));
        QVERIFY(drill->control<QAbstractButton>("BevelButton10")->isVisible());
        QCOMPARE(label(drill, "StaticText3"), QStringLiteral("Questions Remaining: 9"));
        QVERIFY2(waitUntilSpoken(*speech, 10000), "speaking ends although there is nothing to speak to");

        // 2. Without a server the round goes on, silently: a continue (new
        // card, spoken question) and a right answer.
        click(drill->control<QAbstractButton>("BevelButton10"));
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(label(drill, "StaticText1"), QStringLiteral("Count the heads up quarters."));
        press(drill, 6);
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(label(drill, "StaticText2"), QStringLiteral("Score: 1"));
        QCOMPARE(label(drill, "StaticText3"), QStringLiteral("Questions Remaining: 8"));
        QVERIFY(waitUntilSpoken(*speech, 10000));

        // 3. A server is back: the next wrong answer is heard, and the server
        // goes away again while its correct answer is being spoken.
        QVERIFY2(m_server->start(), qPrintable(m_server->lastLog()));
        QVERIFY2(waitUntilPlayable(), "the program finds the new server without being restarted");
        {
            Take take;
            QVERIFY(take.started());
            QCOMPARE(label(drill, "StaticText1"), QStringLiteral("Count the tails up quarters."));
            press(drill, 3);
            QVERIFY(waitUntilIdle(drill));
            QCOMPARE(label(drill, "StaticText4"), QStringLiteral("The correct answer was 1."));
            QTRY_VERIFY_WITH_TIMEOUT(speech->isBusy(), 5000);
            QTest::qWait(300);
            const QList<LoudStretch> heard = take.finish();
            m_server->kill();
            const int expected = totalLoudMs(loudStretchesOfFile(resourcePath("WrongAnswer.wav")));
            qInfo("wrong answer on the new server: heard %s against %d ms in the file", qPrintable(describe(heard)), expected);
            // The sound in full, then the start of the spoken correct answer.
            QVERIFY2(heard.size() >= 2 && aboutAsLong(heard.first().lengthMs(), expected),
                     qPrintable(QStringLiteral("heard %1 against %2 ms").arg(describe(heard)).arg(expected)));
        }
        QVERIFY2(waitUntilSpoken(*speech, 10000), "speaking ends when the server goes away in the middle of a text");
        QCOMPARE(label(drill, "StaticText3"), QStringLiteral("Questions Remaining: 7"));

        // 4. Another server: the next question is spoken and the right
        // answer's sound is heard, on a process that never restarted.
        QVERIFY2(m_server->start(), qPrintable(m_server->lastLog()));
        QVERIFY(waitUntilPlayable());
        {
            Take take;
            QVERIFY(take.started());
            click(drill->control<QAbstractButton>("BevelButton10"));
            QVERIFY(waitUntilIdle(drill));
            QVERIFY(waitUntilSpoken(*speech, 10000));
            take.finish();
            // The question is spoken as soon as its text is rendered, and is
            // heard some 60 ms after the card sound ends: closer than the
            // usual judgement tells apart.
            const QList<LoudStretch> question = take.stretches(kCardToQuestionBridgeMs);
            const int card = totalLoudMs(loudStretchesOfFile(resourcePath("NextCard.wav")));
            qInfo("next card and spoken question: heard %s against %d ms of card sound in the file",
                  qPrintable(describe(question)), card);
            // The card sound in full, then "Count the tails up dimes.",
            // which takes well over a second.
            QVERIFY2(question.size() >= 2 && aboutAsLong(question.first().lengthMs(), card)
                         && totalLoudMs(question) - question.first().lengthMs() >= 1000,
                     qPrintable(QStringLiteral("heard %1").arg(describe(question))));
        }
        {
            Take take;
            QVERIFY(take.started());
            QCOMPARE(label(drill, "StaticText1"), QStringLiteral("Count the tails up dimes."));
            press(drill, 2);
            QVERIFY(waitUntilIdle(drill));
            const QList<LoudStretch> heard = take.finish();
            const int expected = totalLoudMs(loudStretchesOfFile(resourcePath("CorrectAnswer.wav")));
            qInfo("right answer on the third server: heard %s against %d ms in the file", qPrintable(describe(heard)),
                  expected);
            QVERIFY2(!heard.isEmpty() && aboutAsLong(heard.first().lengthMs(), expected),
                     qPrintable(QStringLiteral("heard %1 against %2 ms").arg(describe(heard)).arg(expected)));
        }
        QCOMPARE(label(drill, "StaticText2"), QStringLiteral("Score: 2"));
        QCOMPARE(label(drill, "StaticText3"), QStringLiteral("Questions Remaining: 6"));
        QVERIFY(waitUntilSpoken(*speech, 10000));
    }

    // However long the machine went without a server (a desktop's sound
    // server restarted at once, a session switched for a while, a Bluetooth
    // speaker that takes a minute to come back), the next sound and the next
    // spoken text once a server is back are heard, in a process that never
    // restarted. The pupil plays on meanwhile, silently.
    void soundAndSpeechAreHeardAgainHoweverLongTheServerWasGone_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addRow("a new server one second later") << 1000;
        QTest::addRow("a new server ten seconds later") << 10000;
        QTest::addRow("a new server a minute later") << 60000;
    }

    void soundAndSpeechAreHeardAgainHoweverLongTheServerWasGone()
    {
        QFETCH(int, gapMs);
        if (!m_server->isRunning())
            QVERIFY2(m_server->start(), qPrintable(m_server->lastLog()));
        QtAudioService audio;
        const std::shared_ptr<Sound> sound = audio.load(resourcePath("WrongAnswer.wav"));
        QVERIFY(sound);
        const int soundMs = totalLoudMs(loudStretchesOfFile(resourcePath("WrongAnswer.wav")));
        QtSpeech speech;
        QVERIFY2(!speech.engineName().isEmpty(), "a voice is chosen while a sound server runs");
        const QString question = QStringLiteral("Count the heads up quarters.");

        // Both heard on the first server.
        QList<LoudStretch> heard = hearSound(sound);
        QVERIFY2(!heard.isEmpty() && aboutAsLong(heard.first().lengthMs(), soundMs),
                 qPrintable(QStringLiteral("before the loss: heard %1 against %2 ms").arg(describe(heard)).arg(soundMs)));
        heard = hearSpeech(speech, question);
        QVERIFY2(totalLoudMs(heard) >= kLeastSpokenMs,
                 qPrintable(QStringLiteral("before the loss: heard %1 of the question").arg(describe(heard))));

        // The server goes away while the sound plays and a text is spoken.
        sound->play();
        speech.speak(QStringLiteral("The correct answer was 7. Count the tails up dimes."));
        QTest::qWait(200);
        m_server->kill();
        QTRY_VERIFY2_WITH_TIMEOUT(!sound->isPlaying(), "the sound ends although the server is gone", 5000);
        QVERIFY2(waitUntilSpoken(speech, 10000), "speaking ends although the server is gone");

        // The pupil plays on without a server: every sound and text ends, so
        // the round goes on.
        QElapsedTimer gap;
        gap.start();
        do {
            bool played = false;
            QObject context;
            playThen(sound, &context, [&played] { played = true; });
            QTRY_VERIFY2_WITH_TIMEOUT(played, "a sound ends while there is no server", 5000);
            QTRY_VERIFY2_WITH_TIMEOUT(!sound->isPlaying(), "a sound ends while there is no server", 5000);
            speech.speak(question);
            QVERIFY2(waitUntilSpoken(speech, 10000), "speaking ends while there is no server");
            QTest::qWait(qBound(0, gapMs - int(gap.elapsed()), kPressEveryMs));
        } while (gap.elapsed() < gapMs);

        QVERIFY2(m_server->start(), qPrintable(m_server->lastLog()));
        // A sound played in the first moments of a new server may be lost;
        // the next press after that is heard.
        QTest::qWait(kServerSettlesMs);
        heard = hearSound(sound);
        qInfo("after %d s without a server: the sound heard as %s against %d ms in the file", gapMs / 1000,
              qPrintable(describe(heard)), soundMs);
        const QList<LoudStretch> spoken = hearSpeech(speech, question);
        qInfo("after %d s without a server: the question heard as %s", gapMs / 1000, qPrintable(describe(spoken)));
        QVERIFY2(!heard.isEmpty() && aboutAsLong(heard.first().lengthMs(), soundMs),
                 qPrintable(QStringLiteral("the sound after the server came back: heard %1 against %2 ms")
                                .arg(describe(heard))
                                .arg(soundMs)));
        QVERIFY2(totalLoudMs(spoken) >= kLeastSpokenMs,
                 qPrintable(QStringLiteral("the question after the server came back: heard %1").arg(describe(spoken))));
    }

    // A pupil may start the program, or reach the first spoken text, while
    // the desktop has no sound server yet: the voice must not be refused for
    // the rest of the session.
    void aVoiceFirstNeededWithoutAServerSpeaksOnceOneIsBack()
    {
        m_server->kill();
        QtSpeech speech;
        speech.speak(QStringLiteral("Count the heads up quarters."));
        QVERIFY2(waitUntilSpoken(speech, 10000), "speaking ends while there is no server");
        QVERIFY2(m_server->start(), qPrintable(m_server->lastLog()));
        QTest::qWait(kServerSettlesMs);
        const QList<LoudStretch> spoken = hearSpeech(speech, QStringLiteral("Count the heads up quarters."));
        qInfo("a voice first needed without a server, once one is back: heard %s", qPrintable(describe(spoken)));
        QVERIFY2(totalLoudMs(spoken) >= kLeastSpokenMs, qPrintable(QStringLiteral("heard %1").arg(describe(spoken))));
    }

private:
    static constexpr int kCardToQuestionBridgeMs = 30;
    // "Count the heads up quarters." takes well over a second to say.
    static constexpr int kLeastSpokenMs = 1000;
    // How often a pupil without sound presses something.
    static constexpr int kPressEveryMs = 5000;
    static constexpr int kServerSettlesMs = 3000;

    // Plays the sound as a drill does, waiting for its end, and returns what
    // the server's sink took meanwhile.
    static QList<LoudStretch> hearSound(const std::shared_ptr<Sound> &sound)
    {
        Take take;
        if (!take.started())
            return {};
        bool played = false;
        QObject context;
        playThen(sound, &context, [&played] { played = true; });
        QTest::qWaitFor([&played] { return played; }, 10000);
        return take.finish();
    }

    static QList<LoudStretch> hearSpeech(QtSpeech &speech, const QString &text)
    {
        Take take;
        if (!take.started())
            return {};
        speech.speak(text);
        waitUntilSpoken(speech);
        return take.finish();
    }

    // The sound system notices a new server on its own, within a few
    // seconds of it starting; until then a sound cannot be played.
    bool waitUntilPlayable()
    {
        return QTest::qWaitFor([] { return !QMediaDevices::defaultAudioOutput().isNull() && probePlays(); }, 15000);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<PrivateSoundServer> m_server;
};

QTEST_MAIN(SoundServerLossTest)
#include "tst_soundserverloss.moc"
