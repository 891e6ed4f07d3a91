// tillwise-cardgen: draws the 100 card pictures and writes the card picture store.
//
//   tillwise-cardgen --store <path> [--bmp-dir <folder>]
//
// The store is a ZIP with entries p1.bmp to p100.bmp, followed by the same cards
// drawn at twice the size, p1@2x.bmp to p100@2x.bmp, for high-resolution
// screens and printing. Every run writes the same bytes: the arrangements are seeded by entry number and every entry carries
// the same fixed date, so a rebuild never changes the store.

#include "cardgen/cardlayout.h"
#include "cardgen/cardrenderer.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <zip.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "tillwise-cardgen: %s\n", qPrintable(message));
    return 1;
}

// ZIP keeps local wall-clock fields. Building the moment from local fields
// makes libzip write back the same fields whatever the build machine's zone.
time_t fixedEntryTime()
{
    std::tm fields{};
    fields.tm_year = 2020 - 1900;
    fields.tm_mon = 0;
    fields.tm_mday = 1;
    fields.tm_hour = 12;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

QString zipMessage(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

// Entries 1 to 100 at scale 1, then the same entries at scale 2.
QByteArray entryName(std::size_t index)
{
    const auto entry = static_cast<qulonglong>(index % kCardEntryCount + 1);
    return QByteArray("p") + QByteArray::number(entry) + (index < std::size_t(kCardEntryCount) ? ".bmp" : "@2x.bmp");
}

int writeStore(const QString &storePath, const std::vector<QByteArray> &pictures)
{
    const QString partPath = storePath + QStringLiteral(".part");
    QFile::remove(partPath);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(partPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString message = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return fail(QStringLiteral("cannot create %1: %2").arg(partPath, message));
    }

    const time_t stamp = fixedEntryTime();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QByteArray name = entryName(i);
        // libzip reads the buffers only in zip_close, so `pictures` outlives the archive.
        zip_source_t *source = zip_source_buffer(archive, pictures[i].constData(),
                                                 static_cast<zip_uint64_t>(pictures[i].size()), 0);
        if (!source) {
            const QString message = zipMessage(archive);
            zip_discard(archive);
            return fail(QStringLiteral("cannot add %1: %2").arg(QString::fromLatin1(name), message));
        }
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            const QString message = zipMessage(archive);
            zip_source_free(source);
            zip_discard(archive);
            return fail(QStringLiteral("cannot add %1: %2").arg(QString::fromLatin1(name), message));
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 9) < 0
            || zip_file_set_mtime(archive, entry, stamp, 0) < 0
            || zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX, 0100644u << 16) < 0) {
            const QString message = zipMessage(archive);
            zip_discard(archive);
            return fail(QStringLiteral("cannot set up %1: %2").arg(QString::fromLatin1(name), message));
        }
    }
    if (zip_close(archive) < 0) {
        const QString message = zipMessage(archive);
        zip_discard(archive);
        QFile::remove(partPath);
        return fail(QStringLiteral("cannot write %1: %2").arg(partPath, message));
    }

    // A reader never sees a half-written store: it appears whole or not at all.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(storePath).constData(), error);
    if (error) {
        QFile::remove(partPath);
        return fail(QStringLiteral("cannot move the store to %1: %2")
                        .arg(storePath, QString::fromLocal8Bit(error.message().c_str())));
    }
    return 0;
}

int writeLooseFiles(const QString &folder, const std::vector<QByteArray> &pictures)
{
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create %1").arg(folder));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(entryName(i))));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pictures[i]) != pictures[i].size()
            || !file.flush())
            return fail(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The generator never shows a window; it must also run where no display is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tillwise-cardgen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the coin card pictures and writes the card picture store."));
    parser.addHelpOption();
    const QCommandLineOption storeOption(QStringLiteral("store"), QStringLiteral("Write the store to <path>."),
                                         QStringLiteral("path"));
    const QCommandLineOption bmpOption(QStringLiteral("bmp-dir"),
                                       QStringLiteral("Also write p1.bmp to p100.bmp and p1@2x.bmp to p100@2x.bmp into <folder>, for looking at."),
                                       QStringLiteral("folder"));
    parser.addOption(storeOption);
    parser.addOption(bmpOption);
    if (!parser.parse(QGuiApplication::arguments()))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.isSet(storeOption) || !parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("usage: tillwise-cardgen --store <path> [--bmp-dir <folder>]"));

    std::vector<QByteArray> pictures;
    pictures.reserve(2 * kCardEntryCount);
    try {
        for (int scale : {1, 2}) {
            const CardRenderer renderer(scale);
            for (int entry = 1; entry <= kCardEntryCount; ++entry) {
                const QImage picture = renderer.render(entry);
                if (picture.size() != QSize(kCardPictureWidth, kCardPictureHeight) * scale)
                    return fail(QStringLiteral("picture %1 at scale %2 came out the wrong size").arg(entry).arg(scale));
                pictures.push_back(encodeBmp24(picture));
            }
        }
    } catch (const std::exception &error) {
        // A card whose coins find no room must stop the build, not ship without a picture.
        return fail(QString::fromLocal8Bit(error.what()));
    }

    if (parser.isSet(bmpOption)) {
        if (const int status = writeLooseFiles(parser.value(bmpOption), pictures); status != 0)
            return status;
    }
    return writeStore(parser.value(storeOption), pictures);
}
