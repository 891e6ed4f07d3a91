/*
 * Tests the media generator's parts. It checks the bytes and sample conversion of WavWriter, and
 * the length, level, silent edges and repeatability of each SoundSynth sound. It checks each
 * ArtRenderer picture for size, detail, agreement between 1x and 2x, repeatability, and the error
 * it gives when its SVG is missing, then checks the files MediaGenerator writes. Sound and picture
 * tests share row sets from addSoundRows and addPictureRows; each row carries a std::function that
 * makes the item under test, so one test body covers every sound or picture. Renderers read art
 * from ArtDir, and each generator test writes into its own QTemporaryDir.
 */
#include "mediagen/artrenderer.h"
#include "mediagen/mediagenerator.h"
#include "mediagen/soundsynth.h"
#include "mediagen/wavwriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using Samples = std::vector<float>;
using Synthesizer = std::function<Samples()>;
using Drawing = std::function<QImage(ArtRenderer &)>;

// Registering these std::function types lets QTest hold them in data columns and hand them back
// through QFETCH.
Q_DECLARE_METATYPE(Synthesizer)
Q_DECLARE_METATYPE(Drawing)

namespace {

// Expanded from the TILLWISE_ART_DIR macro; every renderer and generator that should succeed reads
// its SVG sources from here.
const QString ArtDir = QStringLiteral(TILLWISE_ART_DIR);

// Reads four bytes at offset as a little-endian unsigned value; the caller must make sure offset +
// 4 is within bytes, as the WAV and BMP header checks do.
quint32 le32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 le16(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// Root mean square over samples[first, first + count); count must be non-zero and the range must
// lie inside samples.
double rms(const Samples &samples, std::size_t first, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = first; i < first + count; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(count));
}

float peak(const Samples &samples)
{
    float result = 0.0f;
    for (float s : samples)
        result = std::max(result, std::abs(s));
    return result;
}

// Counts distinct QRgb values, alpha included, by visiting every pixel.
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

class TestMediaGen : public QObject
{
    Q_OBJECT

private slots:
    void wavHeaderDescribesSixteenBitMonoPcmOfTheData_data();
    void wavHeaderDescribesSixteenBitMonoPcmOfTheData();
    void wavSamplesAreRoundedAndClampedNotWrapped_data();
    void wavSamplesAreRoundedAndClampedNotWrapped();

    void soundIsShortUnclippedAndStartsAndEndsInSilence_data();
    void soundIsShortUnclippedAndStartsAndEndsInSilence();
    void soundIsTheSameOnEverySynthesis_data();
    void soundIsTheSameOnEverySynthesis();
    void wrongAnswerIsSofterThanCorrectAnswer();

    void pictureHasItsSizeAndIsNotBlank_data();
    void pictureHasItsSizeAndIsNotBlank();
    void pictureIsTheSameOnEveryRender_data();
    void pictureIsTheSameOnEveryRender();
    void pictureFailsWithAReasonWhenItsSvgIsMissing_data();
    void pictureFailsWithAReasonWhenItsSvgIsMissing();
    void titleScreenStaysLightWhereTheWelcomeWindowPutsText_data();
    void titleScreenStaysLightWhereTheWelcomeWindowPutsText();
    void rightColumnMirrorsTheLeftColumn();

