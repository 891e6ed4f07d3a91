/*
 * Tests the card picture store, an archive of bitmaps written with libzip. loadCardPicture and
 * mMacLoadPicture find entries by picture name and pick a twice-size entry on sharp screens.
 * decodeBmp turns an entry's bytes into an image. The helpers build bitmaps with Qt's BMP writer
 * and write, rewrite or damage a store at the session's resource path before a load. The failure
 * rows split in two, checked through the session's fake message box and system: a missing or
 * unreadable store shows a message and quits once, while a bad entry gives only a null picture
 * with no message and no quit.
 */
#include "cards/cardpicturestore.h"
#include "media/pixelratio.h"
#include "platform/quitting.h"
#include "testsession.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <zip.h>

#include <map>

namespace {

QByteArray bmpBytes(const QImage &image)
{
    // Encodes the image with Qt's BMP writer into an in-memory buffer, giving the bytes an entry
    // holds.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QByteArray bmpBytes(QColor colour)
{
    // A one-colour 24-bit picture of card size, 450 x 350.
    QImage image(450, 350, QImage::Format_RGB888);
    image.fill(colour);
    return bmpBytes(image);
}

// Overwrites a little-endian field of a bitmap's headers.
template<typename T>
QByteArray withField(QByteArray bytes, int offset, T value)
{
    qToLittleEndian<T>(value, bytes.data() + offset);
    return bytes;
}

// Writes a store with the given entries, uncompressed so a test can find an
// entry's bytes in the file and damage them, or deflated as the build writes
// it.
bool writeStore(const QString &path, const std::map<std::string, QByteArray> &entries, bool deflated = false)
{
    QFile::remove(path);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return false;
    for (const auto &[name, bytes] : entries) {
        // The final 0 tells libzip not to free the buffer. The bytes are read only at zip_close,
        // so they must outlive it, which the referenced map does.
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
        if (index < 0)
            return false;
        // Compression is set per entry after adding it. ZIP_CM_STORE keeps the bytes verbatim in
        // the file.
        zip_set_file_compression(archive, zip_uint64_t(index), deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // The archive is written out only by zip_close, so its result decides success.
    return zip_close(archive) == 0;
}

// Makes every header of a one-entry store claim another inflated size, as a
// damaged or hostile store can; the central directory and the local header
// agree, so the store still passes its consistency check.
QByteArray withDeclaredSize(QByteArray store, quint32 size)
{
    // The first local header and the last central directory record; in a one-entry store both
    // belong to that entry.
    const qsizetype local = store.indexOf(QByteArrayLiteral("PK\x03\x04"));
    const qsizetype central = store.lastIndexOf(QByteArrayLiteral("PK\x01\x02"));
    if (local < 0 || central < 0)
        return {};
    // In the zip format, offset 22 of a local header and offset 24 of a central record hold the
    // uncompressed size. The compressed data itself is left untouched.
    qToLittleEndian<quint32>(size, store.data() + local + 22);
    qToLittleEndian<quint32>(size, store.data() + central + 24);
    return store;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which callers check for.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY here returns only from this helper, so the calling test records the failure but
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class CardPictureStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void pictureNamesMapToTheirEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("entry");
        QTest::addRow("first") << "Picture1" << "p1.bmp";
        QTest::addRow("last of the cards") << "Picture50" << "p50.bmp";
        QTest::addRow("first of the second arrangement") << "Picture51" << "p51.bmp";
        QTest::addRow("last") << "Picture100" << "p100.bmp";
        // Only Picture followed by 1 to 100, with no leading zero, other case or extra characters,
        // names an entry. Every other name gives an empty entry name.
        QTest::addRow("no card") << "Picture0" << "";
        QTest::addRow("past the end") << "Picture101" << "";
        QTest::addRow("leading zero") << "Picture07" << "";
        QTest::addRow("lower case") << "picture7" << "";
        QTest::addRow("trailing space") << "Picture7 " << "";
        QTest::addRow("empty") << "" << "";
        QTest::addRow("a path") << "Picture1/../p2" << "";
    }

    void pictureNamesMapToTheirEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, entry);
        QCOMPARE(cardEntryName(name), entry);
    }

    void twiceSizeNamesPutTheMarkBeforeTheSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("twice");
        QTest::addRow("first card") << "p1.bmp" << "p1@2x.bmp";
        QTest::addRow("last card") << "p100.bmp" << "p100@2x.bmp";
        QTest::addRow("a banner") << "titleScreen.pict" << "titleScreen@2x.pict";
        QTest::addRow("the listen icon") << "pListenButton_th1.bmp" << "pListenButton_th1@2x.bmp";
        // A name with no suffix gets the mark at its end.
        QTest::addRow("no suffix") << "Picture" << "Picture@2x";
    }

