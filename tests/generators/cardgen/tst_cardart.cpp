// The card pictures are the only way a pupil sees a card: every picture must
// hold exactly the card's coins, each recognisable and countable.

#include "cardfacts.h"
#include "cardgen/cardlayout.h"
#include "cardgen/cardrenderer.h"
#include "skipping.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QtEndian>

#include <zip.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>

namespace {

// Published diameters of the circulating coins, independent of the generator's table.
double trueDiameterMm(CoinKind kind)
{
    switch (kind) {
    case CoinKind::Penny: return 19.05;
    case CoinKind::Nickel: return 21.21;
    case CoinKind::Dime: return 17.91;
    case CoinKind::Quarter: return 24.26;
    case CoinKind::HalfDollar: return 30.61;
    }
    return 0.0;
}

// The number (1 to 10) the tests' card facts give coins of this kind lying
// this way up: pennies, nickels, dimes, quarters and half dollars, each
// heads up and then tails up.
int kindNumber(CoinKind kind, CoinFace face)
{
    int pair = 0;
    switch (kind) {
    case CoinKind::Penny: pair = 0; break;
    case CoinKind::Nickel: pair = 1; break;
    case CoinKind::Dime: pair = 2; break;
    case CoinKind::Quarter: pair = 3; break;
    case CoinKind::HalfDollar: pair = 4; break;
    }
    return pair * 2 + (face == CoinFace::HeadsUp ? 1 : 2);
}

const char *kindName(CoinKind kind)
{
    switch (kind) {
    case CoinKind::Penny: return "penny";
    case CoinKind::Nickel: return "nickel";
    case CoinKind::Dime: return "dime";
    case CoinKind::Quarter: return "quarter";
    case CoinKind::HalfDollar: return "half dollar";
    }
    return "?";
}

// What a child needs to see each coin as separate and whole, shadow included.
constexpr double kClearGap = 5.0;
constexpr double kShadowRoom = 7.0;

void addEveryEntry()
{
    QTest::addColumn<int>("entry");
    for (int entry = 1; entry <= kCardEntryCount; ++entry) {
        if (entry <= kCardCount)
            QTest::addRow("entry %d (card %d)", entry, entry) << entry;
        else
            QTest::addRow("entry %d (card %d again)", entry, entry - kCardCount) << entry;
    }
}

QColor meanColourOnRing(const QImage &image, QPointF centre, double radius)
{
    double r = 0, g = 0, b = 0;
    constexpr int kSamples = 48;
    for (int i = 0; i < kSamples; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kSamples;
        const QColor c = image.pixelColor(QPoint(qRound(centre.x() + radius * std::cos(a)),
                                                 qRound(centre.y() + radius * std::sin(a))));
        r += c.red();
        g += c.green();
        b += c.blue();
    }
    return QColor(qRound(r / kSamples), qRound(g / kSamples), qRound(b / kSamples));
}

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

} // namespace

class TestCardArt : public QObject
{
    Q_OBJECT

private slots:
    void layoutHoldsExactlyTheCardsCoinsAtTrueSizes_data() { addEveryEntry(); }
    void layoutHoldsExactlyTheCardsCoinsAtTrueSizes();
    void coinsNeverTouchAndLieWhollyInsideThePicture_data() { addEveryEntry(); }
    void coinsNeverTouchAndLieWhollyInsideThePicture();
    void coinsAreDrawnAsLargeAsTheBusiestCardsAllow();
    void secondArrangementOfACardLooksDifferent_data();
    void secondArrangementOfACardLooksDifferent();
    void renderedCoinsLieWhereTheLayoutSaysInTheirOwnMetal_data();
    void renderedCoinsLieWhereTheLayoutSaysInTheirOwnMetal();
    void twiceSizePictureIsDrawnAnewNotBlownUp_data();
    void twiceSizePictureIsDrawnAnewNotBlownUp();
    void bmpIsUncompressed24BitAndDecodesToTheSamePixels_data();
    void bmpIsUncompressed24BitAndDecodesToTheSamePixels();
    void builtStoreHoldsTheHundredPicturesAsRendered();
    void builtStoreHoldsTheHundredPicturesAsRendered_data();
};

