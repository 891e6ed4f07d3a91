/*
 * Checks the Media accessors, which load pictures, sounds and help texts from the test session's
 * resource folder. Each accessor must load its own file, and a loaded result is handed out again
 * on later calls. Failures behave differently by kind: a picture that failed to load is tried
 * again on the next call, while a sound or help text missing at first use stays missing for the
 * run. Help texts come back as raw bytes, and are read only from regular files and only up to
 * Media::kLongestHelpTextBytes. Function-pointer aliases let data rows carry the accessor under
 * test.
 */
#include "media/media.h"
#include "testsession.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

using PictureAccessor = QImage (*)();
using TextAccessor = QByteArray (*)();
using SoundAccessor = std::shared_ptr<Sound> (*)();
// Registering the pointer types as metatypes lets QTest::addColumn and QFETCH carry them through
// the data rows.
Q_DECLARE_METATYPE(PictureAccessor)
Q_DECLARE_METATYPE(TextAccessor)
Q_DECLARE_METATYPE(SoundAccessor)

class MediaTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPictureLoadsFromItsFile_data()
    {
        QTest::addColumn<PictureAccessor>("accessor");
        QTest::addColumn<QString>("file");
        QTest::addRow("LColumn50x200") << &Media::LColumn50x200 << "LColumn50x200.pict";
        QTest::addRow("RColumn50x200") << &Media::RColumn50x200 << "RColumn50x200.pict";
        QTest::addRow("titleScreen") << &Media::titleScreen << "titleScreen.pict";
        QTest::addRow("aboutTitle") << &Media::aboutTitle << "aboutTitle.pict";
        QTest::addRow("topOfDollar") << &Media::topOfDollar << "topOfDollar.pict";
        QTest::addRow("pListenButton_th1") << &Media::pListenButton_th1 << "pListenButton_th1.bmp";
        QTest::addRow("pAwardStarPrint") << &Media::pAwardStarPrint << "pAwardStarPrint.pict";
    }

    void everyPictureLoadsFromItsFile()
    {
        QFETCH(PictureAccessor, accessor);
        QFETCH(QString, file);
        TestSession session;
        // The loaded picture must equal an image decoded directly from the same file, pixel for
        // pixel.
        const QImage picture = accessor();
        QVERIFY(!picture.isNull());
        QCOMPARE(picture, QImage(session.resourcePath(file)));
    }

    // The printer gets the twice-size art, laid out at the 1x picture's size.
    void thePrintPicturesAreTheTwiceSizeArt_data()
    {
        // Each row gives the accessor, its @2x file, and the 1x size the printed layout uses.
        QTest::addColumn<PictureAccessor>("accessor");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("layout");
        QTest::addRow("About banner") << &Media::aboutTitleAt2x << "aboutTitle@2x.pict" << QSize(445, 72);
        QTest::addRow("award star") << &Media::pAwardStarPrintAt2x << "pAwardStarPrint@2x.pict" << QSize(180, 180);
    }

    void thePrintPicturesAreTheTwiceSizeArt()
    {
        QFETCH(PictureAccessor, accessor);
        QFETCH(QString, file);
        QFETCH(QSize, layout);
        TestSession session;
        const QImage picture = accessor();
        // For the banner, the 445 by 72 layout gives 890 by 144 pixels. With a device pixel ratio
        // of 2, that maps back to 445 by 72 device-independent units.
        QCOMPARE(picture.size(), layout * 2);
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(layout));
        QCOMPARE(picture, QImage(session.resourcePath(file)));
    }

    // With the @2x file hidden, the accessor returns the ordinary picture at its own 445 by 72
    // size and a ratio of 1.
    void aMissingTwiceSizePicturePrintsTheOrdinaryOne()
    {
        TestSession session;
        session.hideResource(QStringLiteral("aboutTitle@2x.pict"));
        const QImage picture = Media::aboutTitleAt2x();
        QCOMPARE(picture.size(), QSize(445, 72));
        QCOMPARE(picture.devicePixelRatio(), 1.0);
    }

    // Equal cache keys mean both QImages share the same image data, so the second call neither
    // reads nor decodes the file again.
    void aLoadedPictureIsSharedAndItsFileReadOnce()
    {
        TestSession session;
        const QImage first = Media::LColumn50x200();
        QVERIFY(!first.isNull());
        // Gone from the disk, yet every later caller still gets the same picture.
        session.hideResource(QStringLiteral("LColumn50x200.pict"));
        const QImage second = Media::LColumn50x200();
        QCOMPARE(second.cacheKey(), first.cacheKey());
    }

    // A null result is not kept. Once the file is back, the next call loads it at 675 by 155.
    void aPictureThatFailedIsTriedAgain()
    {
        TestSession session;
        session.hideResource(QStringLiteral("titleScreen.pict"));
        QVERIFY(Media::titleScreen().isNull());
        session.restoreResource(QStringLiteral("titleScreen.pict"));
        QCOMPARE(Media::titleScreen().size(), QSize(675, 155));
    }

    // A file that no image reader can decode gives a null picture.
    void anUndecodablePictureIsNothing()
    {
        TestSession session;
        QFile file(session.resourcePath(QStringLiteral("aboutTitle.pict")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a picture");
        file.close();
        QVERIFY(Media::aboutTitle().isNull());
    }

    void everySoundLoadsFromItsFileAndIsShared_data()
    {
        QTest::addColumn<SoundAccessor>("accessor");
        QTest::addColumn<QString>("file");
        QTest::addRow("CorrectAnswer") << &Media::CorrectAnswer << "CorrectAnswer.wav";
        QTest::addRow("WrongAnswer") << &Media::WrongAnswer << "WrongAnswer.wav";
        QTest::addRow("myBeep") << &Media::myBeep << "myBeep.wav";
        QTest::addRow("NextCard") << &Media::NextCard << "NextCard.wav";
        QTest::addRow("chime") << &Media::chime << "chime.wav";
    }

    // The second call returns the same shared_ptr, and the fake audio service records exactly one
    // load of this file's path.
    void everySoundLoadsFromItsFileAndIsShared()
    {
        QFETCH(SoundAccessor, accessor);
        QFETCH(QString, file);
        TestSession session;
        const std::shared_ptr<Sound> sound = accessor();
        QVERIFY(sound);
        QVERIFY(sound->lengthMs() > 0);
        QCOMPARE(accessor(), sound);
        QCOMPARE(session.fakes.audio->loaded, QStringList{session.resourcePath(file)});
    }

    // A sound missing at first use stays null even after its file returns. Playing a null sound
    // plays nothing.
    void aSoundIsTriedOnceForTheWholeRun()
    {
        TestSession session;
        session.hideResource(QStringLiteral("chime.wav"));
        QVERIFY(!Media::chime());
        session.restoreResource(QStringLiteral("chime.wav"));
        QVERIFY(!Media::chime());
        Media::play(Media::chime()); // a missing sound stays silent
        QVERIFY(session.played().isEmpty());
    }

    void everyHelpTextLoadsItsFileAsStored_data()
    {
        QTest::addColumn<TextAccessor>("accessor");
        QTest::addColumn<QString>("file");
        QTest::addRow("ReadMeFirst0") << &Media::ReadMeFirst0 << "ReadMeFirst0.txt";
        QTest::addRow("ReadMeFirstMac1") << &Media::ReadMeFirstMac1 << "ReadMeFirstMac1.txt";
        QTest::addRow("ReadMeFirstMac2") << &Media::ReadMeFirstMac2 << "ReadMeFirstMac2.txt";
        QTest::addRow("ReadMeFirstMac3") << &Media::ReadMeFirstMac3 << "ReadMeFirstMac3.txt";
        QTest::addRow("ReadMeFirstMac4") << &Media::ReadMeFirstMac4 << "ReadMeFirstMac4.txt";
        QTest::addRow("ReadMeFirst6") << &Media::ReadMeFirst6 << "ReadMeFirst6.txt";
        QTest::addRow("ReadMeFirst7") << &Media::ReadMeFirst7 << "ReadMeFirst7.txt";
        QTest::addRow("ReadMeFirstMac8") << &Media::ReadMeFirstMac8 << "ReadMeFirstMac8.txt";
    }

    // The bytes 0xE9 and 0xFF and the CR LF pair must come back unchanged, so the accessor neither
    // decodes the text nor converts line endings.
    void everyHelpTextLoadsItsFileAsStored()
    {
        QFETCH(TextAccessor, accessor);
        QFETCH(QString, file);
        TestSession session;
        // A marker with bytes outside ASCII must come back untouched.
        const QByteArray stored = QByteArrayLiteral("Topic ") + file.toLatin1() + QByteArrayLiteral(" \xe9\xff\r\nend");
        QFile out(session.resourcePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(stored);
        out.close();
        QCOMPARE(accessor(), stored);
    }

    // Each row names what replaces the topic file and the bytes the accessor must return. A
    // symbolic link to a regular file is followed. An oversized file is cut at
    // kLongestHelpTextBytes. A link to a device, a FIFO and a folder all give empty bytes.
    void aHelpTextIsReadOnlyFromARegularFileAndAtMostAMegabyte_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray text("Ask your teacher.\n");
        QTest::addRow("a link to a help text") << "link" << text;
        QTest::addRow("a file of three megabytes") << "large" << QByteArray(Media::kLongestHelpTextBytes, 'a');
        QTest::addRow("a link to an endless device") << "device" << QByteArray();
        QTest::addRow("a FIFO that nobody writes") << "fifo" << QByteArray();
        QTest::addRow("a folder") << "folder" << QByteArray();
    }

    // A damaged package must neither stall the help window (a FIFO blocks
    // its reader) nor exhaust memory (/dev/zero never ends).
    void aHelpTextIsReadOnlyFromARegularFileAndAtMostAMegabyte()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, expected);
        TestSession session;
        const QString path = session.resourcePath(QStringLiteral("ReadMeFirst6.txt"));
        // The real file is removed first so that each row can put its own kind of entry at the
        // same path.
        QVERIFY(QFile::remove(path));
        if (kind == QLatin1String("link")) {
            const QString target = session.resourcePath(QStringLiteral("support.txt"));
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(expected);
            file.close();
            // The link target is a regular file in the same resource folder, so following the link
            // must return its text.
            QVERIFY(QFile::link(target, path));
        } else if (kind == QLatin1String("large")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file holds 3 MiB, and the expected row is only kLongestHelpTextBytes long, so
            // reading stops at that limit.
            file.write(QByteArray(3 * 1024 * 1024, 'a'));
        } else if (kind == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("fifo")) {
            // mkfifo returns 0 on success. Permission 0600 allows the owner to read and write.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            // Creates a directory where the help file would be.
            QVERIFY(QDir().mkpath(path));
        }
        QCOMPARE(Media::ReadMeFirst6(), expected);
    }

    // The first call fails while the file is hidden, and the later call stays empty after it is
    // restored.
    void aHelpTextMissingAtFirstUseStaysEmptyForTheRun()
    {
        TestSession session;
        session.hideResource(QStringLiteral("ReadMeFirst6.txt"));
        QVERIFY(Media::ReadMeFirst6().isEmpty());
        session.restoreResource(QStringLiteral("ReadMeFirst6.txt"));
        QVERIFY(Media::ReadMeFirst6().isEmpty());
        // Other topics are not affected.
        QVERIFY(!Media::ReadMeFirst7().isEmpty());
    }
};

QTEST_MAIN(MediaTest)
#include "tst_media.moc"
