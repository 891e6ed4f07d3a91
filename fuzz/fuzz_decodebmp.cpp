// Feeds arbitrary bytes to the card decoder. Besides the sanitizers' own
// findings, a decoded picture must be one a store entry could hold, and must
// be exactly what Qt's own reader makes of the same bytes where the decoder
// reads them itself, for speed (24-bit bitmaps): not one pixel may differ.

#include "cards/cardpicturestore.h"

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Qt warns about every undecodable header; that is expected here.
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage picture = decodeBmp(bytes);
    // The fewest bits a pixel has is one; Qt widens every depth to at most
    // 32 bits, so a picture from an accepted header stays within these bounds.
    if (picture.isNull())
        return 0;
    if (qint64(picture.width()) * picture.height() > kLargestCardEntryBytes * 8)
        __builtin_trap();
    // Only 24-bit pictures are compared: Qt's reader leaves some pixels of
    // damaged indexed bitmaps uninitialised, so two of its own readings of
    // such bytes differ.
    if (size >= 30 && data[28] == 24 && data[29] == 0) {
        const QImage byQt = QImage::fromData(bytes, "BMP");
        if (byQt != picture || byQt.dotsPerMeterX() != picture.dotsPerMeterX()
            || byQt.dotsPerMeterY() != picture.dotsPerMeterY())
            __builtin_trap();
    }
    return 0;
}