void TestCardArt::layoutHoldsExactlyTheCardsCoinsAtTrueSizes()
{
    QFETCH(int, entry);
    const int card = cardNumberForEntry(entry);
    const std::vector<PlacedCoin> coins = cardLayout(entry);

    std::map<std::pair<CoinKind, CoinFace>, int> seen;
    for (const PlacedCoin &coin : coins) {
        ++seen[{coin.kind, coin.face}];
        // One scale for every coin of every card, so sizes compare across cards too.
        QCOMPARE(coin.radius * 2.0 / kCardPixelsPerMm, trueDiameterMm(coin.kind));
    }
    for (CoinKind kind : kAllCoinKinds) {
        for (CoinFace face : {CoinFace::HeadsUp, CoinFace::TailsUp}) {
            const int drawn = seen[{kind, face}];
            const int onCard = coinsOnCard(card, kindNumber(kind, face));
            if (drawn != onCard)
                QFAIL(qPrintable(QStringLiteral("%1 %2 up: %3 drawn, the card has %4")
                                     .arg(QString::fromLatin1(kindName(kind)),
                                          face == CoinFace::HeadsUp ? QStringLiteral("heads") : QStringLiteral("tails"))
                                     .arg(drawn)
                                     .arg(onCard)));
        }
    }

    // Every build must write the same store.
    const std::vector<PlacedCoin> again = cardLayout(entry);
    QCOMPARE(again.size(), coins.size());
    for (std::size_t i = 0; i < coins.size(); ++i) {
        QCOMPARE(again[i].centre, coins[i].centre);
        QCOMPARE(again[i].rotationDegrees, coins[i].rotationDegrees);
    }
}

void TestCardArt::coinsNeverTouchAndLieWhollyInsideThePicture()
{
    QFETCH(int, entry);
    const std::vector<PlacedCoin> coins = cardLayout(entry);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        const PlacedCoin &a = coins[i];
        QVERIFY2(a.centre.x() - a.radius >= kShadowRoom && a.centre.y() - a.radius >= kShadowRoom
                     && a.centre.x() + a.radius <= kCardPictureWidth - kShadowRoom
                     && a.centre.y() + a.radius <= kCardPictureHeight - kShadowRoom,
                 qPrintable(QStringLiteral("a %1 at (%2, %3) reaches the edge")
                                .arg(QString::fromLatin1(kindName(a.kind)))
                                .arg(a.centre.x())
                                .arg(a.centre.y())));
        for (std::size_t j = i + 1; j < coins.size(); ++j) {
            const PlacedCoin &b = coins[j];
            const double gap = std::hypot(a.centre.x() - b.centre.x(), a.centre.y() - b.centre.y()) - a.radius - b.radius;
            QVERIFY2(gap >= kClearGap, qPrintable(QStringLiteral("a %1 and a %2 are only %3 px apart")
                                                      .arg(QString::fromLatin1(kindName(a.kind)),
                                                           QString::fromLatin1(kindName(b.kind)))
                                                      .arg(gap)));
        }
    }
}

// Bigger coins are easier to read, so the scale must not be chosen timidly: at
// an eighth larger the busiest cards would cover over four fifths of the
// picture, which no arrangement with clear gaps achieves.
void TestCardArt::coinsAreDrawnAsLargeAsTheBusiestCardsAllow()
{
    int overflowing = 0;
    for (int entry = 1; entry <= kCardEntryCount && overflowing == 0; ++entry) {
        if (cardLayoutAtScale(entry, kCardPixelsPerMm * 1.12).empty())
            ++overflowing;
    }
    QVERIFY2(overflowing > 0, "every card still fits at a larger scale: draw the coins larger");
}

void TestCardArt::secondArrangementOfACardLooksDifferent_data()
{
    QTest::addColumn<int>("card");
    for (int card = 1; card <= kCardCount; ++card)
        QTest::addRow("card %d", card) << card;
}

// A pupil who meets a card twice should have to count it again: at least one
// coin of the second picture lies where no coin like it lay in the first.
void TestCardArt::secondArrangementOfACardLooksDifferent()
{
    QFETCH(int, card);
    const std::vector<PlacedCoin> first = cardLayout(card);
    const std::vector<PlacedCoin> second = cardLayout(card + kCardCount);
    double largestMove = 0.0;
    for (const PlacedCoin &b : second) {
        double nearest = 1e9;
        for (const PlacedCoin &a : first) {
            if (a.kind == b.kind && a.face == b.face)
                nearest = std::min(nearest, std::hypot(a.centre.x() - b.centre.x(), a.centre.y() - b.centre.y()));
        }
        largestMove = std::max(largestMove, nearest);
    }
    QVERIFY2(largestMove >= coinRadiusPixels(CoinKind::Dime),
             qPrintable(QStringLiteral("no coin moved more than %1 px").arg(largestMove)));
}

void TestCardArt::renderedCoinsLieWhereTheLayoutSaysInTheirOwnMetal_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("scale");
    // The busiest cards, every kind and face, and both arrangements; each as
    // every screen shows it and at twice the size for sharp screens.
    for (int scale : {1, 2}) {
        QTest::addRow("card 14: eleven pennies, %dx", scale) << 14 << scale;
        QTest::addRow("card 17: every kind, %dx", scale) << 17 << scale;
        QTest::addRow("card 20: pennies, quarter, half dollars, %dx", scale) << 20 << scale;
        QTest::addRow("card 48 again: nickels and dimes, %dx", scale) << 98 << scale;
        QTest::addRow("card 27 again: one quarter, %dx", scale) << 77 << scale;
    }
}

