/*
 * Writes the resource folder from two fixed tables: pictures, each drawn by an ArtRenderer member
 * and saved in its named format, and sounds, each a SoundSynth function whose samples WavWriter
 * encodes. generate() creates the output folder, writes every picture at scale 1 and again at
 * scale 2 under its @2x name, then every sound. The first failure stops the run with its message
 * in m_error, and files already written stay. The static name lists read the same tables, so they
 * match what generate() writes.
 */
#include "mediagen/mediagenerator.h"

#include "mediagen/artrenderer.h"
#include "mediagen/soundsynth.h"
#include "mediagen/wavwriter.h"

#include <QDir>
#include <QImage>
#include <QSaveFile>

#include <functional>
#include <vector>

namespace {

// Pairs an output name with a free function returning mono samples at SoundSynth::SampleRate.
struct SoundFile
{
    const char *fileName;
    std::vector<float> (*synthesize)();
};

const SoundFile Sounds[] = {
    { "CorrectAnswer.wav", &SoundSynth::correctAnswer },
    { "WrongAnswer.wav", &SoundSynth::wrongAnswer },
    { "myBeep.wav", &SoundSynth::beep },
    { "NextCard.wav", &SoundSynth::nextCard },
    { "chime.wav", &SoundSynth::chime },
};

struct Picture
{
    const char *fileName;
    const char *format;
    // A std::function can hold member pointers of either constness, since topOfDollar is const and
    // the others are not, and calls each on an ArtRenderer reference.
    std::function<QImage(ArtRenderer &)> draw;
};

// Built once on first call; pictureFileNames and writePictures both walk it in the same order.
const std::vector<Picture> &pictures()
{
    // Qt recognises a picture by its content, so PNG bytes can carry the
    // program's historical .pict names; the listen icon alone must be a real
    // BMP, as its name promises.
    static const std::vector<Picture> table = {
        { "titleScreen.pict", "PNG", &ArtRenderer::titleScreen },
        { "LColumn50x200.pict", "PNG", &ArtRenderer::leftColumn },
        { "RColumn50x200.pict", "PNG", &ArtRenderer::rightColumn },
        { "aboutTitle.pict", "PNG", &ArtRenderer::aboutTitle },
        { "topOfDollar.pict", "PNG", &ArtRenderer::topOfDollar },
        { "pListenButton_th1.bmp", "BMP", &ArtRenderer::listenIcon },
        { "pAwardStarPrint.pict", "PNG", &ArtRenderer::awardStar },
    };
    return table;
}

} // namespace

MediaGenerator::MediaGenerator(const QString &artDir, const QString &outDir)
    : m_artDir(artDir)
    , m_outDir(outDir)
{
}

QString MediaGenerator::errorString() const
{
    return m_error;
}

QStringList MediaGenerator::pictureFileNames()
{
    QStringList names;
    for (const Picture &picture : pictures())
        names << QString::fromLatin1(picture.fileName);
    for (const Picture &picture : pictures())
        names << twiceSizeName(QString::fromLatin1(picture.fileName));
    return names;
}

QString MediaGenerator::twiceSizeName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName + QStringLiteral("@2x") : fileName.left(dot) + QStringLiteral("@2x") + fileName.mid(dot);
}

QStringList MediaGenerator::soundFileNames()
{
    QStringList names;
    for (const SoundFile &sound : Sounds)
        names << QString::fromLatin1(sound.fileName);
    return names;
}

bool MediaGenerator::generate()
{
    if (!QDir().mkpath(m_outDir)) {
        m_error = QStringLiteral("cannot create output folder %1").arg(m_outDir);
        return false;
    }
    return writePictures() && writeSounds();
}

bool MediaGenerator::writePictures()
{
    // Scale 1 runs first, so every plain name is written before any @2x name; each scale gets its
    // own ArtRenderer.
    for (int scale : {1, 2}) {
        if (!writePictures(scale))
            return false;
    }
    return true;
}

bool MediaGenerator::writePictures(int scale)
{
    ArtRenderer art(m_artDir, scale);
    for (const Picture &picture : pictures()) {
        const QString name = QString::fromLatin1(picture.fileName);
        const QString path = QDir(m_outDir).filePath(scale == 1 ? name : twiceSizeName(name));
        const QImage image = picture.draw(art);
        // A null image means an SVG source was missing or unreadable; the renderer's errorString
        // names it.
        if (image.isNull()) {
            m_error = QStringLiteral("cannot draw %1: %2").arg(path, art.errorString());
            return false;
        }
        // QSaveFile replaces the old file only once the new one is complete.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, picture.format) || !file.commit()) {
            m_error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
            return false;
        }
    }
    return true;
}

bool MediaGenerator::writeSounds()
{
    for (const SoundFile &sound : Sounds) {
        const QString path = QDir(m_outDir).filePath(QString::fromLatin1(sound.fileName));
        const std::vector<float> samples = sound.synthesize();
        // WavWriter fills m_error itself on failure.
        if (!WavWriter::write(path, samples, SoundSynth::SampleRate, &m_error))
            return false;
    }
    return true;
}