    void generatorWritesEveryFileUnderItsFixedName();
    void listenIconIsWrittenAsATwentyFourBitBmp();
    void generatorFailsWhenTheArtFolderIsMissing();
    void generatorFailsWhenTheOutputCannotBeWritten_data();
    void generatorFailsWhenTheOutputCannotBeWritten();

private:
    static void addSoundRows();
    static void addPictureRows();
};

// WAV writer ---------------------------------------------------------------

void TestMediaGen::wavHeaderDescribesSixteenBitMonoPcmOfTheData_data()
{
    // Each row gives a sample count and a rate; every sample is 0.25 so only the header and data
    // length are checked here.
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<int>("sampleRate");

    // Zero samples must still give the full 44-byte header with a data size of 0.
    QTest::addRow("empty sound") << 0 << 44100;
    QTest::addRow("one sample") << 1 << 44100;
    QTest::addRow("odd sample count") << 441 << 44100;
    QTest::addRow("one second at 22050 Hz") << 22050 << 22050;
}

void TestMediaGen::wavHeaderDescribesSixteenBitMonoPcmOfTheData()
{
    QFETCH(int, sampleCount);
    QFETCH(int, sampleRate);

    const Samples samples(std::size_t(sampleCount), 0.25f);
    const QByteArray wav = WavWriter::encode(samples, sampleRate);
    // Two bytes per 16-bit mono sample, e.g. 441 samples give 882 data bytes and a 926-byte file.
    const quint32 dataSize = quint32(sampleCount) * 2;

    QCOMPARE(wav.size(), 44 + int(dataSize));
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    // The RIFF size counts everything after the "RIFF" tag and this size field, hence size minus
    // 8.
    QCOMPARE(le32(wav, 4), quint32(wav.size() - 8));
    QCOMPARE(wav.mid(8, 4), QByteArray("WAVE"));
    QCOMPARE(wav.mid(12, 4), QByteArray("fmt "));
    QCOMPARE(le32(wav, 16), 16u);
    QCOMPARE(le16(wav, 20), quint16(1));     // PCM
    QCOMPARE(le16(wav, 22), quint16(1));     // mono
    QCOMPARE(le32(wav, 24), quint32(sampleRate));
    // Byte rate is rate times the 2-byte block, e.g. 22050 Hz gives 44100 bytes per second.
    QCOMPARE(le32(wav, 28), quint32(sampleRate * 2));
    QCOMPARE(le16(wav, 32), quint16(2));     // block align
    QCOMPARE(le16(wav, 34), quint16(16));
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    QCOMPARE(le32(wav, 40), dataSize);
}

void TestMediaGen::wavSamplesAreRoundedAndClampedNotWrapped_data()
{
    QTest::addColumn<float>("sample");
    QTest::addColumn<int>("expected");

    QTest::addRow("silence") << 0.0f << 0;
    QTest::addRow("full scale up") << 1.0f << 32767;
    QTest::addRow("full scale down") << -1.0f << -32767;
    // The expected values imply a scale of 32767 with rounding to nearest: 0.5 gives 16383.5,
    // which rounds to 16384, and -0.001 gives -32.767, which rounds to -33.
    QTest::addRow("half rounds to nearest") << 0.5f << 16384;
    QTest::addRow("small negative") << -0.001f << -33;
    QTest::addRow("above full scale is clamped") << 1.5f << 32767;
    // Clamping is symmetric at -32767, not -32768, so full scale down mirrors full scale up.
    QTest::addRow("below full scale is clamped") << -3.0f << -32767;
}

void TestMediaGen::wavSamplesAreRoundedAndClampedNotWrapped()
{
    QFETCH(float, sample);
    QFETCH(int, expected);

    const Samples samples { sample };
    const QByteArray wav = WavWriter::encode(samples, 44100);
    // With one sample, the only data value sits right after the 44-byte header.
    QCOMPARE(int(qFromLittleEndian<qint16>(wav.constData() + 44)), expected);
}

// Sounds -------------------------------------------------------------------

void TestMediaGen::addSoundRows()
{
    // Row names are the sounds' names; each row gives the synthesis function and the accepted
    // duration in seconds.
    QTest::addColumn<Synthesizer>("synthesize");
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<double>("maxSeconds");

    QTest::addRow("CorrectAnswer") << Synthesizer(&SoundSynth::correctAnswer) << 0.5 << 0.8;
    QTest::addRow("WrongAnswer") << Synthesizer(&SoundSynth::wrongAnswer) << 0.4 << 0.7;
    QTest::addRow("myBeep") << Synthesizer(&SoundSynth::beep) << 0.06 << 0.15;
    QTest::addRow("NextCard") << Synthesizer(&SoundSynth::nextCard) << 0.2 << 0.35;
    QTest::addRow("chime") << Synthesizer(&SoundSynth::chime) << 1.0 << 1.5;
}

void TestMediaGen::soundIsShortUnclippedAndStartsAndEndsInSilence_data()
{
    addSoundRows();
}

void TestMediaGen::soundIsShortUnclippedAndStartsAndEndsInSilence()
{
    QFETCH(Synthesizer, synthesize);
    QFETCH(double, minSeconds);
    QFETCH(double, maxSeconds);

    const Samples samples = synthesize();
    const double seconds = double(samples.size()) / SoundSynth::SampleRate;
    // The duration check comes first. A failed QVERIFY2 returns, so front(), back() and the 1 ms
    // windows below are reached only when there are at least minSeconds of samples.
    QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

    // Audible, yet at least 3 dB below full scale so nothing ever clips.
    const float loudest = peak(samples);
    // 0.708 is about -3 dB of full scale.
    QVERIFY2(loudest > 0.1f && loudest < 0.708f, qPrintable(QString::number(loudest)));

    // A sound that starts or stops at a non-zero level clicks on every play.
    const std::size_t oneMs = SoundSynth::SampleRate / 1000;
    QVERIFY(std::abs(samples.front()) < 0.002f);
    QVERIFY(std::abs(samples.back()) < 0.002f);
    // The first and last millisecond must be nearly silent in RMS, not just their single edge
    // samples, so a fade of more than a sample is needed.
    QVERIFY2(rms(samples, 0, oneMs) < 0.03, qPrintable(QString::number(rms(samples, 0, oneMs))));
    QVERIFY2(rms(samples, samples.size() - oneMs, oneMs) < 0.03,
             qPrintable(QString::number(rms(samples, samples.size() - oneMs, oneMs))));
}

void TestMediaGen::soundIsTheSameOnEverySynthesis_data()
{
    addSoundRows();
}

void TestMediaGen::soundIsTheSameOnEverySynthesis()
{
    QFETCH(Synthesizer, synthesize);
    // Vector equality compares every float, so any randomness or state carried between calls fails
    // the test.
    QVERIFY(synthesize() == synthesize());
}

void TestMediaGen::wrongAnswerIsSofterThanCorrectAnswer()
{
    // A wrong answer must never sound like a telling-off.
    QCOMPARE_LT(peak(SoundSynth::wrongAnswer()), peak(SoundSynth::correctAnswer()));
}

// Pictures -----------------------------------------------------------------

void TestMediaGen::addPictureRows()
{
    // Row names match the output file names the generator test looks for; svgSource is the file
    // the picture is drawn from, or empty when the picture is painted in code.
    QTest::addColumn<Drawing>("draw");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("svgSource");

    QTest::addRow("titleScreen") << Drawing(&ArtRenderer::titleScreen) << QSize(675, 155)
                                 << QStringLiteral("titleScreen.svg");
    QTest::addRow("LColumn50x200") << Drawing(&ArtRenderer::leftColumn) << QSize(50, 200)
                                   << QStringLiteral("column.svg");
    QTest::addRow("RColumn50x200") << Drawing(&ArtRenderer::rightColumn) << QSize(50, 200)
                                   << QStringLiteral("column.svg");
    QTest::addRow("aboutTitle") << Drawing(&ArtRenderer::aboutTitle) << QSize(445, 72)
                                << QStringLiteral("aboutTitle.svg");
    QTest::addRow("topOfDollar") << Drawing(&ArtRenderer::topOfDollar) << QSize(316, 25) << QString();
    QTest::addRow("pListenButton_th1") << Drawing(&ArtRenderer::listenIcon) << QSize(32, 32)
                                       << QStringLiteral("listenButton.svg");
    QTest::addRow("pAwardStarPrint") << Drawing(&ArtRenderer::awardStar) << QSize(180, 180)
                                     << QStringLiteral("awardStar.svg");
}

void TestMediaGen::pictureHasItsSizeAndIsNotBlank_data()
{
    addPictureRows();
}

void TestMediaGen::pictureHasItsSizeAndIsNotBlank()
{
    QFETCH(Drawing, draw);
    QFETCH(QSize, size);

    ArtRenderer art(ArtDir);
    const QImage image = draw(art);
    // A null image means the render failed; errorString then shows the reason in the failure
    // message.
    QVERIFY2(!image.isNull(), qPrintable(art.errorString()));
    QCOMPARE(image.size(), size);
    // Anti-aliased art has many shades; a failed render has one or two.
    QCOMPARE_GT(distinctColours(image), 16);

    // The same picture for sharp screens and printing: drawn on twice the
    // pixels, it shrinks back to the 1x picture, give or take the edges'
    // shading (most in the banknote border's hairlines, about 7 levels).
    ArtRenderer twiceArt(ArtDir, 2);
    const QImage twice = draw(twiceArt);
    QVERIFY2(!twice.isNull(), qPrintable(twiceArt.errorString()));
    QCOMPARE(twice.size(), size * 2);
    // Smooth scaling averages each 2x2 block back to one pixel; both images are converted to
    // ARGB32 so pixel() returns the same representation for the comparison.
    const QImage shrunk = twice.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    const QImage once = image.convertToFormat(QImage::Format_ARGB32);
    qint64 difference = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = once.pixel(x, y);
            const QRgb b = shrunk.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                          + std::abs(qAlpha(a) - qAlpha(b));
        }
    }
    // The sum covers four channels per pixel, so this is the mean absolute difference per channel
    // on a 0 to 255 scale.
    const double mean = double(difference) / (4.0 * size.width() * size.height());
    QVERIFY2(mean < 12.0, qPrintable(QStringLiteral("mean difference %1 per channel").arg(mean)));
}

