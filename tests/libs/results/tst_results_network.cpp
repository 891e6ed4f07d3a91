// A whole round to the results window and out of it, with the report on, on
// real sockets inside the private network namespace that ctest's wrapper
// makes: every way out of the results window sends exactly one report.

#include "catalogue/exercisecatalogue.h"
#include "drills/drillwindow.h"
#include "listenerprocess.h"
#include "privatenetwork.h"
#include "rawgroupreceiver.h"
#include "report/wordscrambler.h"
#include "results/wresults.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/menu.h"
#include "ui/windows.h"

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QtEndian>
#include <QtTest>

namespace {

// class4b -> 226.19.88.76, worked out by hand from the group-name hash.
const QString kGroupAddress = QStringLiteral("226.19.88.76");
constexpr quint16 kPort = 5563;

// Plays a round of wrong answers from the selection window's Begin to the results window.
wResults *playRound(TestSession &session)
{
    // A null result from the cast means no drill window opened for the exercise code, and the
    // round is given up before any answer.
    auto *drill = dynamic_cast<DrillWindow *>(session.beginExercise(ExerciseCode::IDCurrencyAll));
    if (drill == nullptr)
        return nullptr;
    QPointer<DrillWindow> watched(drill);
    // The QPointer stops the loop if the drill closes before ten questions, so no call reaches a
    // deleted window.
    for (int question = 0; question < 10 && watched; ++question) {
        // The same answer, -1, is given to every question; the report expected later scores this
        // round 0 out of 10.
        drill->answer(-1);
        // Waits out the answer's sound and the step after it; a drill still busy after the default
        // timeout ends the round with null.
        if (!waitUntilIdle(drill))
            return nullptr;
        drill->continueStep();
        settle();
    }
    // The results window is looked up by kind rather than handed back by the drill, and is null if
    // the round never reached it.
    auto *results = static_cast<wResults *>(Windows::find(WindowKind::Results));
    // Waiting until it is active lets the typed name and the clicks that follow reach this window.
    if (results != nullptr && !QTest::qWaitForWindowActive(results))
        return nullptr;
    return results;
}

} // namespace

class ResultsReportNetworkTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { TILLWISE_REQUIRE_PRIVATE_NETWORK(); }

    // The rows leave through the second bevel button, the third, and the FileQuit menu item; the
    // menu row types no name, so the report must fall back to NoName.
    void everyWayOutOfTheResultsSendsOneReport_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("name");
        QTest::addRow("again") << "again" << "Ada";
        QTest::addRow("the quit button") << "quit" << "Ben";
        QTest::addRow("the quit menu with an empty name") << "menu" << "";
    }

    void everyWayOutOfTheResultsSendsOneReport()
    {
        QFETCH(QString, way);
        QFETCH(QString, name);
        TestSession session;
        // Returns false outside the private network, so the test stops before real sockets are put
        // in.
        QVERIFY(session.useRealNetwork());
        // The key file's second line is the program ID whose group, at the address worked out
        // above, the report goes to.
        session.writeKeyFile("Room 4\nCLASS4B\n");
        QVERIFY(session.start());
        QVERIFY(mGlobals.bTallyportActive);
        RawGroupReceiver receiver(kGroupAddress, kPort);
        QVERIFY2(receiver.isReady(), qPrintable(receiver.errorText()));
        ListenerProcess listener({QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--timeout"),
                                  QStringLiteral("30"), QStringLiteral("CLASS4B")});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));

        QPointer<wResults> results = playRound(session);
        QVERIFY(results);
        // Finding nothing in a 200 ms drain shows that playing the round sends no report; only
        // leaving the window may send one.
        QVERIFY(receiver.drain(200).isEmpty()); // nothing before the window closes
        QTest::keyClicks(results->control<EditField>("EditField1"), name);
        if (way == QLatin1String("again"))
            click(results->control<QPushButton>("BevelButton2"));
        else if (way == QLatin1String("quit"))
            click(results->control<QPushButton>("BevelButton3"));
        else
            Menu::instance().item(QStringLiteral("FileQuit"))->trigger();
        // Polls until the window is deleted, so the report has been sent by the time of the drain
        // below.
        QTRY_VERIFY(results.isNull());

        // The expected plain report is the typed name, or NoName for an empty field, followed by
        // the fixed text this round should produce.
        const QString plain = (name.isEmpty() ? QStringLiteral("NoName") : name)
                              + QStringLiteral(",Tillwise 2.2,You scored 0 out of 10 while practicing coin "
                                               "identification., 12/12/26  9:41 PM");
        const QList<RawGroupReceiver::Datagram> datagrams = receiver.drain(500);
        QCOMPARE(datagrams.size(), 1);
        const QByteArray &bytes = datagrams.first().bytes;
        QCOMPARE(datagrams.first().destinationAddress, kGroupAddress);
        // The header holds two big-endian 32-bit words: the datagram's whole length, header
        // included, then the command value 510. The scrambled UTF-8 report starts at byte 8.
        QCOMPARE(qFromBigEndian<qint32>(bytes.constData()), qint32(bytes.size()));
        QCOMPARE(qFromBigEndian<qint32>(bytes.constData() + 4), qint32(510));
        QCOMPARE(bytes.mid(8), mEncodeWordReverse(plain).toUtf8());

        QVERIFY(listener.waitForExit());
        const QStringList lines = listener.outputLines();
        QCOMPARE(lines.size(), 1);
        // Only the ending is checked, which skips the time stamp the listener writes first; the
        // sender must be loopback.
        QVERIFY2(lines.first().endsWith(QStringLiteral("  127.0.0.1  ") + plain), qPrintable(lines.first()));
    }

    void aProgramIdOfFourCharactersSendsNothing()
    {
        TestSession session;
        QVERIFY(session.useRealNetwork());
        session.writeKeyFile("Room 4\nABCD\n");
        QVERIFY(session.start());
        QVERIFY(!mGlobals.bTallyportActive);
        // abcd -> 228.193.214.132; bound to the whole port, it hears any datagram sent there.
        RawGroupReceiver receiver(QStringLiteral("228.193.214.132"), kPort, RawGroupReceiver::BindTo::Any);
        QVERIFY2(receiver.isReady(), qPrintable(receiver.errorText()));
        QPointer<wResults> results = playRound(session);
        QVERIFY(results);
        click(results->control<QPushButton>("BevelButton2"));
        QTRY_VERIFY(results.isNull());
        // No datagram may reach the port within 500 ms of the window closing.
        QVERIFY(receiver.drain(500).isEmpty());
    }
};

QTEST_MAIN(ResultsReportNetworkTest)
#include "tst_results_network.moc"