void TestCardArt::renderedCoinsLieWhereTheLayoutSaysInTheirOwnMetal()
{
    QFETCH(int, entry);
    QFETCH(int, scale);
    const QImage drawn = renderCard(entry, scale);
    QCOMPARE(drawn.size(), QSize(kCardPictureWidth, kCardPictureHeight) * scale);
    // The layout is in 1x pixels: the twice-size picture is looked at shrunk
    // back to them, where every coin must still lie in its place.
    const QImage picture = scale == 1 ? drawn
                                      : drawn.scaled(kCardPictureWidth, kCardPictureHeight, Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation);

    // The felt shows green in the corners, where no coin lies.
    for (QPoint corner : {QPoint(1, 1), QPoint(kCardPictureWidth - 2, kCardPictureHeight - 2)}) {
        const QColor felt = picture.pixelColor(corner);
        QVERIFY2(felt.green() > felt.red() + 30 && felt.green() > felt.blue() + 15, qPrintable(felt.name()));
    }
    // The rim of each coin: copper for a penny, grey silver for the others.
    for (const PlacedCoin &coin : cardLayout(entry)) {
        const QColor rim = meanColourOnRing(picture, coin.centre, coin.radius * 0.93);
        const QString what = QStringLiteral("%1 at (%2, %3): rim %4")
                                 .arg(QString::fromLatin1(kindName(coin.kind)))
                                 .arg(coin.centre.x())
                                 .arg(coin.centre.y())
                                 .arg(rim.name());
        if (coin.kind == CoinKind::Penny) {
            QVERIFY2(rim.red() > rim.blue() + 60 && rim.red() > rim.green() + 30, qPrintable(what));
        } else {
            QVERIFY2(std::abs(rim.red() - rim.blue()) < 25 && std::abs(rim.green() - rim.blue()) < 25, qPrintable(what));
            QVERIFY2(rim.value() > 110, qPrintable(what));
        }
    }

    QCOMPARE(renderCard(entry, scale), drawn);
}

// The twice-size picture is drawn anew on twice the pixels, not the 1x
// picture blown up: shrunk back it is the 1x picture to within the shading
// steps, yet it holds detail (a rim's edge, a letter's stroke) between
// neighbouring pixels that a blown-up picture, changing only every second
// pixel, cannot have.
void TestCardArt::twiceSizePictureIsDrawnAnewNotBlownUp_data()
{
    QTest::addColumn<int>("entry");
    QTest::addRow("card 17: every kind") << 17;
    QTest::addRow("card 64: card 14 again") << 64;
}

void TestCardArt::twiceSizePictureIsDrawnAnewNotBlownUp()
{
    QFETCH(int, entry);
    const QImage once = renderCard(entry, 1).convertToFormat(QImage::Format_Grayscale8);
    const QImage twice = renderCard(entry, 2).convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(twice.size(), once.size() * 2);

    const QImage shrunk = twice.scaled(once.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 difference = 0;
    for (int y = 0; y < once.height(); ++y)
        for (int x = 0; x < once.width(); ++x)
            difference += std::abs(once.constScanLine(y)[x] - shrunk.constScanLine(y)[x]);
    const double meanDifference = double(difference) / (once.width() * once.height());
    QVERIFY2(meanDifference < 4.0, qPrintable(QString::number(meanDifference)));

    // Steps of a quarter of the grey scale inside the 2 x 2 blocks of the
    // large picture, against those between neighbouring pixels of the 1x one.
    int inside = 0;
    for (int y = 0; y < twice.height(); y += 2)
        for (int x = 0; x < twice.width(); x += 2)
            inside += std::abs(twice.constScanLine(y)[x + 1] - twice.constScanLine(y)[x]) >= 64;
    int between = 0;
    for (int y = 0; y < once.height(); ++y)
        for (int x = 0; x + 1 < once.width(); ++x)
            between += std::abs(once.constScanLine(y)[x + 1] - once.constScanLine(y)[x]) >= 64;
    QVERIFY2(inside * 4 >= between, qPrintable(QStringLiteral("%1 crisp steps inside blocks, %2 in the 1x picture").arg(inside).arg(between)));
}

void TestCardArt::bmpIsUncompressed24BitAndDecodesToTheSamePixels_data()
{
    QTest::addColumn<QImage>("image");

    QTest::addRow("card picture, rows padded by 2 bytes") << renderCard(20);
    // Each width needs a different row padding; every pixel differs from its neighbours.
    for (QSize size : {QSize(4, 3), QSize(5, 2), QSize(6, 3), QSize(7, 1)}) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(30 * x + 10, 70 * y + 5, 200 - 20 * x - 40 * y));
        QTest::addRow("%dx%d, rows padded by %d bytes", size.width(), size.height(), (4 - size.width() * 3 % 4) % 4)
            << image;
    }
}