void TestMediaGen::pictureIsTheSameOnEveryRender_data()
{
    addPictureRows();
}

void TestMediaGen::pictureIsTheSameOnEveryRender()
{
    QFETCH(Drawing, draw);

    // Two separate renderers, so a cache inside one renderer cannot make the two results match.
    ArtRenderer first(ArtDir);
    ArtRenderer second(ArtDir);
    QCOMPARE(draw(first), draw(second));
}

void TestMediaGen::pictureFailsWithAReasonWhenItsSvgIsMissing_data()
{
    addPictureRows();
}

void TestMediaGen::pictureFailsWithAReasonWhenItsSvgIsMissing()
{
    QFETCH(Drawing, draw);
    QFETCH(QString, svgSource);
    // Only topOfDollar has no SVG source in the rows, so only it is skipped.
    if (svgSource.isEmpty())
        QSKIP("painted in code, it needs no SVG source");

    QTemporaryDir emptyArtDir;
    QVERIFY(emptyArtDir.isValid());
    // The temporary directory is created empty, so every SVG lookup fails.
    ArtRenderer art(emptyArtDir.path());
    QVERIFY(draw(art).isNull());
    // The error must name the missing file, e.g. "column.svg" for both columns.
    QVERIFY2(art.errorString().contains(svgSource), qPrintable(art.errorString()));
}

