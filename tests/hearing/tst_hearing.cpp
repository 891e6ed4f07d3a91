// Hears the real sound and speech adapters. Run through soundserver.sh, which
// gives the process a private sound server with a null sink; each test records
// that sink's monitor while it plays or speaks, and judges the take by its
// loud stretches rather than by timestamps (a monitor may drop idle time).

#include "skipping.h"
#include "take.h"

#include "catalogue/exercisecatalogue.h"
#include "media/media.h"
#include "platform/services.h"
#include "services/filelocations.h"
#include "sound/qtaudioservice.h"
#include "sound/qtspeech.h"
#include "testsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

QString resourcesDir()
{
    return qEnvironmentVariable("TILLWISE_RESOURCES_DIR");
}

QString monitorName()
{
    return qEnvironmentVariable("TILLWISE_SOUND_MONITOR");
}

class BuildTreeFiles final : public FileLocations
{
public:
    QString executablePath() const override
    {
        return QDir(resourcesDir()).filePath(QStringLiteral("../MacOS/Tillwise"));
    }
};

int wordCount(const QString &text)
{
    return int(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

// Waits until the adapter has spoken everything it was given.
bool waitUntilSpoken(const QtSpeech &speech, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (speech.isBusy() && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    return !speech.isBusy();
}

} // namespace

class HearingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (monitorName().isEmpty())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("needs the private sound server: run through tests/hearing/soundserver.sh");
        QVERIFY2(QFile::exists(QDir(resourcesDir()).filePath(QStringLiteral("myBeep.wav"))),
                 "the program's sounds are built into its resource folder");
        auto real = std::make_unique<Services>();
        real->audio = std::make_unique<QtAudioService>();
        real->files = std::make_unique<BuildTreeFiles>();
        installServices(std::move(real));
    }

    void cleanupTestCase()
    {
        // Sounds and voices go while the application and the sound system
        // are still there, as the program does on its way out.
        Media::clearCache();
        installServices(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Must stay the first test: the process's audio connection and every
    // sound are new here, as at start-up, and a pupil may press Begin the
    // moment the welcome window shows.
    void theFirstSoundOfARunIsHeardInFull()
    {
        Take take;
        QVERIFY(take.started());
        Media::preloadSounds();
        const std::shared_ptr<Sound> beep = Media::myBeep();
        QVERIFY(beep);
        // The wait every drill makes for a sound: until it ends, bounded.
        QObject context;
        bool ended = false;
        playThen(beep, &context, [&ended] { ended = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ended, kLongestSoundWaitMs + 1000);
        const QList<LoudStretch> heard = take.finish();
        const int expected = totalLoudMs(loudStretchesOfFile(QDir(resourcesDir()).filePath(QStringLiteral("myBeep.wav"))));
        QVERIFY2(aboutAsLong(totalLoudMs(heard), expected),
                 qPrintable(QStringLiteral("heard %1 against %2 ms in the file").arg(describe(heard)).arg(expected)));
    }

    void everySoundIsHeardForAboutItsLength_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addRow("myBeep") << QStringLiteral("myBeep.wav");
        QTest::addRow("NextCard") << QStringLiteral("NextCard.wav");
        QTest::addRow("CorrectAnswer") << QStringLiteral("CorrectAnswer.wav");
        QTest::addRow("WrongAnswer") << QStringLiteral("WrongAnswer.wav");
        QTest::addRow("chime") << QStringLiteral("chime.wav");
    }

    void everySoundIsHeardForAboutItsLength()
    {
        QFETCH(QString, file);
        const QString path = QDir(resourcesDir()).filePath(file);
        QtAudioService audio;
        const std::shared_ptr<Sound> sound = audio.load(path);
        QVERIFY(sound);

        Take take;
        QVERIFY(take.started());
        QElapsedTimer timer;
        timer.start();
        sound->play();
        // With a real device the sound reports its own end, well before the
        // bounded wait would have to give up on it.
        QTRY_VERIFY_WITH_TIMEOUT(!sound->isPlaying(), sound->lengthMs() + 2000);
        const QList<LoudStretch> heard = take.finish();

        const int expected = totalLoudMs(loudStretchesOfFile(path));
        qInfo("%s: heard %s against %d ms loud in the file", qPrintable(file), qPrintable(describe(heard)), expected);
        QVERIFY(expected > 0);
        QVERIFY2(aboutAsLong(totalLoudMs(heard), expected),
                 qPrintable(QStringLiteral("heard %1 against %2 ms in the file").arg(describe(heard)).arg(expected)));
    }

    void aSpokenTextIsHeardForAboutAsLongAsItNeeds_data()
    {
        QTest::addColumn<QString>("text");
        // One word is shorter than the device buffer: it must still start.
        QTest::addRow("one word") << QStringLiteral("Nickel.");
        QTest::addRow("a question") << QStringLiteral("How many pennies are heads up?");
    }

    void aSpokenTextIsHeardForAboutAsLongAsItNeeds()
    {
        QFETCH(QString, text);
        QtSpeech speech;
        QVERIFY2(!speech.engineName().isEmpty(), "a speech engine is available while a sound server runs");
        Take take;
        QVERIFY(take.started());
        speech.speak(text);
        QVERIFY(waitUntilSpoken(speech));
        const QList<LoudStretch> heard = take.finish();
        qInfo("%s heard as %s", qPrintable(text), qPrintable(describe(heard)));
        // Speech runs at about two to three words a second; allow a slow
        // voice and leave out pauses between words.
        const int words = wordCount(text);
        QVERIFY2(totalLoudMs(heard) >= words * 150 && loudSpanMs(heard) <= words * 900,
                 qPrintable(QStringLiteral("%1 (%2) heard as %3").arg(text, speech.engineName(), describe(heard))));
    }

    void twoTextsSpokenBackToBackAreBothHeardInFull()
    {
        QtSpeech speech;
        QVERIFY(!speech.engineName().isEmpty());
        const QString first = QStringLiteral("Which coin is this?");
        const QString second = QStringLiteral("The correct answer was one dollar and forty two cents.");

        int alone[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            Take take;
            QVERIFY(take.started());
            speech.speak(i == 0 ? first : second);
            QVERIFY(waitUntilSpoken(speech));
            const QList<LoudStretch> heard = take.finish();
            alone[i] = totalLoudMs(heard);
            QVERIFY2(alone[i] > 0, "each text is heard on its own");
        }

        Take take;
        QVERIFY(take.started());
        // The second text arrives while the first is being spoken; it must
        // wait its turn rather than cut the first one off.
        speech.speak(first);
        speech.speak(second);
        QVERIFY(waitUntilSpoken(speech));
        const QList<LoudStretch> heard = take.finish();
        qInfo("back to back: heard %s against %d + %d ms alone", qPrintable(describe(heard)), alone[0], alone[1]);
        QVERIFY2(aboutAsLong(totalLoudMs(heard), alone[0] + alone[1]),
                 qPrintable(QStringLiteral("heard %1 against %2 + %3 ms alone").arg(describe(heard)).arg(alone[0]).arg(alone[1])));

        // The engine survives and speaks again.
        Take after;
        QVERIFY(after.started());
        speech.speak(first);
        QVERIFY(waitUntilSpoken(speech));
        const QList<LoudStretch> again = after.finish();
        QVERIFY2(aboutAsLong(totalLoudMs(again), alone[0]),
                 qPrintable(QStringLiteral("heard %1 against %2 ms before").arg(describe(again)).arg(alone[0])));
    }

    // Left for last: a whole program session replaces the services above.
    void aDrillsOpeningPromptIsHeard()
    {
        TestSession session;
        auto *speech = new QtSpeech;
        services().speech.reset(speech);
        QVERIFY(!speech->engineName().isEmpty());
        QVERIFY(session.start());

        Take take;
        QVERIFY(take.started());
        QVERIFY(session.beginExercise(ExerciseCode::AddMoneyLessDollar));
        // The drill says its prompt a moment after it opens.
        QTRY_VERIFY_WITH_TIMEOUT(speech->isBusy(), 5000);
        QVERIFY(waitUntilSpoken(*speech));
        const QList<LoudStretch> heard = take.finish();
        qInfo("\"Add money!\" heard as %s", qPrintable(describe(heard)));
        QVERIFY2(totalLoudMs(heard) >= 2 * 150 && loudSpanMs(heard) <= 2 * 900,
                 qPrintable(QStringLiteral("the prompt (%1) heard as %2").arg(speech->engineName(), describe(heard))));
    }
};

QTEST_MAIN(HearingTest)
#include "tst_hearing.moc"
