#include "platform/devicesloader.h"
#include "platform/services.h"
#include "services/audioservice.h"
#include "services/filelocations.h"
#include "services/printing.h"
#include "services/wavinfo.h"
#include "sound/qtspeech.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <limits>
#include <QtTest>

namespace {

// Builds a mono, 16-bit, integer PCM wave with the given byte rate, so the sample rate is half the
// byte rate. For example, wav(88200, 44100) is 44100 Hz with 44100 zero data bytes, half a second.
// The RIFF size field stays zero. extraChunk goes before the fmt chunk, and withFormat false
// leaves the fmt chunk out.
QByteArray wav(quint32 byteRate, quint32 dataBytes, bool withFormat = true, QByteArray extraChunk = {})
{
    // The length is given because the literal contains NUL bytes, which would otherwise end the
    // array early.
    QByteArray bytes("RIFF\0\0\0\0WAVE", 12);
    if (!extraChunk.isEmpty())
        bytes += extraChunk;
    if (withFormat) {
        QByteArray fmt(16, '\0');
        qToLittleEndian<quint16>(1, fmt.data());
        qToLittleEndian<quint16>(1, fmt.data() + 2);
        // Fields in order: format tag 1, one channel, sample rate, byte rate, block align 2 and 16
        // bits per sample, all little-endian as WAV requires.
        qToLittleEndian<quint32>(byteRate / 2, fmt.data() + 4);
        qToLittleEndian<quint32>(byteRate, fmt.data() + 8);
        qToLittleEndian<quint16>(2, fmt.data() + 12);
        qToLittleEndian<quint16>(16, fmt.data() + 14);
        QByteArray header("fmt \0\0\0\0", 8);
        qToLittleEndian<quint32>(16, header.data() + 4);
        bytes += header + fmt;
    }
    QByteArray data("data\0\0\0\0", 8);
    qToLittleEndian<quint32>(dataBytes, data.data() + 4);
    bytes += data + QByteArray(int(dataBytes), '\0');
    return bytes;
}

// Builds a wave with any format tag, channel count, rate and sample width. Byte rate and block
// align are derived from them, so 2 channels at 16 bits give a block align of 4. A nonzero
// declaredData puts a larger size in the data header than the bytes that follow.
QByteArray pcmWav(quint16 formatTag, quint16 channels, quint32 rate, quint16 bits, QByteArray data, quint32 declaredData = 0)
{
    QByteArray fmt(16, '\0');
    qToLittleEndian<quint16>(formatTag, fmt.data());
    qToLittleEndian<quint16>(channels, fmt.data() + 2);
    qToLittleEndian<quint32>(rate, fmt.data() + 4);
    qToLittleEndian<quint32>(rate * channels * bits / 8, fmt.data() + 8);
    qToLittleEndian<quint16>(quint16(channels * bits / 8), fmt.data() + 12);
    qToLittleEndian<quint16>(bits, fmt.data() + 14);
    // This 20-byte prefix holds the RIFF header and the fmt chunk header with the same body size
    // of 16 that wav() writes.
    QByteArray bytes("RIFF\0\0\0\0WAVEfmt \x10\0\0\0", 20);
    bytes += fmt;
    QByteArray header("data\0\0\0\0", 8);
    qToLittleEndian<quint32>(declaredData ? declaredData : quint32(data.size()), header.data() + 4);
    return bytes + header + data;
}

// A sound whose device never reports the end, as on a machine without audio.
class EndlessSound : public Sound
{
public:
    // Playback never ends on its own, because isPlaying always returns true. The only way out of a
    // wait is the waiter's own time limit.
    explicit EndlessSound(int lengthMs = 100)
        : m_lengthMs(lengthMs)
    {
    }
    void play() override {}
    void stop() override { ++stops; }
    bool isPlaying() const override { return true; }
    int lengthMs() const override { return m_lengthMs; }
    // Counts stop() calls, so a test can check that the bounded wait stopped the sound exactly
    // once.
    int stops = 0;

private:
    int m_lengthMs;
};

// Implements only executablePath. packageFolder and resourceFolder, called on it below, are worked
// out from that path.
class PathOnly : public FileLocations
{
public:
    explicit PathOnly(QString p)
        : m_path(std::move(p))
    {
    }
    QString executablePath() const override { return m_path; }

private:
    QString m_path;
};

} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void aServiceThatIsNotInstalledIsASilentStandIn()
    {
        auto partial = std::make_unique<Services>();
        partial->files = std::make_unique<PathOnly>(QStringLiteral("/nowhere/Tillwise"));
        installServices(std::move(partial));
        Services &s = services();
        QVERIFY(s.audio && s.speech && s.messageBox && s.printing && s.system && s.random && s.files);
        QCOMPARE(s.files->executablePath(), QStringLiteral("/nowhere/Tillwise"));
        QVERIFY(s.audio->load(QStringLiteral("/nowhere/myBeep.wav")) == nullptr);
        QVERIFY(s.printing->openPrintDialog() == nullptr);
        QVERIFY(!s.system->osVersion());
        const double r = s.random->nextDouble();
        QVERIFY(r >= 0.0 && r < 1.0);
        s.speech->speak(QStringLiteral("nobody hears this"));
        s.messageBox->show(QStringLiteral("nobody sees this"));
        installServices(nullptr);
        QVERIFY(services().files->executablePath().isEmpty());
    }

    // -1: not a recording that can be played.
    void theLengthOfARecordingIsThatOfItsSamples_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("ms");
        // 88200 bytes a second for 44100 bytes gives 500 ms. With the LIST chunk skipped, 88200
        // bytes give 1000 ms. Cut to the 44-byte header plus 4410 bytes, the length is 4410 /
        // 88200 s = 50 ms, counted from the bytes present rather than the declared size.
        QTest::addRow("half a second") << wav(88200, 44100) << 500;
        QTest::addRow("a chunk before the format") << wav(88200, 88200, true, QByteArray("LIST\4\0\0\0abcd", 12)) << 1000;
        QTest::addRow("data cut short") << wav(88200, 88200).left(44 + 4410) << 50;
        QTest::addRow("no format chunk") << wav(88200, 100, false) << -1;
        QTest::addRow("not a wave file") << QByteArray("ID3 this is no wave file at all") << -1;
        QTest::addRow("empty") << QByteArray() << -1;
        // A byte rate of 1 makes 3,000,000 data bytes claim three million seconds, and the parser
        // must refuse the recording.
        QTest::addRow("a header claiming a byte a second") << wav(1, 3'000'000) << -1;
    }

    void theLengthOfARecordingIsThatOfItsSamples()
    {
        QFETCH(QByteArray, bytes);
        const std::optional<WavPcm> pcm = readWavPcm(bytes);
        QTEST(pcm ? pcm->lengthMs() : -1, "ms");
    }

    void theSamplesOfAnIntegerPcmRecordingAreReadAsStored_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("samples");
        QTest::addColumn<int>("ms");
        const QByteArray tenMs16(882, '\x11');
        // 882 bytes of 16-bit mono at 44100 Hz are 441 frames, which is 10 ms. 160 bytes of 8-bit
        // stereo at 8000 Hz are 80 frames, and 640 bytes of 32-bit mono at 16000 Hz are 160
        // frames, also 10 ms each.
        QTest::addRow("16-bit mono") << pcmWav(1, 1, 44100, 16, tenMs16) << true << 1 << 16 << tenMs16 << 10;
        QTest::addRow("8-bit stereo") << pcmWav(1, 2, 8000, 8, QByteArray(160, '\x80')) << true << 2 << 8 << QByteArray(160, '\x80') << 10;
        QTest::addRow("32-bit mono") << pcmWav(1, 1, 16000, 32, QByteArray(640, '\x01')) << true << 1 << 32 << QByteArray(640, '\x01') << 10;
        // 1000 bytes are declared but only 7 follow. With 4-byte stereo 16-bit frames, one whole
        // frame of 4 bytes is kept. One frame at 44100 Hz rounds down to 0 ms.
        QTest::addRow("data cut short keeps whole frames")
            << pcmWav(1, 2, 44100, 16, QByteArray(7, '\x22'), 1000) << true << 2 << 16 << QByteArray(4, '\x22') << 0;
        // Format tag 3, 24-bit samples and zero channels must all make readWavPcm return nothing.
        QTest::addRow("floating point is refused") << pcmWav(3, 1, 44100, 32, QByteArray(64, '\0')) << false << 0 << 0 << QByteArray() << 0;
        QTest::addRow("24-bit is refused") << pcmWav(1, 1, 44100, 24, QByteArray(63, '\0')) << false << 0 << 0 << QByteArray() << 0;
        QTest::addRow("no channels is refused") << pcmWav(1, 0, 44100, 16, QByteArray(64, '\0')) << false << 0 << 0 << QByteArray() << 0;
        QTest::addRow("not a wave file") << QByteArray("ID3 this is no wave file at all") << false << 0 << 0 << QByteArray() << 0;
    }

    void theSamplesOfAnIntegerPcmRecordingAreReadAsStored()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        const std::optional<WavPcm> pcm = readWavPcm(bytes);
        QCOMPARE(pcm.has_value(), readable);
        // A refused recording has no fields to compare, so the row ends after the has_value check.
        if (!readable)
            return;
        QTEST(pcm->channels, "channels");
        QTEST(pcm->bitsPerSample, "bits");
        QTEST(pcm->samples, "samples");
        QTEST(pcm->lengthMs(), "ms");
    }

    void waitingForASoundThatNeverEndsIsBoundedByItsLength()
    {
        auto sound = std::make_shared<EndlessSound>();
        QObject context;
        bool ended = false;
        QElapsedTimer timer;
        timer.start();
        // The callback must not run inside playThen, and must run within 5 seconds, once the 100
        // ms default length has been waited out.
        playThen(sound, &context, [&] { ended = true; });
        QVERIFY(!ended); // the step resumes from the event loop
        QTRY_VERIFY_WITH_TIMEOUT(ended, 5000);
        QVERIFY2(timer.elapsed() < 5000, "the wait must end without the device's help");
        QCOMPARE(sound->stops, 1);
        bool missingEnded = false;
        // With a null sound the callback still runs, without any wait.
        playThen(nullptr, &context, [&] { missingEnded = true; }); // a missing sound is no wait at all
        QTRY_VERIFY(missingEnded);
    }

    void aWaitWhoseContextIsGoneCallsNothing()
    {
        auto sound = std::make_shared<EndlessSound>();
        auto context = std::make_unique<QObject>();
        bool called = false;
        playThen(sound, context.get(), [&] { called = true; });
        context.reset();
        // Waits 600 ms, well beyond the 100 ms sound length, then checks that destroying the
        // context stopped the callback.
        QTest::qWait(600);
        QVERIFY(!called);
    }

    void aSoundWaitIsTheLengthAndMarginButNeverMoreThanTheCeiling_data()
    {
        QTest::addColumn<int>("lengthMs");
        QTest::addColumn<int>("marginMs");
        QTest::addColumn<int>("limitMs");
        // The limit is length plus margin, capped at kLongestSoundWaitMs. 2699 + 300 = 2999 stays
        // under the cap, while 2701 + 300 = 3001 is over it and gives the cap. Lengths and margins
        // of hours also give the cap. An unknown length of -1 leaves the margin alone, and a
        // negative margin leaves the length alone, 500 rather than 200.
        QTest::addRow("a beep") << 500 << 300 << 800;
        QTest::addRow("just under the ceiling") << 2699 << 300 << 2999;
        QTest::addRow("just over the ceiling") << 2701 << 300 << kLongestSoundWaitMs;
        QTest::addRow("a length of hours") << 20'000'000 << 300 << kLongestSoundWaitMs;
        QTest::addRow("a margin of hours") << 100 << 10'000'000 << kLongestSoundWaitMs;
        QTest::addRow("no known length") << -1 << 300 << 300;
        QTest::addRow("a negative margin") << 500 << -300 << 500;
    }

    void aSoundWaitIsTheLengthAndMarginButNeverMoreThanTheCeiling()
    {
        QFETCH(int, lengthMs);
        QFETCH(int, marginMs);
        QFETCH(int, limitMs);
        QCOMPARE(soundWaitLimitMs(EndlessSound(lengthMs), marginMs), limitMs);
    }

    // A device that never reports the end of a long sound must not hold a
    // drill for the sound's whole length.
    void waitingForALongSoundThatNeverEndsEndsWithinSeconds()
    {
        // A length of 200,000 ms would hold the drill for more than three minutes, but the wait
        // must end within 20 seconds.
        auto sound = std::make_shared<EndlessSound>(200'000);
        QObject context;
        bool ended = false;
        QElapsedTimer timer;
        timer.start();
        playThen(sound, &context, [&] { ended = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
        QVERIFY2(timer.elapsed() < 20000, "the wait must not trust the header's length");
        QCOMPARE(sound->stops, 1);
    }

    void speechWithoutAnAudioDeviceNeverBlocks()
    {
        QtSpeech speech;
        QElapsedTimer timer;
        timer.start();
        // Twenty calls to speak must all return quickly, and all of them together must take well
        // under five seconds.
        for (int i = 0; i < 20; ++i)
            speech.speak(QStringLiteral("How many pennies are heads up?"));
        QTest::qWait(50);
        QVERIFY(timer.elapsed() < 5000);
    }

    void soundSpeechAndPrintingComeFromTheLibraryInThePackage()
    {
        const auto installWithExecutable = [](const QString &path) {
            auto s = std::make_unique<Services>();
            s->files = std::make_unique<PathOnly>(path);
            installServices(std::move(s));
        };

        // The build tree's package holds the library.
        installWithExecutable(qEnvironmentVariable("TILLWISE_BUILD_DIR") + QStringLiteral("/Tillwise.app/Contents/MacOS/Tillwise"));
        const AudioService *silentAudio = services().audio.get();
        const Speech *silentSpeech = services().speech.get();
        const PrintService *silentPrinting = services().printing.get();
        QVERIFY2(installDevicesLibrary(), qPrintable(devicesLibraryPath()));
        QVERIFY(services().audio.get() != silentAudio);
        QVERIFY(services().speech.get() != silentSpeech);
        QVERIFY(services().printing.get() != silentPrinting);
        // The real audio service reads a recording the stand-in would refuse.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("beep.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 800 bytes of 8-bit mono at 8000 Hz are 800 frames, which is 100 ms.
        file.write(pcmWav(1, 1, 8000, 8, QByteArray(800, '\x80')));
        file.close();
        const std::shared_ptr<Sound> sound = services().audio->load(file.fileName());
        QVERIFY(sound);
        QCOMPARE(sound->lengthMs(), 100);

        // A package without it keeps the silent stand-ins, and says why.
        installWithExecutable(QStringLiteral("/nowhere/Tillwise.app/Contents/MacOS/Tillwise"));
        silentAudio = services().audio.get();
        // The load must print a warning starting with this text. QTest::ignoreMessage expects it
        // and keeps it out of the test log.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Tillwise runs without sound, speech and printing: ")));
        QVERIFY(!installDevicesLibrary());
        QCOMPARE(services().audio.get(), silentAudio);
        installServices(nullptr);
    }

    void thePackageFoldersAreFoundFromTheExecutable()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("Tillwise.app/Contents/MacOS"));
        const PathOnly withResources(dir.filePath(QStringLiteral("Tillwise.app/Contents/MacOS/Tillwise")));
        // The package folder is the folder holding the .app bundle. The resource folder is an
        // empty string until Contents/Resources exists on disk.
        QCOMPARE(withResources.packageFolder(), QDir(dir.path()).absolutePath());
        QCOMPARE(withResources.resourceFolder(), QString()); // not there yet
        QDir(dir.path()).mkpath(QStringLiteral("Tillwise.app/Contents/Resources"));
        QCOMPARE(withResources.resourceFolder(), QDir(dir.filePath(QStringLiteral("Tillwise.app/Contents/Resources"))).absolutePath());
    }

    void aTextBlockIsDrawnLineByLine()
    {
        // Each line of a block lands one line spacing below the one before;
        // a plain drawText at a point would put them all on one line.
        QImage page(300, 200, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        PainterPageSurface surface(painter);
        surface.setTextStyle(QStringLiteral("Arial"), 18, Qt::black);
        // "Name", an empty line and "Score" are drawn from one point with 18 as the text size.
        surface.drawText(QPointF(10, 30), QStringLiteral("Name\n\nScore"));
        painter.end();
        // A row has ink when any pixel in it has a grey value below 128. Scanning stops at the
        // first such pixel.
        const auto inkInRows = [&page](int top, int bottom) {
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        // The row bands are ink from the first line, a gap where the empty line falls, and ink
        // again from the third line.
        QVERIFY(inkInRows(10, 32));  // first line
        QVERIFY(!inkInRows(36, 55)); // the empty line
        QVERIFY(inkInRows(60, 90));  // third line
    }
};

// Creates the application and runs each private slot as a test function.
QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
