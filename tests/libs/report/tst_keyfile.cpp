/*
 * Checks how the app reads its key file: the second line of the file becomes the program id in the
 * shared mGlobals, and bTallyportActive says whether the report is on. Each test builds a fresh
 * TestSession and writes or plants something at keyFilePath(). It then either calls
 * app::mCheckForTallyport() directly or runs the whole session.start(), and reads bTallyportActive
 * and sTallyportProgID afterwards. Because mGlobals is global and persists from one test to the
 * next, the missing-file test seeds stale values first, so a leftover value cannot pass for a
 * correct result.
 */
#include "session/sessionstate.h"
#include "testsession.h"
#include "tillwise/app.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

class KeyFileTest : public QObject
{
    Q_OBJECT

private slots:
    void theKeyFileSwitchesTheReportOn_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("programId");
        QTest::addRow("five characters") << QByteArray("Room 12\nABCDE\n") << true << "ABCDE";
        QTest::addRow("four characters") << QByteArray("Room 12\nABCD\n") << false << "ABCD";
        QTest::addRow("no final line break") << QByteArray("Room 12\nCLASS4B") << true << "CLASS4B";
        QTest::addRow("CR LF line endings") << QByteArray("Room 12\r\nCLASS4B\r\nmore\r\n") << true << "CLASS4B";
        QTest::addRow("CR LF with four characters") << QByteArray("x\r\nABCD\r\n") << false << "ABCD";
        QTest::addRow("spaces are kept") << QByteArray("x\n  AB  \n") << true << "  AB  ";
        QTest::addRow("only line 2 is read") << QByteArray("x\nGROUP1\nGROUP2\n") << true << "GROUP1";
        QTest::addRow("empty file") << QByteArray() << false << "";
        QTest::addRow("one line") << QByteArray("CLASS4BLONGNAME\n") << false << "";
        QTest::addRow("one line without a break") << QByteArray("CLASS4BLONGNAME") << false << "";
        QTest::addRow("empty second line") << QByteArray("x\n\nCLASS4B\n") << false << "";
        QTest::addRow("a very long first line") << QByteArray(100000, 'x') + "\nCLASS4B\n" << true << "CLASS4B";
        // The explicit length 10 keeps the embedded zero byte and the bytes after it in the array.
        QTest::addRow("binary second line") << QByteArray("x\n\x01\x02\x00\x7f\xfe\xff\x10\x11", 10) << false << "";
        QTest::addRow("invalid UTF-8") << QByteArray("x\nCLASS\xff\xfe\n") << false << "";
        QTest::addRow("second line far too long") << QByteArray("x\n") + QByteArray(5000, 'A') << false << "";
    }

    void theKeyFileSwitchesTheReportOn()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, active);
        QFETCH(QString, programId);
        TestSession session;
        QFile file(session.keyFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        app application;
        // Only the key check runs here, not a full start, so each row tests the reading rules on
        // their own.
        application.mCheckForTallyport();
        QCOMPARE(mGlobals.bTallyportActive, active);
        QCOMPARE(mGlobals.sTallyportProgID, programId);
        // No row, however bad its content, may raise a message box; every outcome is silent.
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
    }

    void aMissingOrUnreadableKeyFileLeavesTheReportOff_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("missing") << "missing";
        QTest::addRow("a folder of that name") << "folder";
        QTest::addRow("in the resource folder instead") << "resources";
    }

    void aMissingOrUnreadableKeyFileLeavesTheReportOff()
    {
        QFETCH(QString, kind);
        TestSession session;
        // "folder" puts a directory at the key file's path, and "resources" writes a valid key
        // under the resource folder, where it must not be picked up. "missing" writes nothing at
        // all.
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(session.keyFilePath()));
        } else if (kind == QLatin1String("resources")) {
            QFile file(session.resourcePath(QStringLiteral("TallyportKeyFile")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x\nCLASS4B\n");
        }
        // Seeding true and a stale id proves that the check clears both values rather than leaving
        // the last ones in place.
        mGlobals.bTallyportActive = true;
        mGlobals.sTallyportProgID = QStringLiteral("stale");
        app application;
        application.mCheckForTallyport();
        QVERIFY(!mGlobals.bTallyportActive);
        QVERIFY(mGlobals.sTallyportProgID.isEmpty());
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
    }

    void onlyARegularFileIsReadAsTheKeyFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("active");
        QTest::addRow("a link to a key file") << "link" << true;
        QTest::addRow("a FIFO that nobody writes") << "fifo" << false;
        QTest::addRow("a link to an endless device") << "device" << false;
        QTest::addRow("a link to nothing") << "dangling" << false;
    }

    // The key file is read at start-up: a FIFO would block it for ever, and
    // /dev/zero never ends its first line.
    void onlyARegularFileIsReadAsTheKeyFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, active);
        TestSession session;
        const QString path = session.keyFilePath();
        if (kind == QLatin1String("link")) {
            const QString target = QDir(session.packageFolder()).filePath(QStringLiteral("school-key.txt"));
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Our school\nCLASS4B\n");
            file.close();
            // This case expects the report on, so a symbolic link to a regular file is followed.
            QVERIFY(QFile::link(target, path));
        } else if (kind == QLatin1String("fifo")) {
            // mkfifo returns 0 on success; mode 0600 lets only the owner read and write the pipe.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            QVERIFY(QFile::link(QDir(session.packageFolder()).filePath(QStringLiteral("gone")), path));
        }
        // Here the full start-up runs, so the key check happens inside session.start() rather than
        // through a direct call.
        QVERIFY(session.start());
        QCOMPARE(mGlobals.bTallyportActive, active);
        QCOMPARE(mGlobals.sTallyportProgID, active ? QStringLiteral("CLASS4B") : QString());
    }

    void startUpDecidesTheReportBeforeTheFirstWindowOpens()
    {
        TestSession session;
        QFile file(session.keyFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Our school\nCLASS4B\n");
        file.close();
        // The globals are read straight after start() returns, with no further call, so the
        // decision is already made by then.
        QVERIFY(session.start());
        QVERIFY(mGlobals.bTallyportActive);
        QCOMPARE(mGlobals.sTallyportProgID, QStringLiteral("CLASS4B"));
    }
};

QTEST_MAIN(KeyFileTest)
#include "tst_keyfile.moc"
