#include "cards/cardpicturestore.h"

#include "media/pixelratio.h"
#include "platform/quitting.h"
#include "platform/services.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <zip.h>

#include <memory>
#include <utility>

namespace {

constexpr int kStoreEntries = 100;

void fail(const char *message)
{
    services().messageBox->show(QString::fromLatin1(message));
    quitApplication();
}

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// Reads the entry until libzip reports its end: only then has the entry's
// checksum been compared, and a damaged entry reports an error instead of
// handing back corrupted bytes. An entry larger than any card, by its header
// or by what it inflates to (libzip hands out more than the header declares),
// is refused without reading it all.
QByteArray readEntry(zip_t *archive, const QByteArray &name)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name.constData(), ZIP_FL_ENC_GUESS, &stat) != 0)
        return {};
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kLargestCardEntryBytes))
        return {};
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(archive, name.constData(), 0));
    if (!file)
        return {};
    QByteArray bytes;
    if (stat.valid & ZIP_STAT_SIZE)
        bytes.reserve(qsizetype(stat.size));
    char chunk[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
        if (got < 0)
            return {};
        if (got == 0)
            break;
        if (bytes.size() + got > kLargestCardEntryBytes)
            return {};
        bytes.append(chunk, qsizetype(got));
    }
    return bytes;
}

// Every card and picture of the store is an uncompressed 24-bit bitmap.
// Qt's reader converts those a pixel at a time through a QIODevice: 2.3 ms
// for a twice-size card, most of a frame once a question shows two of them.
// Row by row straight into the picture gives the same pixels (the fuzzer
// compares the two) in a fraction of that. The caller has checked that
// every row lies inside the bytes.
QImage decodeRgb24(const uchar *pixels, int width, int height, qint64 stride, bool bottomUp, qint32 dotsPerMeterX,
                   qint32 dotsPerMeterY)
{
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        const uchar *from = pixels + qint64(bottomUp ? height - 1 - y : y) * stride;
        auto *to = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = qRgb(from[2], from[1], from[0]);
    }
    // As Qt's reader: the header's resolution, whatever it says (0 keeps
    // the default).
    picture.setDotsPerMeterX(dotsPerMeterX);
    picture.setDotsPerMeterY(dotsPerMeterY);
    return picture;
}

} // namespace

QString cardEntryName(const QString &pictureName)
{
    for (int n = 1; n <= kStoreEntries; ++n) {
        if (pictureName == QLatin1String("Picture") + QString::number(n))
            return QStringLiteral("p%1.bmp").arg(n);
    }
    return {};
}

QString cardStorePath()
{
    const QString folder = services().files->packageFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("Tillwise.app/Contents/Resources/TillwiseResources"));
}

QImage decodeBmp(const QByteArray &bytes)
{
    // File header (14 bytes) and the start of a Windows info header (40
    // bytes or more). The older OS/2 header, which no card has, is refused.
    if (bytes.size() < 34 || !bytes.startsWith("BM"))
        return {};
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 declaredSize = qFromLittleEndian<quint32>(data + 2);
    const qint64 pixelOffset = qFromLittleEndian<quint32>(data + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(data + 14);
    const qint64 width = qFromLittleEndian<qint32>(data + 18);
    const qint64 height = qAbs(qint64(qFromLittleEndian<qint32>(data + 22)));
    const int bitCount = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    if (infoSize < 40 || width <= 0 || height == 0)
        return {};
    switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return {};
    }
    // width * bitCount stays below 2^36, and the row size is multiplied by
    // the height only once the product is known to fit. A picture whose
    // pixels could not fit in the largest entry is no card, whatever its
    // compression.
    const qint64 stride = ((width * bitCount + 31) / 32) * 4;
    if (stride > kLargestCardEntryBytes / height)
        return {};
    qint64 needed = declaredSize;
    if (compression == 0 /* BI_RGB */)
        needed = qMax(needed, pixelOffset + stride * height);
    if (needed <= 0 || bytes.size() < needed)
        return {};
    const int planes = qFromLittleEndian<quint16>(data + 26);
    // The store's own kind of bitmap: a plain Windows info header, no
    // palette, pixels after the headers. Anything else is left to Qt.
    if (bitCount == 24 && compression == 0 /* BI_RGB */ && planes == 1 && infoSize == 40 && pixelOffset >= 54) {
        const bool bottomUp = qFromLittleEndian<qint32>(data + 22) > 0;
        return decodeRgb24(data + pixelOffset, int(width), int(height), stride, bottomUp,
                           qFromLittleEndian<qint32>(data + 38), qFromLittleEndian<qint32>(data + 42));
    }
    return QImage::fromData(bytes, "BMP");
}

QImage mMacLoadPicture(const QString &pictureName)
{
    return loadCardPicture(pictureName, screenPixelRatio());
}

QImage loadCardPicture(const QString &pictureName, qreal devicePixelRatio)
{
    CardPictureRead read = readCardPicture(cardStorePath(), pictureName, devicePixelRatio);
    switch (read.store) {
    case CardPictureRead::Store::Read: break;
    case CardPictureRead::Store::Missing: fail(kStoreMissingMessage); break;
    case CardPictureRead::Store::Unreadable: fail(kStoreUnreadableMessage); break;
    }
    return std::move(read.picture);
}

CardPictureRead readCardPicture(const QString &storePath, const QString &pictureName, qreal devicePixelRatio)
{
    const QString entryName = cardEntryName(pictureName);
    const QByteArray entry = entryName.toUtf8();
    const bool sharp = devicePixelRatio > 1.0 && !entryName.isEmpty();

    if (storePath.isEmpty() || !QFileInfo::exists(storePath))
        return {{}, CardPictureRead::Store::Missing};

    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(storePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive)
        return {{}, error == ZIP_ER_NOENT ? CardPictureRead::Store::Missing : CardPictureRead::Store::Unreadable};

    if (sharp) {
        QImage twice = decodeBmp(readEntry(archive.get(), twiceSizeName(entryName).toUtf8()));
        if (!twice.isNull()) {
            archive.reset();
            return {atPixelRatio(std::move(twice), devicePixelRatio)};
        }
    }
    const QByteArray bytes = entry.isEmpty() ? QByteArray() : readEntry(archive.get(), entry);
    archive.reset();
    return {decodeBmp(bytes)};
}