void TestMediaGen::titleScreenStaysLightWhereTheWelcomeWindowPutsText_data()
{
    // The welcome window draws black text straight onto this picture.
    QTest::addColumn<QRect>("area");

    // QRect includes its right and bottom edges as right() = left + width - 1, so this covers x
    // 490 to 612 and y 46 to 65, inside the 675x155 picture.
    QTest::addRow("version label") << QRect(490, 46, 123, 20);
    QTest::addRow("ownership notice") << QRect(60, 134, 555, 20);
}

void TestMediaGen::titleScreenStaysLightWhereTheWelcomeWindowPutsText()
{
    QFETCH(QRect, area);

    ArtRenderer art(ArtDir);
    const QImage image = art.titleScreen();
    QVERIFY(!image.isNull());
    // Loops run to bottom() and right() inclusive because QRect counts those edges as inside.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int lightness = QColor(image.pixel(x, y)).lightness();
            // QFAIL stops at the first dark pixel and reports its position and lightness.
            if (lightness < 235)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 has lightness %3").arg(x).arg(y).arg(lightness)));
        }
    }
}

void TestMediaGen::rightColumnMirrorsTheLeftColumn()
{
    ArtRenderer art(ArtDir);
    const QImage left = art.leftColumn();
    QVERIFY(!left.isNull());
    // mirrored(true, false) flips horizontally only, so the right column must be the exact
    // left-to-right mirror of the left.
    QCOMPARE(art.rightColumn(), left.mirrored(true, false));
    // Lit from opposite sides, so they really differ.
    QVERIFY(art.rightColumn() != left);
}

// The generator ------------------------------------------------------------

