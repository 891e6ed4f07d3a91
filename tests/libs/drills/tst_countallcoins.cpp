/*
 * Drives the Count All Coins drill through a test session to check which cards its two exercise
 * codes deal, and that each card's coins are judged at the value the deck gives the card. Each
 * test starts its own session, opens the drill by code, and reads the shared mGlobals state for
 * the score, the asked flags and the card on show.
 */
#include "cardfacts.h"
#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/wcountallcoins.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QtTest>

class CountAllCoinsTest : public QObject
{
    Q_OBJECT

private slots:
    // The coins counted one by one come to the card's value, for every card:
    // the drill judges by the coins, the deck knows the value.
    void theCoinsOfEveryCardAddUpToItsValue()
    {
        TestSession session;
        QVERIFY(session.start());
        for (int number = 1; number <= kCardsInDeck; ++number) {
            // Queues this card number on the fake random source for deck 1 before the window
            // opens, so each pass opens on the next card of the deck in turn.
            session.fakes.random->deck1Cards.push_back(number);
            auto *drill = static_cast<wCountAllCoins *>(session.beginExercise(ExerciseCode::CountCoinsAnyAmount));
            QVERIFY(drill);
            // The amount is typed as three zero-padded digits: dollars, then tens of cents, then
            // cents. A value of 75 becomes "075" and 150 becomes "150".
            enterAmount(drill, QStringLiteral("%1").arg(cardValue(number), 3, 10, QLatin1Char('0')));
            QVERIFY2(mGlobals.iScore == 1, qPrintable(QStringLiteral("card %1").arg(number)));
            QVERIFY(waitUntilIdle(drill));
            // Each pass closes its window and lets pending events run before the next card is
            // queued and a new window is opened.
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
        for (int number : kKeptOutUnderADollar)
            QVERIFY(mGlobals.bBeenAsked1[std::size_t(number)]);
        // Values are in cents, so the card on show at the opening must be below 100.
        QVERIFY(mGlobals.iCard1Value < 100);
        drill->close();
        settle();
        // Thirty rounds draw 300 cards from 36, so deck 1 starts over many times.
        QSet<int> shown;
        for (const auto &cards : cardsShownInRounds(session, ExerciseCode::CountCoinsLessDollar, 30))
            shown.insert(cards.first);
        QVERIFY(!shown.isEmpty());
        for (int number : kKeptOutUnderADollar)
            QVERIFY2(!shown.contains(number), qPrintable(QString::number(number)));
        // The check works both ways: the kept-out cards never appear, while
        // kOverADollarDealtAnyway must appear.
        QVERIFY(shown.contains(kOverADollarDealtAnyway));
    }

    void underAnyAmountTheCardsOverADollarAreShownToo()
    {
        TestSession session;
        QVERIFY(session.start());
        QSet<int> shown;
        for (const auto &cards : cardsShownInRounds(session, ExerciseCode::CountCoinsAnyAmount, 10))
            shown.insert(cards.first);
        int overADollar = 0;
        for (int number : kKeptOutUnderADollar)
            overADollar += shown.contains(number) ? 1 : 0;
        QVERIFY(overADollar > 0);
        // More than 36 distinct cards is more than the less-than-a-dollar set holds, so this code
        // deals beyond it.
        QVERIFY(shown.size() > 36);
    }
};

QTEST_MAIN(CountAllCoinsTest)
#include "tst_countallcoins.moc"
