#include "media/media.h"

#include "files/regularfile.h"
#include "media/pixelratio.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <utility>

namespace Media {
namespace {

struct SoundSlot
{
    bool tried = false;
    std::shared_ptr<Sound> sound;
};

struct TextSlot
{
    bool tried = false;
    QByteArray text;
};

struct Cache
{
    QHash<QString, QImage> pictures;
    QHash<QString, SoundSlot> sounds;
    QHash<QString, TextSlot> texts;
};

Cache &cache()
{
    static Cache instance;
    return instance;
}

QString resourcePath(const QString &fileName)
{
    const QString folder = services().files->resourceFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(fileName);
}

QImage pictureFile(const QString &fileName)
{
    QImage &slot = cache().pictures[fileName];
    if (slot.isNull()) {
        const QString path = resourcePath(fileName);
        if (!path.isEmpty())
            slot = QImage(path); // read by content: the pictures are PNG bytes under their classic names
    }
    return slot;
}

// The twice-size picture fitted to the ratio, kept per ratio; the 1x picture
// if the twice-size file cannot be read.
QImage picture(const QString &fileName, qreal ratio)
{
    if (ratio <= 1.0)
        return pictureFile(fileName);
    const QString key = fileName + QLatin1Char(' ') + QString::number(ratio);
    const auto kept = cache().pictures.constFind(key);
    if (kept != cache().pictures.cend() && !kept->isNull())
        return *kept;
    // pictureFile() inserts into the same hash, which may grow and move its
    // entries: no reference into it is held across the call.
    QImage twice = pictureFile(twiceSizeName(fileName));
    if (twice.isNull())
        return pictureFile(fileName);
    QImage fitted = atPixelRatio(std::move(twice), ratio);
    cache().pictures.insert(key, fitted);
    return fitted;
}

QImage picture(const QString &fileName)
{
    return picture(fileName, screenPixelRatio());
}

std::shared_ptr<Sound> sound(const QString &fileName)
{
    SoundSlot &slot = cache().sounds[fileName];
    if (!slot.tried) {
        slot.tried = true;
        const QString path = resourcePath(fileName);
        if (!path.isEmpty())
            slot.sound = services().audio->load(path);
    }
    return slot.sound;
}

QByteArray text(const QString &fileName)
{
    TextSlot &slot = cache().texts[fileName];
    if (!slot.tried) {
        slot.tried = true;
        // A help text is a few kilobytes; a damaged package (a link to a
        // device, a huge file) must not stall the window or exhaust memory.
        QFile file;
        if (openRegularFile(file, resourcePath(fileName)))
            slot.text = file.read(kLongestHelpTextBytes);
    }
    return slot.text;
}

} // namespace

QImage LColumn50x200() { return picture(QStringLiteral("LColumn50x200.pict")); }
QImage RColumn50x200() { return picture(QStringLiteral("RColumn50x200.pict")); }
QImage titleScreen() { return picture(QStringLiteral("titleScreen.pict")); }
QImage aboutTitle() { return picture(QStringLiteral("aboutTitle.pict")); }
QImage topOfDollar() { return picture(QStringLiteral("topOfDollar.pict")); }
QImage pListenButton_th1() { return picture(QStringLiteral("pListenButton_th1.bmp")); }
QImage pAwardStarPrint() { return picture(QStringLiteral("pAwardStarPrint.pict")); }
QImage aboutTitleAt2x() { return picture(QStringLiteral("aboutTitle.pict"), 2.0); }
QImage pAwardStarPrintAt2x() { return picture(QStringLiteral("pAwardStarPrint.pict"), 2.0); }

std::shared_ptr<Sound> CorrectAnswer() { return sound(QStringLiteral("CorrectAnswer.wav")); }
std::shared_ptr<Sound> WrongAnswer() { return sound(QStringLiteral("WrongAnswer.wav")); }
std::shared_ptr<Sound> myBeep() { return sound(QStringLiteral("myBeep.wav")); }
std::shared_ptr<Sound> NextCard() { return sound(QStringLiteral("NextCard.wav")); }
std::shared_ptr<Sound> chime() { return sound(QStringLiteral("chime.wav")); }

QByteArray ReadMeFirst0() { return text(QStringLiteral("ReadMeFirst0.txt")); }
QByteArray ReadMeFirstMac1() { return text(QStringLiteral("ReadMeFirstMac1.txt")); }
QByteArray ReadMeFirstMac2() { return text(QStringLiteral("ReadMeFirstMac2.txt")); }
QByteArray ReadMeFirstMac3() { return text(QStringLiteral("ReadMeFirstMac3.txt")); }
QByteArray ReadMeFirstMac4() { return text(QStringLiteral("ReadMeFirstMac4.txt")); }
QByteArray ReadMeFirst6() { return text(QStringLiteral("ReadMeFirst6.txt")); }
QByteArray ReadMeFirst7() { return text(QStringLiteral("ReadMeFirst7.txt")); }
QByteArray ReadMeFirstMac8() { return text(QStringLiteral("ReadMeFirstMac8.txt")); }

void preloadSounds()
{
    // Through the audio service installed now: a sound tried before it came
    // (a silent stand-in's) is tried again.
    cache().sounds.clear();
    for (const auto accessor : {&CorrectAnswer, &WrongAnswer, &myBeep, &NextCard, &chime})
        accessor();
}

void play(const std::shared_ptr<Sound> &sound)
{
    if (sound)
        sound->play();
}

void clearCache()
{
    cache() = Cache{};
}

} // namespace Media