    void twiceSizeNamesPutTheMarkBeforeTheSuffix()
    {
        QFETCH(QString, name);
        QFETCH(QString, twice);
        QCOMPARE(twiceSizeName(name), twice);
    }

    // A card is laid out at 450 x 350 on every screen; the picture has one
    // pixel per device pixel up to twice that, the size of the sharpest art.
    void everyEntryOfTheBuiltStoreDecodesToACardPicture_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("size");
        QTest::addRow("ordinary screen") << 1.0 << QSize(450, 350);
        // The size is 450 x 350 times the ratio, rounded. At 1.25, 562.5 and 437.5 round up to 563
        // and 438. Ratios above 2 are capped at 2, which gives 900 x 700.
        QTest::addRow("one and a quarter") << 1.25 << QSize(563, 438);
        QTest::addRow("one and a half") << 1.5 << QSize(675, 525);
        QTest::addRow("two") << 2.0 << QSize(900, 700);
        QTest::addRow("three: the sharpest art there is") << 3.0 << QSize(900, 700);
    }

    void everyEntryOfTheBuiltStoreDecodesToACardPicture()
    {
        QFETCH(double, ratio);
        QFETCH(QSize, size);
        TestSession session;
        for (int n = 1; n <= 100; ++n) {
            const QImage picture = loadCardPicture(QStringLiteral("Picture%1").arg(n), ratio);
            QVERIFY2(!picture.isNull(), qPrintable(QString::number(n)));
            QCOMPARE(picture.size(), size);
            // The recorded ratio is the capped one, so a 900 x 700 picture still lays out at 450 x
            // 350.
            QCOMPARE(picture.devicePixelRatio(), qMin(ratio, 2.0));
        }
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
        QCOMPARE(session.fakes.system->quitCount, 0);
    }

    // An ordinary screen reads exactly what it always read.
    void anOrdinaryScreenLoadsTheFirstPictureOfTheEntry()
    {
        TestSession session;
        // The session's screen ratio is 1, so the ordinary entry is the one read.
        QCOMPARE(screenPixelRatio(), 1.0);
        const QImage picture = mMacLoadPicture(QStringLiteral("Picture7"));
        QCOMPARE(picture.size(), QSize(450, 350));
        QCOMPARE(picture.devicePixelRatio(), 1.0);
    }

    // A sharp screen whose twice-size entry is missing or damaged still shows
    // the card, from its ordinary entry.
    void aSharpScreenFallsBackToTheOrdinaryEntry_data()
    {
        QTest::addColumn<QString>("twice");
        QTest::addRow("no twice-size entry") << "";
        QTest::addRow("bytes that are no bitmap") << "garbage";
        QTest::addRow("truncated bitmap") << "truncated";
    }

    void aSharpScreenFallsBackToTheOrdinaryEntry()
    {
        QFETCH(QString, twice);
        TestSession session;
        const QString store = session.resourcePath(QStringLiteral("TillwiseResources"));
        QImage large(900, 700, QImage::Format_RGB888);
        large.fill(QColor(40, 90, 60));
        const QByteArray largeBytes = bmpBytes(large);
        std::map<std::string, QByteArray> entries{{"p1.bmp", bmpBytes(QColor(40, 90, 60))}};
        if (twice == QLatin1String("garbage"))
            entries["p1@2x.bmp"] = QByteArray("this is not a picture at all").repeated(50);
        else if (twice == QLatin1String("truncated"))
            entries["p1@2x.bmp"] = largeBytes.left(largeBytes.size() / 2);
        QVERIFY(writeStore(store, entries));
        const QImage picture = loadCardPicture(QStringLiteral("Picture1"), 2.0);
        QCOMPARE(picture.size(), QSize(450, 350));
        // Ratio 1 shows the ordinary entry was used. No message shows that a bad twice-size entry
        // does not count as a broken store.
        QCOMPARE(picture.devicePixelRatio(), 1.0);
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
    }

    void theSameNameTwiceGivesTwoSeparateEqualPictures()
    {
        TestSession session;
        const QImage first = mMacLoadPicture(QStringLiteral("Picture12"));
        const QImage second = mMacLoadPicture(QStringLiteral("Picture12"));
        QVERIFY(!first.isNull());
        QCOMPARE(first, second);
        // Different cache keys show two separate images rather than one shared image. The
        // comparison with Picture13 shows that the equality check can fail.
        QVERIFY(first.cacheKey() != second.cacheKey());
        QVERIFY(first != mMacLoadPicture(QStringLiteral("Picture13")));
    }

    void aMissingStoreSaysSoAndQuits_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addRow("the store file") << "Tillwise.app/Contents/Resources/TillwiseResources";
        QTest::addRow("the Resources folder") << "Tillwise.app/Contents/Resources";
        QTest::addRow("the whole package") << "Tillwise.app";
    }

    void aMissingStoreSaysSoAndQuits()
    {
        QFETCH(QString, removed);
        TestSession session;
        // The removed path is relative to the session's package folder, from the store file up to
        // the whole package.
        const QString path = QDir(session.packageFolder()).filePath(removed);
        if (QFileInfo(path).isDir())
            QVERIFY(QDir(path).removeRecursively());
        else
            QVERIFY(QFile::remove(path));
        // Every removal, however deep, gives the same message and exactly one quit, which
        // isQuitting then reports.
        QVERIFY(mMacLoadPicture(QStringLiteral("Picture1")).isNull());
        QCOMPARE(session.fakes.messageBox->shown,
                 QStringList{"Tillwise Resources not found.  Please reinstall from original download. [M8244A]"});
        QCOMPARE(session.fakes.system->quitCount, 1);
        QVERIFY(isQuitting());
    }

    void aStoreThatIsNoContainerSaysSoAndQuits_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("asFolder");
        QByteArray random(8192, '\0');
        // A fixed seed gives the same random bytes on every run.
        QRandomGenerator generator(42);
        for (char &c : random)
            c = char(generator.bounded(256));
        QTest::addRow("empty") << QByteArray() << false;
        QTest::addRow("random bytes") << random << false;
        QTest::addRow("a picture") << bmpBytes(Qt::red) << false;
        // TRUNCATE and GARBLE are markers. The test replaces them with the real store cut in half
        // or with its tail damaged, because the store's bytes are only at hand once a session
        // exists.
        QTest::addRow("truncated") << QByteArray("TRUNCATE") << false;
        QTest::addRow("garbled directory") << QByteArray("GARBLE") << false;
        QTest::addRow("a folder") << QByteArray() << true;
    }

    void aStoreThatIsNoContainerSaysSoAndQuits()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, asFolder);
        TestSession session;
        const QString store = session.resourcePath(QStringLiteral("TillwiseResources"));
        const QByteArray real = readFile(store);
        // The real store must be long enough for the damaged range, which runs from 600 bytes
        // before the end to 30 bytes before it.
        QVERIFY(real.size() > 1000);
        if (content == "TRUNCATE") {
            content = real.left(real.size() / 2);
        } else if (content == "GARBLE") {
            // Overwrite the central directory, which lies at the end.
            content = real;
            // XOR with 0x5a flips bits through that range, leaving the final 30 bytes as written.
            for (qsizetype i = content.size() - 600; i < content.size() - 30; ++i)
                content[i] = char(content[i] ^ 0x5a);
        }
        QFile::remove(store);
        if (asFolder)
            QVERIFY(QDir().mkpath(store));
        else
            writeFile(store, content);

        QVERIFY(mMacLoadPicture(QStringLiteral("Picture1")).isNull());
        QCOMPARE(session.fakes.messageBox->shown,
                 QStringList{"Unable to open Tillwise Resources.  Please reinstall from original download.  [M8244B]"});
        QCOMPARE(session.fakes.system->quitCount, 1);
    }

    void aBadEntryGivesABlankPictureAndTheRoundGoesOn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("damage");
        QTest::addRow("entry not in the store") << "Picture7" << "";
        QTest::addRow("name of no entry") << "Picture0" << "";
        QTest::addRow("entry fails its checksum") << "Picture1" << "flip";
        QTest::addRow("truncated bitmap") << "Picture2" << "";
        QTest::addRow("bytes that are no bitmap") << "Picture3" << "";
        QTest::addRow("empty entry") << "Picture4" << "";
    }

    void aBadEntryGivesABlankPictureAndTheRoundGoesOn()
    {
        QFETCH(QString, name);
        QFETCH(QString, damage);
        TestSession session;
        const QString store = session.resourcePath(QStringLiteral("TillwiseResources"));
        const QByteArray good = bmpBytes(QColor(40, 90, 60));
        // The store is written uncompressed so each entry's bytes appear verbatim in the file. p2
        // is the card cut 4000 bytes short, p3 is text and p4 is empty.
        QVERIFY(writeStore(store, {{"p1.bmp", good},
                                   {"p2.bmp", good.left(good.size() - 4000)},
                                   {"p3.bmp", QByteArray("this is not a picture at all").repeated(50)},
                                   {"p4.bmp", QByteArray()},
                                   {"p5.bmp", good}}));
        if (damage == QLatin1String("flip")) {
            QByteArray bytes = readFile(store);
            // Finds the first verbatim copy of the good bitmap. Since Picture5 must still load
            // below, the flip has to land in p1.
            const qsizetype at = bytes.indexOf(good);
            QVERIFY(at > 0);
            // 5000 bytes in lies among the pixels, past the bitmap header. The entry is still
            // read, but its checksum no longer matches.
            bytes[at + 5000] = char(bytes[at + 5000] ^ 0xff);
            writeFile(store, bytes);
        }
        // The undamaged entry next to it still loads: the store itself is fine.
        QCOMPARE(mMacLoadPicture(QStringLiteral("Picture5")).size(), QSize(450, 350));
        // Each kind of bad entry gives a null picture, with no message and no quit.
        QVERIFY(mMacLoadPicture(name).isNull());
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
        QCOMPARE(session.fakes.system->quitCount, 0);
    }

    void anEntryFarLargerThanAnyCardIsRefused_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("understated");
        const QByteArray card = bmpBytes(QColor(40, 90, 60));
        // 9 MiB of zeros. Appended to a card, the bitmap still decodes, and deflated the zeros
        // shrink to almost nothing.
        const QByteArray padding(9 * 1024 * 1024, '\0');
        QImage huge(2000, 1500, QImage::Format_RGB888);
        huge.fill(Qt::darkGreen);
        // 2000 x 1500 at 3 bytes a pixel is 9,000,000 bytes of pixels.
        QTest::addRow("a picture far larger than a card") << bmpBytes(huge) << false;
        QTest::addRow("a card followed by megabytes") << card + padding << false;
        // libzip inflates past the size in the headers, so the read itself
        // must stop.
        QTest::addRow("headers that claim a card's size") << card + padding << true;
    }

    // Every row decodes to a picture if read whole; a small deflated store can
    // hold gigabytes, so such entries are refused instead.
    void anEntryFarLargerThanAnyCardIsRefused()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, understated);
        // Every row decodes when read whole, so only its size can be why the load refuses it.
        QVERIFY(!QImage::fromData(entry, "BMP").isNull());
        TestSession session;
        const QString store = session.resourcePath(QStringLiteral("TillwiseResources"));
        if (understated) {
            // The store holds only p2. Its local header and central record are both rewritten to
            // claim the size of a blue card's bitmap, which equals any 450 x 350 card's.
            QVERIFY(writeStore(store, {{"p2.bmp", entry}}, true));
            const QByteArray lying = withDeclaredSize(readFile(store), quint32(bmpBytes(Qt::blue).size()));
            QVERIFY(!lying.isEmpty());
            writeFile(store, lying);
        } else {
            QVERIFY(writeStore(store, {{"p1.bmp", bmpBytes(Qt::blue)}, {"p2.bmp", entry}}, true));
            // Picture1 loading shows the store itself opens, so the refusal of Picture2 concerns
            // only the entry.
            QCOMPARE(mMacLoadPicture(QStringLiteral("Picture1")).size(), QSize(450, 350));
        }
        // Under 1 MiB on disk, while the entry inflates to more than 9 MiB.
        QVERIFY(QFileInfo(store).size() < 1024 * 1024);
        QVERIFY(mMacLoadPicture(QStringLiteral("Picture2")).isNull());
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
        QCOMPARE(session.fakes.system->quitCount, 0);
    }

    void decodingRefusesHeadersNoCardCanHave_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray card = bmpBytes(Qt::blue);
        // Offsets in the info header: width 18, height 22, bit count 28,
        // compression 30.
        QTest::addRow("width and height whose pixel size overflows")
            << withField<qint32>(withField<qint32>(withField<quint16>(card, 28, 32), 18, 0x7fffffff), 22, 0x7fffffff);
        // 0x80000000 is the most negative 32-bit height, and its negation does not fit in 32 bits.
        QTest::addRow("the largest bottom-up height") << withField<qint32>(card, 22, qint32(0x80000000u));
        QTest::addRow("negative width") << withField<qint32>(card, 18, -450);
        QTest::addRow("zero width") << withField<qint32>(card, 18, 0);
        QTest::addRow("zero height") << withField<qint32>(card, 22, 0);
        QTest::addRow("no bit depth") << withField<quint16>(card, 28, 0);
        // Depths outside the 1, 8, 16, 24 and 32 bits that the next test accepts.
        QTest::addRow("two bits per pixel") << withField<quint16>(card, 28, 2);
        QTest::addRow("sixty-four bits per pixel") << withField<quint16>(card, 28, 64);
        QTest::addRow("the largest bit depth") << withField<quint16>(card, 28, 0xffff);
        // Run-length data is not checked against the file size; its picture
        // must still be one an entry could hold.
        // The old OS/2 header gives no room for the checks above; no card is
        // written with it. Qt decodes this one into a full-size picture whose
        // lower half is garbage.
        QByteArray os2("BM\0\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\xc2\x01\x5e\x01\x01\0\x18\0", 26);
        // Half of the card's pixel bytes follow the 26-byte OS/2 headers, skipping the card's own
        // 54 bytes of headers.
        os2 += card.mid(54, (card.size() - 54) / 2);
        // Offset 2 holds the file size, set here to the shortened length.
        QTest::addRow("an OS/2 header over half the pixels") << withField<quint32>(os2, 2, quint32(os2.size()));
        // 12000 x 12000 at 8 bits with run-length compression declares 144,000,000 pixels, while
        // the data that follows is only the card's.
        QTest::addRow("run-length coded, far larger than a card")
            << withField<quint32>(withField<quint16>(withField<qint32>(withField<qint32>(card, 18, 12000), 22, 12000), 28, 8),
                                  30, 1);
    }

    void decodingRefusesHeadersNoCardCanHave()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(decodeBmp(bytes).isNull());
    }

    void decodingAcceptsEveryBitDepthABitmapIsWrittenIn_data()
    {
        QTest::addColumn<int>("format");
        QTest::addRow("one bit") << int(QImage::Format_Mono);
        QTest::addRow("eight bits") << int(QImage::Format_Indexed8);
        QTest::addRow("sixteen bits") << int(QImage::Format_RGB16);
        QTest::addRow("twenty-four bits") << int(QImage::Format_RGB888);
        QTest::addRow("thirty-two bits with alpha") << int(QImage::Format_ARGB32);
    }

    void decodingAcceptsEveryBitDepthABitmapIsWrittenIn()
    {
        QFETCH(int, format);
        QImage picture(450, 350, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        // The decoded size shows that each converted picture is accepted at card size.
        const QByteArray bytes = bmpBytes(picture.convertToFormat(QImage::Format(format)));
        QCOMPARE(decodeBmp(bytes).size(), QSize(450, 350));
    }

    // The store's bitmaps (24 bits, no palette) are read by the program
    // itself rather than by Qt: every pixel must come out where it was
    // written, whichever way up the rows are stored and whatever padding
    // ends them.
    void aTwentyFourBitBitmapReadsBackPixelForPixel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("topDown");
        QTest::addRow("a card, rows bottom up") << 450 << false;
        QTest::addRow("odd width: each row padded") << 451 << false;
        QTest::addRow("rows top down") << 453 << true;
    }

    void aTwentyFourBitBitmapReadsBackPixelForPixel()
    {
        QFETCH(int, width);
        QFETCH(bool, topDown);
        constexpr int height = 350;
        QImage written(width, height, QImage::Format_RGB32);
        // Seeded with the width, so each row gives fixed random colours and any pixel read in the
        // wrong place or channel order shows.
        QRandomGenerator noise(width);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                written.setPixel(x, y, 0xff000000u | (noise.generate() & 0xffffffu));
        }
        // Unequal X and Y densities catch the two being swapped or dropped.
        written.setDotsPerMeterX(2835);
        written.setDotsPerMeterY(3780);
        QByteArray bytes = bmpBytes(written.convertToFormat(QImage::Format_RGB888));
        // Offset 28 holds the bit count. 24 bits confirms the picture goes through the program's
        // own reader.
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
        if (topDown) {
            // The same picture with its rows stored from the top.
            const int offset = qFromLittleEndian<qint32>(bytes.constData() + 10);
            // Rows are padded to a multiple of 4 bytes. Width 451 gives 1353 bytes, padded to
            // 1356, and width 453 gives 1359, padded to 1360.
            const int stride = (width * 3 + 3) / 4 * 4;
            QByteArray rows;
            // The file stores the bottom row first, so taking its rows from last to first puts the
            // top row first.
            for (int y = height - 1; y >= 0; --y)
                rows += bytes.mid(offset + y * stride, stride);
            // A negative height marks the rows as stored top down.
            bytes = withField<qint32>(bytes.left(offset) + rows, 22, -height);
        }
        const QImage read = decodeBmp(bytes);
        QCOMPARE(read.format(), QImage::Format_RGB32);
        QCOMPARE(read.size(), QSize(width, height));
        // Equality with the RGB32 original compares every pixel.
        QVERIFY(read == written);
        QCOMPARE(read.dotsPerMeterX(), 2835);
        QCOMPARE(read.dotsPerMeterY(), 3780);
    }

    void decodingRefusesABitmapShorterThanItsHeaderSays()
    {
        const QByteArray good = bmpBytes(Qt::blue);
        QCOMPARE(decodeBmp(good).size(), QSize(450, 350));
        // One byte short of the pixels the header declares is refused, as are headers alone, a cut
        // inside the headers and no bytes at all.
        QVERIFY(decodeBmp(good.left(good.size() - 1)).isNull());
        QVERIFY(decodeBmp(good.left(54)).isNull());
        QVERIFY(decodeBmp(good.left(20)).isNull());
        QVERIFY(decodeBmp(QByteArray()).isNull());
    }
};

QTEST_MAIN(CardPictureStoreTest)
#include "tst_cardpicturestore.moc"
