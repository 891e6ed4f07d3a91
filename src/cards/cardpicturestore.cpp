#include "cards/cardpicturestore.h"

#include "platform/quitting.h"
#include "platform/services.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtEndian>

#include <zip.h>

#include <memory>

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

} // namespace

QString cardEntryName(const QString &pictureName)
{
    for (int n = 1; n <= kStoreEntries; ++n) {
        if (pictureName == QLatin1String("Picture") + QString::number(n))
            return QStringLiteral("p%1.bmp").arg(n);
    }
    return {};
}

QString twiceSizeName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName + QStringLiteral("@2x") : fileName.left(dot) + QStringLiteral("@2x") + fileName.mid(dot);
}

qreal screenPixelRatio()
{
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage atPixelRatio(const QImage &twiceSize, qreal ratio)
{
    if (twiceSize.isNull())
        return twiceSize;
    QImage fitted = twiceSize;
    if (ratio < 2.0) {
        const QSize device(qRound(twiceSize.width() / 2.0 * ratio), qRound(twiceSize.height() / 2.0 * ratio));
        fitted = twiceSize.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        fitted.setDevicePixelRatio(ratio);
    } else {
        fitted.setDevicePixelRatio(2.0);
    }
    return fitted;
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
    return QImage::fromData(bytes, "BMP");
}

QImage mMacLoadPicture(const QString &pictureName)
{
    return loadCardPicture(pictureName, screenPixelRatio());
}

QImage loadCardPicture(const QString &pictureName, qreal devicePixelRatio)
{
    const QString entryName = cardEntryName(pictureName);
    const QByteArray entry = entryName.toUtf8();
    const bool sharp = devicePixelRatio > 1.0 && !entryName.isEmpty();

    const QString path = cardStorePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        fail(kStoreMissingMessage);
        return {};
    }

    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        fail(error == ZIP_ER_NOENT ? kStoreMissingMessage : kStoreUnreadableMessage);
        return {};
    }

    if (sharp) {
        const QImage twice = decodeBmp(readEntry(archive.get(), twiceSizeName(entryName).toUtf8()));
        if (!twice.isNull()) {
            archive.reset();
            return atPixelRatio(twice, devicePixelRatio);
        }
    }
    const QByteArray bytes = entry.isEmpty() ? QByteArray() : readEntry(archive.get(), entry);
    archive.reset();
    return decodeBmp(bytes);
}
