#include "cardfacts.h"
#include "cards/carddeck.h"
#include "session/sessionstate.h"
#include "testsession.h"

#include <QtTest>

#include <set>

namespace {

// The random value that makes the deck's first candidate card n.
double valueFor(int card)
{
    return (card - 1 + 0.5) / 50.0;
}

int countAsked(const AskedFlags &asked)
{
    int count = 0;
    for (int n = 1; n <= 50; ++n)
        count += asked[std::size_t(n)] ? 1 : 0;
    return count;
}

std::array<int, 10> deck1Counts()
{
    return {mGlobals.iNumHUPennies, mGlobals.iNumTUPennies, mGlobals.iNumHUNickels, mGlobals.iNumTUNickels,
            mGlobals.iNumHUDimes,   mGlobals.iNumTUDimes,   mGlobals.iNumHUQuarters, mGlobals.iNumTUQuarters,
            mGlobals.iNumHUHalfDol, mGlobals.iNumTUHalfDol};
}

const std::set<int> kNoHeadsUp{14, 26, 27};
const std::set<int> kNoTailsUp{21, 22, 31, 34, 35, 43, 46, 47};

} // namespace

class CardDeckTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_session = std::make_unique<TestSession>();
        resetRound();
        resetBothDecks();
    }
    void cleanup() { m_session.reset(); }

    void fiftyDrawsHandOutEveryCardOnceAndTheFiftyFirstClearsTheDeck()
    {
        std::set<int> seen;
        for (int i = 0; i < 50; ++i) {
            mGetRandCard(1, {});
            QVERIFY2(seen.insert(mGlobals.iCard1Num).second, "a card came twice in one cycle");
            const CardFacts &card = cardFacts(mGlobals.iCard1Num);
            QCOMPARE(mGlobals.iCard1Value, card.valueCents);
            QCOMPARE(deck1Counts(), card.counts);
        }
        QCOMPARE(int(seen.size()), 50);
        QCOMPARE(countAsked(mGlobals.bBeenAsked1), 50);

        // The 51st draw may hand out the card drawn 50th: the deck is new.
        const int last = mGlobals.iCard1Num;
        m_session->fakes.random->script = {valueFor(last)};
        mGetRandCard(1, {});
        QCOMPARE(mGlobals.iCard1Num, last);
        QCOMPARE(countAsked(mGlobals.bBeenAsked1), 1);
    }

    void aFreshDrawNeverRepeatsThePreviousCardEvenAcrossAClearing()
    {
        for (int i = 0; i < 50; ++i)
            mGetRandCard(1, {});
        const int last = mGlobals.iCard1Num;
        // The first two candidates after the clearing are the previous card.
        m_session->fakes.random->script = {valueFor(last), valueFor(last), valueFor(7)};
        freshDraw(1, {});
        QVERIFY(mGlobals.iCard1Num != last);
        for (int i = 0; i < 200; ++i) {
            const int before = mGlobals.iCard1Num;
            freshDraw(1, {});
            QVERIFY(mGlobals.iCard1Num != before);
        }
    }

    void lessThanADollarCyclesThroughTheThirtySixOtherCards()
    {
        const DeckRules underADollar{FaceRule::AnyFace, true};
        markOverADollarSet();
        const std::set<int> overADollar(std::begin(kKeptOutUnderADollar), std::end(kKeptOutUnderADollar));
        for (int cycle = 0; cycle < 3; ++cycle) {
            std::set<int> seen;
            for (int i = 0; i < 36; ++i) {
                mGetRandCard(1, underADollar);
                QVERIFY2(!overADollar.count(mGlobals.iCard1Num), "a card worth more than a dollar was drawn");
                QVERIFY(seen.insert(mGlobals.iCard1Num).second);
            }
            QVERIFY(seen.count(kOverADollarDealtAnyway));
            QCOMPARE(int(seen.size()), 36);
            QCOMPARE(countAsked(mGlobals.bBeenAsked1), 50);
        }
        // The clearing marked the set again.
        for (int n : kKeptOutUnderADollar)
            QVERIFY(mGlobals.bBeenAsked1[std::size_t(n)]);
    }

    void theIdentifyDrillsSkipCardsWithoutTheFaceAskedAbout_data()
    {
        QTest::addColumn<bool>("headsUp");
        QTest::addRow("heads up") << true;
        QTest::addRow("tails up") << false;
    }

    void theIdentifyDrillsSkipCardsWithoutTheFaceAskedAbout()
    {
        QFETCH(bool, headsUp);
        const std::set<int> &skipped = headsUp ? kNoHeadsUp : kNoTailsUp;
        const DeckRules oneFace{headsUp ? FaceRule::HeadsUpOnly : FaceRule::TailsUpOnly, false};
        for (int i = 0; i < 300; ++i) {
            mGetRandCard(1, oneFace);
            QVERIFY2(!skipped.count(mGlobals.iCard1Num), qPrintable(QString::number(mGlobals.iCard1Num)));
            const CardFacts &card = cardFacts(mGlobals.iCard1Num);
            const std::array<int, 10> counts = deck1Counts();
            for (int k = 0; k < 10; ++k) {
                const bool keptFace = (k % 2 == 0) == headsUp;
                QCOMPARE(counts[std::size_t(k)], keptFace ? card.counts[std::size_t(k)] : 0);
            }
        }
    }

    void whenOnlyUnaskableCardsRemainTheDrawPassesOverThemAndClearsTheDeck()
    {
        for (int n = 1; n <= 50; ++n)
            mGlobals.bBeenAsked1[std::size_t(n)] = !kNoHeadsUp.count(n);
        // Candidates: the three cards without heads-up coins, then card 9.
        m_session->fakes.random->script = {valueFor(14), valueFor(26), valueFor(27), valueFor(9)};
        mGetRandCard(1, {FaceRule::HeadsUpOnly, false});
        QCOMPARE(mGlobals.iCard1Num, 9);
        QCOMPARE(countAsked(mGlobals.bBeenAsked1), 1);
        QCOMPARE(session().timesPlayed(QStringLiteral("NextCard.wav")), 1);
    }

    void theTwoDecksNeverTouchEachOther()
    {
        mGetRandCard(1, {});
        const int card1 = mGlobals.iCard1Num;
        const int value1 = mGlobals.iCard1Value;
        const std::array<int, 10> counts = deck1Counts();
        const auto asked1 = mGlobals.bBeenAsked1;

        for (int i = 0; i < 120; ++i)
            mGetRandCard(2, {});
        QCOMPARE(mGlobals.iCard1Num, card1);
        QCOMPARE(mGlobals.iCard1Value, value1);
        QCOMPARE(deck1Counts(), counts);
        QVERIFY(mGlobals.bBeenAsked1 == asked1);
        QCOMPARE(mGlobals.iCard2Value, cardValue(mGlobals.iCard2Num));

        const int card2 = mGlobals.iCard2Num;
        const auto asked2 = mGlobals.bBeenAsked2;
        for (int i = 0; i < 120; ++i)
            mGetRandCard(1, {});
        QCOMPARE(mGlobals.iCard2Num, card2);
        QVERIFY(mGlobals.bBeenAsked2 == asked2);
    }

    void everyDrawPlaysTheNextCardSoundOnceHoweverManyCandidatesWereRejected()
    {
        const DeckRules tailsUp{FaceRule::TailsUpOnly, false};
        mGlobals.bBeenAsked1[std::size_t(3)] = true;
        // Rejected as asked (3), rejected for having no tails-up coin (21, 22), then taken.
        m_session->fakes.random->script = {valueFor(3), valueFor(21), valueFor(22), valueFor(40)};
        mGetRandCard(1, tailsUp);
        QCOMPARE(mGlobals.iCard1Num, 40);
        QCOMPARE(session().played(), QStringList{QStringLiteral("NextCard.wav")});
        freshDraw(1, tailsUp);
        QCOMPARE(session().timesPlayed(QStringLiteral("NextCard.wav")), 2);
    }

    void theResetClearsBothDecksAndTheCardsButKeepsEntryZeroMarked()
    {
        for (int i = 0; i < 10; ++i) {
            mGetRandCard(1, {});
            mGetRandCard(2, {});
        }
        resetBothDecks();
        QCOMPARE(countAsked(mGlobals.bBeenAsked1), 0);
        QCOMPARE(countAsked(mGlobals.bBeenAsked2), 0);
        QVERIFY(mGlobals.bBeenAsked1[0]);
        QVERIFY(mGlobals.bBeenAsked2[0]);
        QCOMPARE(mGlobals.iCard1Num, 0);
        QCOMPARE(mGlobals.iCard2Num, 0);
        QCOMPARE(mGlobals.iCard1Value, 0);
        QCOMPARE(mGlobals.iCard2Value, 0);
        QCOMPARE(deck1Counts(), (std::array<int, 10>{}));
    }

    void aRandomValueAtTheEdgesStillNamesACard_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("card");
        QTest::addRow("0 is card 1") << 0.0 << 1;
        QTest::addRow("just under 0.02 is card 1") << 0.0199999 << 1;
        QTest::addRow("0.02 is card 2") << 0.02 << 2;
        QTest::addRow("just under 1 is card 50") << 0.9999999 << 50;
    }

    void aRandomValueAtTheEdgesStillNamesACard()
    {
        QFETCH(double, r);
        QFETCH(int, card);
        m_session->fakes.random->script = {r};
        mGetRandCard(1, {});
        QCOMPARE(mGlobals.iCard1Num, card);
    }

private:
    TestSession &session() { return *m_session; }
    std::unique_ptr<TestSession> m_session;
};

QTEST_MAIN(CardDeckTest)
#include "tst_carddeck.moc"
