/*
 * Checks the add-money rule that redraws a card worth a dollar or more in the less-than-a-dollar
 * exercise. It queues known cards on the fake random source through beginOnCards, and it plays
 * twenty whole rounds.
 */
#include "cardfacts.h"
#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/waddmoney.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QPointer>
#include <QtTest>

class AddMoneyTest : public QObject
{
    Q_OBJECT

private slots:
    // A side whose card is worth a dollar or more draws again from its own
    // deck; the left card stands before the right one is drawn.
    void aCardOverADollarIsDrawnAgainOnItsSide()
    {
        TestSession session;
        DrillWindow *drill = beginOnCards(session, ExerciseCode::AddMoneyLessDollar, {4, 15, 9, 46}, {47, 25, 28});
        QVERIFY(drill);
        QVERIFY(showsPair(drill, 9, 25));
        // Deck 1 draws 4, 15 and then 9, and deck 2 draws 47 and then 25, so three draws plus two
        // make five draw sounds.
        QCOMPARE(session.timesPlayed(QStringLiteral("NextCard.wav")), 5);
        // After an answer the same rule follows the fresh draws.
        enterAmount(drill, QStringLiteral("009"));
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(mGlobals.iCard2Num, 28);
        QVERIFY(mGlobals.iCard1Value < 100);
        // Deck 1's next queued card, 46, must not be the one standing.
        QVERIFY(mGlobals.iCard1Num != 46);
    }

    void underAnyAmountTheFirstCardDrawnStands()
    {
        TestSession session;
        DrillWindow *drill = beginOnCards(session, ExerciseCode::AddMoneyMoreDollar, {4}, {47});
        QVERIFY(drill);
        QVERIFY(showsPair(drill, 4, 47));
        QCOMPARE(session.timesPlayed(QStringLiteral("NextCard.wav")), 2);
        enterAmount(drill, QStringLiteral("289"));
        // A score of 1 after one answer means that 289 was judged right for cards 4 and 47.
        QCOMPARE(mGlobals.iScore, 1);
    }

    void underTheLessThanADollarCodeNoCardOverADollarShowsOnEitherSide()
    {
        TestSession session;
        QVERIFY(session.start());
        const QList<QPair<int, int>> shown = cardsShownInRounds(session, ExerciseCode::AddMoneyLessDollar, 20);
        // Twenty rounds of ten questions each give 200 pairs.
        QCOMPARE(shown.size(), 200);
        for (const auto &[left, right] : shown) {
            QVERIFY2(cardValue(left) < 100, qPrintable(QString::number(left)));
            QVERIFY2(cardValue(right) < 100, qPrintable(QString::number(right)));
        }
    }
};

QTEST_MAIN(AddMoneyTest)
#include "tst_addmoney.moc"
