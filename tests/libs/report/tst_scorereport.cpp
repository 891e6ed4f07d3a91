/*
 * Checks how a round's texts become one plain report line and what sending that line does. The
 * data-driven case puts a name into a RoundTexts and expects plainReportText to join the name, a
 * fixed version piece, the score, the practice text and the stamp with commas. An empty name
 * becomes NoName. The sending case writes a key file into a TestSession, lets the app look for it,
 * calls mSendScoreReport, then reads back the recorded socket calls and the bytes sent. The last
 * case shows that with no key file, or one whose second line has four characters, no socket is
 * made.
 */
#include "report/scorereport.h"
#include "report/wordscrambler.h"
#include "results/sendscorereport.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "tillwise/app.h"

#include <QtTest>

class ScoreReportTest : public QObject
{
    Q_OBJECT

private slots:
    void theReportIsTheNinePiecesInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("report");
        // Every row ends in this same tail. Score and practice text are joined by one space, and a
        // comma and space come before the stamp, which itself holds two spaces.
        const QString rest = QStringLiteral("Tillwise 2.2,You scored 8 out of 10 while practicing adding coins., "
                                            "12 Dec 2026  21:41:00");
        QTest::addRow("a name") << "Ann" << QStringLiteral("Ann,") + rest;
        // Only an empty name is replaced. The one-space row below shows that a blank but non-empty
        // name is kept as given.
        QTest::addRow("no name gives NoName") << "" << QStringLiteral("NoName,") + rest;
        // Nothing is quoted, so a reader that splits the report on commas finds the name spread
        // over two fields.
        QTest::addRow("a comma in the name is not escaped") << "Lee, Ann" << QStringLiteral("Lee, Ann,") + rest;
        QTest::addRow("spaces around the name are kept") << " Ann " << QStringLiteral(" Ann ,") + rest;
        QTest::addRow("a name beyond ASCII") << QStringLiteral("Zo\u00eb") << QStringLiteral("Zo\u00eb,") + rest;
        QTest::addRow("a name of one space is a name") << " " << QStringLiteral(" ,") + rest;
    }

    void theReportIsTheNinePiecesInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, report);
        const RoundTexts texts{name, QStringLiteral("You scored 8 out of 10"),
                               QStringLiteral("while practicing adding coins."), QStringLiteral("12 Dec 2026  21:41:00")};
        // The four RoundTexts pieces are name, score line, practice line and stamp, matching the
        // order in which they appear in the report.
        QCOMPARE(plainReportText(texts), report);
    }

    void theReportStepBindsJoinsSendsOnceAndLeaves()
    {
        TestSession session;
        session.writeKeyFile("Room 12\nCLASS4B\n");
        app application;
        // The key file is written before this check runs, and the send comes after it. The test
        // depends on that order, since the send only happens once the check has seen the file.
        application.mCheckForTallyport();
        // The name is left empty here, so the sent text below must carry NoName in its place.
        const RoundTexts texts{{}, QStringLiteral("You scored 8 out of 10"),
                               QStringLiteral("while practicing adding coins."), QStringLiteral("12 Dec 2026  21:41:00")};
        mSendScoreReport(texts);
        // A single socket is made for a single send; a second socket would mean the step was run
        // twice.
        QCOMPARE(session.reports->socketsCreated, 1);
        // The order is fixed: bind, register the group named on the key file's second line, send
        // one datagram with command 510 to it, and unregister.
        QCOMPARE(session.reports->calls, (QStringList{QStringLiteral("Bind 5563"), QStringLiteral("Register CLASS4B"),
                                                      QStringLiteral("SendMessageToGroup CLASS4B 510"),
                                                      QStringLiteral("Unregister CLASS4B")}));
        const QString plain = QStringLiteral("NoName,Tillwise 2.2,You scored 8 out of 10 while practicing adding "
                                             "coins., 12 Dec 2026  21:41:00");
        QCOMPARE(session.reports->sent.size(), 1);
        // The bytes on the wire are the word-scrambled text in UTF-8, not the plain text. The
        // recorder's reports() turns them back into the plain line.
        QCOMPARE(session.reports->sent[0].data, mEncodeWordReverse(plain).toUtf8());
        QCOMPARE(session.reports->reports(), QStringList{plain});
    }

    void withTheReportOffNoSocketIsMade_data()
    {
        QTest::addColumn<QByteArray>("keyFile"); // empty: none
        QTest::addRow("no key file") << QByteArray();
        QTest::addRow("a program ID of four characters") << QByteArray("Room 12\nABCD\n");
    }

    void withTheReportOffNoSocketIsMade()
    {
        QFETCH(QByteArray, keyFile);
        TestSession session;
        // An empty row stands for no key file, so nothing is written in that case.
        if (!keyFile.isEmpty())
            session.writeKeyFile(keyFile);
        app application;
        application.mCheckForTallyport();
        // Only the name is set and the other pieces are empty. No send may happen either way, so
        // their content does not matter.
        mSendScoreReport(RoundTexts{QStringLiteral("Ann"), {}, {}, {}});
        QCOMPARE(session.reports->socketsCreated, 0);
        // No bind, register or send call may be recorded when the report is off.
        QVERIFY(session.reports->calls.isEmpty());
    }
};

QTEST_MAIN(ScoreReportTest)
#include "tst_scorereport.moc"