void TestMediaGen::generatorWritesEveryFileUnderItsFixedName()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    MediaGenerator generator(ArtDir, out.path());
    // generate() returns false on failure, and errorString() then holds the reason.
    QVERIFY2(generator.generate(), qPrintable(generator.errorString()));

    const QStringList pictures = MediaGenerator::pictureFileNames();
    const QStringList sounds = MediaGenerator::soundFileNames();
    // Seven pictures, each also drawn at twice the size under "@2x" names.
    QCOMPARE(pictures.size(), 14);
    QCOMPARE(sounds.size(), 5);

    // The program opens pictures by path and lets Qt recognise the format.
    for (const QString &name : pictures) {
        // The QImage constructor detects the format from the file contents, so this fails for any
        // file Qt cannot read regardless of its extension.
        const QImage image(out.filePath(name));
        QVERIFY2(!image.isNull(), qPrintable(name));
    }
    QCOMPARE(QImage(out.filePath(QStringLiteral("titleScreen.pict"))).size(), QSize(675, 155));
    QCOMPARE(QImage(out.filePath(QStringLiteral("pAwardStarPrint.pict"))).size(), QSize(180, 180));
    // The @2x copies are exactly double in each dimension, e.g. 675x155 becomes 1350x310.
    QCOMPARE(QImage(out.filePath(QStringLiteral("titleScreen@2x.pict"))).size(), QSize(1350, 310));
    QCOMPARE(QImage(out.filePath(QStringLiteral("pAwardStarPrint@2x.pict"))).size(), QSize(360, 360));
    QCOMPARE(QImage(out.filePath(QStringLiteral("LColumn50x200@2x.pict"))).size(), QSize(100, 400));

    for (const QString &name : sounds) {
        QFile file(out.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QByteArray wav = file.readAll();
        QVERIFY2(wav.startsWith("RIFF") && wav.mid(8, 4) == "WAVE", qPrintable(name));
        // The data size at byte 40 must equal everything after a plain 44-byte header, so no extra
        // chunks may come before the samples.
        QCOMPARE(qsizetype(le32(wav, 40)), wav.size() - 44);
    }
}

void TestMediaGen::listenIconIsWrittenAsATwentyFourBitBmp()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    MediaGenerator generator(ArtDir, out.path());
    QVERIFY2(generator.generate(), qPrintable(generator.errorString()));

    QFile file(out.filePath(QStringLiteral("pListenButton_th1.bmp")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bmp = file.readAll();
    QVERIFY(bmp.startsWith("BM"));
    // Byte 28 is the bits-per-pixel field of a BMP: the 14-byte file header plus 14 bytes into the
    // info header.
    QCOMPARE(le16(bmp, 28), quint16(24));
    QCOMPARE(QImage::fromData(bmp, "BMP").size(), QSize(32, 32));

    QFile twice(out.filePath(QStringLiteral("pListenButton_th1@2x.bmp")));
    QVERIFY(twice.open(QIODevice::ReadOnly));
    const QByteArray twiceBmp = twice.readAll();
    QVERIFY(twiceBmp.startsWith("BM"));
    QCOMPARE(le16(twiceBmp, 28), quint16(24));
    QCOMPARE(QImage::fromData(twiceBmp, "BMP").size(), QSize(64, 64));
}

void TestMediaGen::generatorFailsWhenTheArtFolderIsMissing()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    // The art path points to a folder that does not exist; titleScreen.svg must appear in the
    // error, so generation stops when the title screen's SVG is not found.
    MediaGenerator generator(out.filePath(QStringLiteral("no-such-art")), out.path());
    QVERIFY(!generator.generate());
    QVERIFY2(generator.errorString().contains(QStringLiteral("titleScreen.svg")),
             qPrintable(generator.errorString()));
}

void TestMediaGen::generatorFailsWhenTheOutputCannotBeWritten_data()
{
    // blockedPath is relative to a temporary root; blockWithFolder chooses between creating a
    // folder there and creating an empty file.
    QTest::addColumn<QString>("blockedPath");
    QTest::addColumn<bool>("blockWithFolder");

    // A plain file where the resource folder should be.
    QTest::addRow("resource folder is a file") << QStringLiteral("Resources") << false;
    // A folder squatting on an output name makes that one write fail.
    QTest::addRow("picture name taken by a folder") << QStringLiteral("Resources/aboutTitle.pict") << true;
    QTest::addRow("sound name taken by a folder") << QStringLiteral("Resources/NextCard.wav") << true;
}

void TestMediaGen::generatorFailsWhenTheOutputCannotBeWritten()
{
    QFETCH(QString, blockedPath);
    QFETCH(bool, blockWithFolder);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString blocker = root.filePath(blockedPath);
    if (blockWithFolder) {
        // mkpath also creates Resources, so the generator's output folder exists and only the one
        // name is blocked.
        QVERIFY(QDir().mkpath(blocker));
    } else {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Output always goes to root/Resources, so each row's blocker either replaces that folder or
    // occupies one file name inside it.
    MediaGenerator generator(ArtDir, root.filePath(QStringLiteral("Resources")));
    QVERIFY(!generator.generate());
    // The error must name the exact path that could not be written.
    QVERIFY2(generator.errorString().contains(blocker), qPrintable(generator.errorString()));
}

QTEST_MAIN(TestMediaGen)
#include "tst_mediagen.moc"
