/*
 * Reads one entry of a zip archive whole into memory with libzip; an unopenable archive or a
 * missing entry gives an empty array.
 */
#include "storeentry.h"

#include <QFile>

#include <zip.h>

QByteArray readStoreEntry(const QString &store, const QString &entryName)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(store).constData(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return {};
    QByteArray bytes;
    if (zip_file_t *file = zip_fopen(archive, entryName.toUtf8().constData(), 0)) {
        char chunk[65536];
        zip_int64_t got;
        // A read error returns -1 and ends the loop, keeping whatever bytes arrived before it.
        while ((got = zip_fread(file, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, qsizetype(got));
        zip_fclose(file);
    }
    zip_discard(archive);
    return bytes;
}
