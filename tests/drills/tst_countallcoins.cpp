/*
 * Tests the count-all-coins drill. They check how a typed card total is judged in cents, that
 * every card's coins add up to its table value, and which cards can show under each exercise code.
 * Only deck 1 is used: a test queues a card there before beginning the exercise, or plays whole
 * rounds with right answers and collects the card numbers shown.
 */
#include "app/controls.h"
#include "app/sessionstate.h"
#include "app/windows.h"
#include "cards/carddeck.h"
#include "cards/cardtable.h"
#include "drills/wcountallcoins.h"
#include "exercises/exercisecatalogue.h"
#include "drilldriver.h"
#include "testsession.h"

#include <QAbstractButton>
#include <QtTest>

namespace {

wCountAllCoins *beginWith(TestSession &session, const char *code, std::initializer_list<int> cards)
{
    if (!session.start())
        return nullptr;
    forceNextCards(1, cards);
    return static_cast<wCountAllCoins *>(session.beginExercise(code));
}

// The cards shown in a number of whole rounds, every answer right.
QSet<int> cardsShownInRounds(TestSession &session, const char *code, int rounds)
{
    QSet<int> shown;
    for (int round = 0; round < rounds; ++round) {
        // The drill pointer is not kept after a round. Only the set of card numbers is returned.
        auto *drill = static_cast<DrillWindow *>(session.beginExercise(code));
        if (drill == nullptr)
            return {};
        for (int question = 0; question < 10; ++question) {
            shown.insert(mGlobals.iCard1Num);
            giveAnswer(drill, rightAnswer(drill));
            if (!waitUntilIdle(drill))
                return {};
        }
        // The results window is closed, if it is shown, so that the next round can begin the
        // exercise.
        if (TillwiseWindow *results = Windows::find(WindowKind::Results))
            results->close();
        settle();
    }
    return shown;
}

} // namespace

class CountAllCoinsTest : public QObject
{
    Q_OBJECT

private slots:
    void theTotalOfTheCardIsJudgedInCents_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("correction"); // empty: right
        // Card 9: one heads-up and two tails-up pennies.
        QTest::addRow("card 9, 0 0 3 is right") << 9 << "003" << "";
        // A lone 3 reads as 300 cents, and card 9 totals 3.
        QTest::addRow("card 9, 3 alone is 300 cents") << 9 << "3" << "The correct answer was 3 cents.";
        // Card 15: eight quarters.
        QTest::addRow("card 15, 2 0 0 is right") << 15 << "200" << "";
        // Card 15 totals 200 cents, and a lone 2 reads as exactly that.
        QTest::addRow("card 15, 2 alone is right too") << 15 << "2" << "";
        // 020 reads as 20 cents.
        QTest::addRow("card 15, 0 2 0 is wrong") << 15 << "020" << "The correct answer was 2 dollars 0 cents.";
        // Card 11 totals 102 cents, so 120 is wrong and 102 (next row) is right.
        QTest::addRow("card 11, 1 2 0 is wrong") << 11 << "120" << "The correct answer was 1 dollar 2 cents.";
        QTest::addRow("card 11, 1 0 2 is right") << 11 << "102" << "";
        QTest::addRow("card 47, 1 7 5 is right") << 47 << "175" << "";
    }

    void theTotalOfTheCardIsJudgedInCents()
    {
        QFETCH(int, card);
        QFETCH(QString, keys);
        QFETCH(QString, correction);
        TestSession session;
        wCountAllCoins *drill = beginWith(session, ExerciseCode::CountCoinsAnyAmount, {card});
        QVERIFY(drill);
        QCOMPARE(mGlobals.iCard1Num, card);
        QCOMPARE(drill->control<StaticText>("StaticText1")->text(), QStringLiteral("Total all coins."));
        QTRY_COMPARE(session.fakes.speech->spoken, QStringList{"Total all coins."});
        typeKeys(keys);
        // PushButton1 reads the three fields. The score is checked before the drill goes idle.
        click(drill->control<QAbstractButton>("PushButton1"));
        QCOMPARE(mGlobals.iScore, correction.isEmpty() ? 1 : 0);
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(correctAnswerShown(drill), correction);
        if (!correction.isEmpty())
            QCOMPARE(session.fakes.speech->spoken, (QStringList{"Total all coins.", correction}));
    }

    // The coins counted one by one come to the value in the card table, for
    // every card: the drill judges by the coins, the deck knows the value.
    void theCoinsOfEveryCardAddUpToItsValue()
    {
        TestSession session;
        QVERIFY(session.start());
        // Each card from 1 to kCardCount is queued, and its table value is typed as three digits.
        // The window is closed and settled before the next card begins.
        for (int number = 1; number <= kCardCount; ++number) {
            forceNextCards(1, {number});
            auto *drill = static_cast<wCountAllCoins *>(session.beginExercise(ExerciseCode::CountCoinsAnyAmount));
            QVERIFY(drill);
            typeKeys(QStringLiteral("%1").arg(coinCard(number).valueCents, 3, 10, QLatin1Char('0')));
            click(drill->control<QAbstractButton>("PushButton1"));
            QVERIFY2(mGlobals.iScore == 1, qPrintable(QStringLiteral("card %1").arg(number)));
            QVERIFY(waitUntilIdle(drill));
            drill->close();
            settle();
        }
    }

    void underTheLessThanADollarCodeNoCardOverADollarIsShown()
    {
        TestSession session;
        QVERIFY(session.start());
        // The set is kept out from the first draw on.
        auto *drill = static_cast<DrillWindow *>(session.beginExercise(ExerciseCode::CountCoinsLessDollar));
        QVERIFY(drill);
        // bBeenAsked1 is indexed by card number. Every card in kOverADollarSet is already marked
        // as asked when the first question shows.
        for (int number : kOverADollarSet)
            QVERIFY(mGlobals.bBeenAsked1[std::size_t(number)]);
        QVERIFY(mGlobals.iCard1Value < 100);
        drill->close();
        settle();
        // Thirty rounds draw 300 cards from 36, so deck 1 starts over many times.
        const QSet<int> shown = cardsShownInRounds(session, ExerciseCode::CountCoinsLessDollar, 30);
        QVERIFY(!shown.isEmpty());
        for (int number : kOverADollarSet)
            QVERIFY2(!shown.contains(number), qPrintable(QString::number(number)));
        // Card 15 shows even though it is worth two dollars, so the cards kept out are the fixed
        // set, not every card of a dollar or more.
        QVERIFY(shown.contains(15)); // worth two dollars, yet not in the set
    }

    void underAnyAmountTheCardsOverADollarAreShownToo()
    {
        TestSession session;
        QVERIFY(session.start());
        // Ten rounds are enough to see at least one card from the set.
        const QSet<int> shown = cardsShownInRounds(session, ExerciseCode::CountCoinsAnyAmount, 10);
        int overADollar = 0;
        for (int number : kOverADollarSet)
            overADollar += shown.contains(number) ? 1 : 0;
        QVERIFY(overADollar > 0);
        // More than 36 distinct cards can show only if cards outside the 36 of the
        // less-than-a-dollar deck appear.
        QVERIFY(shown.size() > 36);
    }
};

QTEST_MAIN(CountAllCoinsTest)
#include "tst_countallcoins.moc"