void TestCardArt::bmpIsUncompressed24BitAndDecodesToTheSamePixels()
{
    QFETCH(QImage, image);
    const QByteArray bmp = encodeBmp24(image);
    const auto *bytes = reinterpret_cast<const uchar *>(bmp.constData());
    const int rowBytes = (image.width() * 3 + 3) / 4 * 4;

    QVERIFY(bmp.size() >= 54);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<quint32>(bytes + 2), quint32(bmp.size()));
    QCOMPARE(bmp.size(), 54 + rowBytes * image.height());
    QCOMPARE(qFromLittleEndian<quint32>(bytes + 10), quint32(54));          // pixels follow the headers
    QCOMPARE(qFromLittleEndian<quint32>(bytes + 14), quint32(40));          // BITMAPINFOHEADER
    QCOMPARE(qFromLittleEndian<qint32>(bytes + 18), qint32(image.width()));
    QCOMPARE(qFromLittleEndian<qint32>(bytes + 22), qint32(image.height())); // bottom-up
    QCOMPARE(qFromLittleEndian<quint16>(bytes + 26), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(bytes + 28), quint16(24));
    QCOMPARE(qFromLittleEndian<quint32>(bytes + 30), quint32(0)); // BI_RGB
    QCOMPARE(qFromLittleEndian<quint32>(bytes + 34), quint32(rowBytes * image.height()));

    const QImage decoded = QImage::fromData(bmp, "BMP");
    QVERIFY(!decoded.isNull());
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB888), image.convertToFormat(QImage::Format_RGB888));
}

// The store the build wrote is what the program reads: p1.bmp to p100.bmp
// and the same cards twice the size, p1@2x.bmp to p100@2x.bmp, deflated, with
// one fixed date, each exactly the picture drawn here.
void TestCardArt::builtStoreHoldsTheHundredPicturesAsRendered_data()
{
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<int>("scale");
    QTest::addRow("1x: p1.bmp to p100.bmp") << QByteArray(".bmp") << 1;
    QTest::addRow("2x: p1@2x.bmp to p100@2x.bmp") << QByteArray("@2x.bmp") << 2;
}

void TestCardArt::builtStoreHoldsTheHundredPicturesAsRendered()
{
    QFETCH(QByteArray, suffix);
    QFETCH(int, scale);
    const QString resources = qEnvironmentVariable("TILLWISE_RESOURCES_DIR");
    if (resources.isEmpty())
        TILLWISE_SKIP_OR_FAIL_UNDER_CI("TILLWISE_RESOURCES_DIR is not set: run this test through ctest, which points it at the build's store");
    const QString storePath = QDir(resources).filePath(QStringLiteral("TillwiseResources"));
    QVERIFY2(QFileInfo::exists(storePath), qPrintable(storePath + QStringLiteral(" was not built")));

    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> store(zip_open(QFile::encodeName(storePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    QVERIFY2(store, qPrintable(QStringLiteral("libzip error %1").arg(error)));
    QCOMPARE(zip_get_num_entries(store.get(), 0), zip_int64_t(2 * kCardEntryCount));

    time_t firstStamp = 0;
    for (int entry = 1; entry <= kCardEntryCount; ++entry) {
        const QByteArray name = "p" + QByteArray::number(entry) + suffix;
        zip_stat_t info;
        zip_stat_init(&info);
        QVERIFY2(zip_stat(store.get(), name.constData(), 0, &info) == 0, name.constData());
        QCOMPARE(info.comp_method, zip_uint16_t(ZIP_CM_DEFLATE));
        if (entry == 1)
            firstStamp = info.mtime;
        QCOMPARE(info.mtime, firstStamp);
    }

    for (int entry : {1, 14, 64, 100}) {
        const QByteArray name = "p" + QByteArray::number(entry) + suffix;
        zip_file_t *file = zip_fopen(store.get(), name.constData(), 0);
        QVERIFY(file);
        QByteArray bytes;
        char buffer[65536];
        zip_int64_t got = 0;
        // Read on to the end: libzip checks the CRC only then.
        while ((got = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<qsizetype>(got));
        zip_fclose(file);
        QCOMPARE(got, zip_int64_t(0));
        QVERIFY2(bytes == encodeBmp24(renderCard(entry, scale)), name.constData());
    }
}

QTEST_MAIN(TestCardArt)
#include "tst_cardart.moc"
