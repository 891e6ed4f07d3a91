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

#include "ui/controls.h"
#include "cards/carddeck.h"
#include "drills/drillwindow.h"
#include "catalogue/exercisecatalogue.h"
#include "sound/qtaudioservice.h"
#include "sound/qtspeech.h"
#include "platform/services.h"
#include "testsession.h"

#include <QAbstractButton>
#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QDir>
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
            const QList<LoudStretch> question = take.finish();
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

private:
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
