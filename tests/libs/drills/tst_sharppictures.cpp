// On a high-resolution screen (two device pixels, or one and a half, to each
// layout pixel) the coins' rims and lettering and the windows' pictures must
// come from art made for that many pixels. Art made for one pixel and blown up
// looks soft or blocky to a pupil, and the small words on a coin are what
// tell a dime from a penny. The layout keeps the sizes of its design.
//
// The ratio comes from QT_SCALE_FACTOR in the environment, which must be set
// before the application object reads the screens; ctest runs this at 2, and
// the size checks again at 1.5.

#include "drilldriver.h"

#include "cards/cardpicturestore.h"
#include "catalogue/exercisecatalogue.h"
#include "drills/drillwindow.h"
#include "media/media.h"
#include "testsession.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest>

#include <cstdlib>

using PictureAccessor = QImage (*)();
Q_DECLARE_METATYPE(PictureAccessor)

namespace {

constexpr QSize kCardLayoutSize(450, 350);

qreal ratioUnderTest()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
}

QSize deviceSize(QSize layout, qreal ratio)
{
    return QSize(qRound(layout.width() * ratio), qRound(layout.height() * ratio));
}

QImage grey(const QImage &image)
{
    QImage plain = image.convertToFormat(QImage::Format_Grayscale8);
    plain.setDevicePixelRatio(1.0);
    return plain;
}

// A rim or a letter's stroke that a pupil sees as crisp changes by at least a
// quarter of the grey scale from one device pixel to the next. Art made for
// one pixel and blown up to two can only change that much between one blown-up
// pixel and the next: inside each 2 x 2 block of device pixels it is flat
// (blocky) or changes by at most half of such a step (soft). So count the
// crisp steps that lie inside those blocks.
int crispStepsInsideBlocks(const QImage &image)
{
    constexpr int kCrispStep = 64;
    const QImage g = grey(image);
    int count = 0;
    for (int y = 0; y + 1 < g.height(); y += 2) {
        const uchar *row = g.constScanLine(y);
        const uchar *below = g.constScanLine(y + 1);
        for (int x = 0; x + 1 < g.width(); x += 2) {
            count += std::abs(row[x + 1] - row[x]) >= kCrispStep;
            count += std::abs(below[x] - row[x]) >= kCrispStep;
        }
    }
    return count;
}

void addCardRows()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<QByteArray>("canvas");
    QTest::addColumn<int>("card");
    QTest::addRow("Identify Coins, card 17: every kind of coin")
        << QByteArray(ExerciseCode::IDCurrencyAll) << 17 << 0 << QByteArray("canvasCountCoins") << 17;
    QTest::addRow("Identify Coins, card 47")
        << QByteArray(ExerciseCode::IDCurrencyAll) << 47 << 0 << QByteArray("canvasCountCoins") << 47;
    // The two-card drill draws until the pair suits its question; 0 stands
    // for whichever card it shows.
    QTest::addRow("Add Money, the left card")
        << QByteArray(ExerciseCode::AddMoneyLessDollar) << 4 << 47 << QByteArray("CanvasCountCoins") << 0;
    QTest::addRow("Add Money, the right card")
        << QByteArray(ExerciseCode::AddMoneyLessDollar) << 4 << 47 << QByteArray("CanvasCountCoins2") << 0;
}

DrillWindow *begin(TestSession &session, const QByteArray &code, int left, int right)
{
    return right == 0 ? beginOnCards(session, code.constData(), {left})
                      : beginOnCards(session, code.constData(), {left}, {right});
}

} // namespace

class SharpPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(ratioUnderTest() > 1.0, "run with QT_SCALE_FACTOR above 1, as ctest does");
        QCOMPARE(qApp->devicePixelRatio(), ratioUnderTest());
    }

    void aCardCanvasDrawsArtMadeForTheScreensPixels_data() { addCardRows(); }

    void aCardCanvasDrawsArtMadeForTheScreensPixels()
    {
        QFETCH(QByteArray, code);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QByteArray, canvas);
        QFETCH(int, card);
        const qreal ratio = ratioUnderTest();
        TestSession session;
        DrillWindow *drill = begin(session, code, left, right);
        QVERIFY(drill);
        auto *shown = drill->control<Canvas>(canvas.constData());
        const int onCanvas = cardOnCanvas(drill, canvas.constData());
        QVERIFY(onCanvas != 0);
        if (card != 0)
            QCOMPARE(onCanvas, card);

        // The layout is the design's; the picture has a pixel for every
        // device pixel of it.
        QCOMPARE(shown->size(), kCardLayoutSize);
        const QImage picture = shown->backdrop();
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.size(), deviceSize(kCardLayoutSize, ratio));

        // And the canvas puts those pixels on the screen one for one.
        const QImage onScreen = shown->grab().toImage();
        QCOMPARE(onScreen.size(), deviceSize(kCardLayoutSize, ratio));
        QCOMPARE(grey(onScreen), grey(picture));
    }

    // The next question's pictures, made ready while the pupil listened to
    // the answer, are art for the screen's pixels as well.
    void theNextQuestionsCardsHaveArtMadeForTheScreensPixels_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("answerRight");
        QTest::addRow("Identify Coins, after a right answer") << QByteArray(ExerciseCode::IDCurrencyAll) << true;
        QTest::addRow("Add Money, after a wrong answer") << QByteArray(ExerciseCode::AddMoneyMoreDollar) << false;
    }

    void theNextQuestionsCardsHaveArtMadeForTheScreensPixels()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, answerRight);
        const qreal ratio = ratioUnderTest();
        TestSession session;
        DrillWindow *drill = beginOnCards(session, code.constData(), {17, 47}, {20, 27});
        QVERIFY(drill);
        giveAnswer(drill, answerRight ? rightAnswer(drill) : wrongAnswer(drill));
        QVERIFY(waitUntilIdle(drill));
        if (!answerRight)
            click(okButton(drill));
        const int cards[] = {mGlobals.iCard1Num, mGlobals.iCard2Num};
        QCOMPARE(cards[0], 47);
        for (std::size_t i = 0; i < drill->roles().canvases.size(); ++i) {
            auto *shown = drill->control<Canvas>(drill->roles().canvases[i]);
            const QImage picture = shown->backdrop();
            QCOMPARE(picture.devicePixelRatio(), ratio);
            QCOMPARE(picture.size(), deviceSize(kCardLayoutSize, ratio));
            QVERIFY(picture == loadCardPicture(QStringLiteral("Picture%1").arg(cards[i]), ratio));
            QCOMPARE(grey(shown->grab().toImage()), grey(picture));
        }
    }

    void everyWindowPictureHasArtMadeForTheScreensPixels_data()
    {
        // Layout sizes from the windows' designs.
        QTest::addColumn<PictureAccessor>("accessor");
        QTest::addColumn<QSize>("layout");
        QTest::addRow("title banner") << &Media::titleScreen << QSize(675, 155);
        QTest::addRow("left column") << &Media::LColumn50x200 << QSize(50, 200);
        QTest::addRow("right column") << &Media::RColumn50x200 << QSize(50, 200);
        QTest::addRow("About banner") << &Media::aboutTitle << QSize(445, 72);
        QTest::addRow("banknote border") << &Media::topOfDollar << QSize(316, 25);
        QTest::addRow("listen button") << &Media::pListenButton_th1 << QSize(32, 32);
        QTest::addRow("award star") << &Media::pAwardStarPrint << QSize(180, 180);
    }

    void everyWindowPictureHasArtMadeForTheScreensPixels()
    {
        QFETCH(PictureAccessor, accessor);
        QFETCH(QSize, layout);
        const qreal ratio = ratioUnderTest();
        TestSession session;
        const QImage picture = accessor();
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.size(), deviceSize(layout, ratio));
        // Laid out at the design's size, to within one device pixel.
        QVERIFY(std::abs(picture.deviceIndependentSize().width() - layout.width()) * ratio < 1.0);
        QVERIFY(std::abs(picture.deviceIndependentSize().height() - layout.height()) * ratio < 1.0);
    }

    void theListenButtonKeepsItsSizeAndShowsTheSharpIcon()
    {
        const qreal ratio = ratioUnderTest();
        TestSession session;
        DrillWindow *drill = beginOnCards(session, ExerciseCode::IDCurrencyAll, {17});
        QVERIFY(drill);
        auto *listen = drill->control<QAbstractButton>("BevelButton11");
        QCOMPARE(listen->iconSize(), QSize(32, 32));
        const QPixmap icon = listen->icon().pixmap(QSize(32, 32), ratio);
        QCOMPARE(icon.size(), deviceSize(QSize(32, 32), ratio));
    }

    // What a pupil saw before: the 1x card drawn on the same canvas by the
    // screen's own scaling, or smoothed up to the screen's size. Only at a
    // ratio of 2 do device pixels pair up into blocks.
    void coinRimsAndLetteringAreCrisperThanBlownUpArt_data()
    {
        QTest::addColumn<int>("card");
        QTest::addRow("card 17: every kind of coin") << 17;
        QTest::addRow("card 20: half dollars among pennies") << 20;
        QTest::addRow("card 27: one quarter") << 27;
    }

    void coinRimsAndLetteringAreCrisperThanBlownUpArt()
    {
        QFETCH(int, card);
        QVERIFY2(ratioUnderTest() == 2.0, "device pixels pair up into 2 x 2 blocks only at ratio 2");
        TestSession session;
        DrillWindow *drill = beginOnCards(session, ExerciseCode::IDCurrencyAll, {card});
        QVERIFY(drill);
        auto *shown = drill->control<Canvas>("canvasCountCoins");
        // The card as the drill shows it, in either of its arrangements.
        int entry = 0;
        for (int candidate : {card, card + 50}) {
            if (loadCardPicture(QStringLiteral("Picture%1").arg(candidate), 2.0) == shown->backdrop())
                entry = candidate;
        }
        QVERIFY(entry != 0);
        const int sharp = crispStepsInsideBlocks(shown->grab().toImage());

        const QImage oneX = loadCardPicture(QStringLiteral("Picture%1").arg(entry), 1.0);
        QCOMPARE(oneX.size(), kCardLayoutSize);
        shown->setBackdrop(oneX);
        const int blocky = crispStepsInsideBlocks(shown->grab().toImage());
        const int soft = crispStepsInsideBlocks(
            oneX.scaled(deviceSize(kCardLayoutSize, 2.0), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        qInfo("crisp steps inside 2x2 blocks: native %d, 1x on the canvas %d, 1x smoothed up %d", sharp, blocky, soft);

        // Every coin has a rim and letters: hundreds of crisp steps, several
        // times what blown-up art can have.
        QVERIFY2(sharp >= 300, qPrintable(QString::number(sharp)));
        QVERIFY2(sharp >= 4 * std::max(blocky, soft), qPrintable(QStringLiteral("%1 against %2 and %3").arg(sharp).arg(blocky).arg(soft)));
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    SharpPicturesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharppictures.moc"
