/*
 * Tests the card draw kept in the session globals. Each of two 50-card decks deals through
 * mGetRandCard and freshDraw, marks the card in bBeenAsked1 or bBeenAsked2, and sets the card
 * number and value; deck 1 also sets ten coin counts. A deck clears itself when nothing can be
 * dealt. A scripted fake random source picks the candidates, and valueFor turns a card number into
 * a value that names it. TestSession supplies the fakes and records the sounds played. The last
 * tests cover DrawsAhead, whose draws move nothing until commit.
 */
#include "cardfacts.h"
#include "cards/carddeck.h"
#include "platform/services.h"
#include "session/sessionstate.h"
#include "testsession.h"

#include <QtTest>

#include <optional>
#include <set>
#include <utility>

namespace {

// The random value that makes the deck's first candidate card n.
double valueFor(int card)
{
    // Each card owns a band 0.02 wide, and the midpoint keeps clear of the band edges. For
    // example, card 7 gives 6.5 / 50 = 0.13, which lies inside [0.12, 0.14).
    return (card - 1 + 0.5) / 50.0;
}

// Counts only entries 1 to 50. Entry 0 stays marked after a reset, so counting it would make an
// empty deck count 1.
int countAsked(const AskedFlags &asked)
{
    int count = 0;
    for (int n = 1; n <= 50; ++n)
        count += asked[std::size_t(n)] ? 1 : 0;
    return count;
}

// Deck 1's coin counts come in pairs per coin, heads up then tails up. Even indices are heads-up
// counts and odd ones tails-up, the same layout as CardFacts::counts, which the tests compare
// against.
std::array<int, 10> deck1Counts()
{
    return {mGlobals.iNumHUPennies, mGlobals.iNumTUPennies, mGlobals.iNumHUNickels, mGlobals.iNumTUNickels,
            mGlobals.iNumHUDimes,   mGlobals.iNumTUDimes,   mGlobals.iNumHUQuarters, mGlobals.iNumTUQuarters,
            mGlobals.iNumHUHalfDol, mGlobals.iNumTUHalfDol};
}

// Cards with no heads-up coin at all, and on the next line those with no tails-up coin. A drill
// that asks about only one face can never deal them.
const std::set<int> kNoHeadsUp{14, 26, 27};
const std::set<int> kNoTailsUp{21, 22, 31, 34, 35, 43, 46, 47};

} // namespace

class CardDeckTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets its own session, with its own fakes and sound log, and starts from a reset
    // round and empty decks.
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
            // insert reports false for a card already in the set, so any repeat within the 50
            // draws fails here.
            QVERIFY2(seen.insert(mGlobals.iCard1Num).second, "a card came twice in one cycle");
            const CardFacts &card = cardFacts(mGlobals.iCard1Num);
            QCOMPARE(mGlobals.iCard1Value, card.valueCents);
            // Besides the value, the draw loads the card's coin counts into the globals.
            QCOMPARE(deck1Counts(), card.counts);
        }
        QCOMPARE(int(seen.size()), 50);
        QCOMPARE(countAsked(mGlobals.bBeenAsked1), 50);

        // The 51st draw may hand out the card drawn 50th: the deck is new.
        const int last = mGlobals.iCard1Num;
        // The deck is cleared before this candidate is checked, so the card just dealt is askable
        // again. The asked count of 1 afterwards shows that only it is marked.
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
        // freshDraw rejects both candidates equal to the previous card, even though the cleared
        // deck would allow it, and takes the third, card 7.
        QVERIFY(mGlobals.iCard1Num != last);
        // Once the script runs out, the values come unscripted, and 200 draws cross several
        // clearings of the 50-card deck.
        for (int i = 0; i < 200; ++i) {
            const int before = mGlobals.iCard1Num;
            freshDraw(1, {});
            QVERIFY(mGlobals.iCard1Num != before);
        }
    }

    void lessThanADollarCyclesThroughTheThirtySixOtherCards()
    {
        // Any face, with cards over a dollar kept out. markOverADollarSet marks the kept-out set
        // as asked up front, so the draw never offers it.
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
            // kOverADollarDealtAnyway lies outside the kept-out set, so it is dealt in every
            // cycle.
            QVERIFY(seen.count(kOverADollarDealtAnyway));
            QCOMPARE(int(seen.size()), 36);
            // The 36 distinct cards drawn plus the marked set fill every entry. The next draw
            // therefore clears the deck and begins the next cycle.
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
        // A heads-up drill must skip kNoHeadsUp, and a tails-up drill must skip kNoTailsUp.
        const std::set<int> &skipped = headsUp ? kNoHeadsUp : kNoTailsUp;
        const DeckRules oneFace{headsUp ? FaceRule::HeadsUpOnly : FaceRule::TailsUpOnly, false};
        for (int i = 0; i < 300; ++i) {
            mGetRandCard(1, oneFace);
            QVERIFY2(!skipped.count(mGlobals.iCard1Num), qPrintable(QString::number(mGlobals.iCard1Num)));
            const CardFacts &card = cardFacts(mGlobals.iCard1Num);
            const std::array<int, 10> counts = deck1Counts();
            for (int k = 0; k < 10; ++k) {
                // Only the asked face keeps its counts; the other face reads 0. For example, a
                // tails-up drill gives 0 at indices 0, 2, 4, 6 and 8.
                const bool keptFace = (k % 2 == 0) == headsUp;
                QCOMPARE(counts[std::size_t(k)], keptFace ? card.counts[std::size_t(k)] : 0);
            }
        }
    }

    void whenOnlyUnaskableCardsRemainTheDrawPassesOverThemAndClearsTheDeck()
    {
        // Every card is marked except the three without heads-up coins, so a heads-up draw has
        // nothing it may deal.
        for (int n = 1; n <= 50; ++n)
            mGlobals.bBeenAsked1[std::size_t(n)] = !kNoHeadsUp.count(n);
        // Candidates: the three cards without heads-up coins, then card 9.
        m_session->fakes.random->script = {valueFor(14), valueFor(26), valueFor(27), valueFor(9)};
        mGetRandCard(1, {FaceRule::HeadsUpOnly, false});
        // All three are passed over and the deck clears. Card 9, which was marked before, is then
        // dealt from the fresh deck and is the only card marked. Only one sound plays for the
        // whole draw.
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
        // A snapshot of deck 1. The 120 draws from deck 2 that follow cross two of deck 2's
        // clearings.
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
        // Marking card 3 makes its candidate fail as already asked.
        mGlobals.bBeenAsked1[std::size_t(3)] = true;
        // Rejected as asked (3), rejected for having no tails-up coin (21, 22), then taken.
        m_session->fakes.random->script = {valueFor(3), valueFor(21), valueFor(22), valueFor(40)};
        mGetRandCard(1, tailsUp);
        QCOMPARE(mGlobals.iCard1Num, 40);
        // played() holds exactly one NextCard.wav, although four candidates were tried.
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
        // Resets both decks after ten draws each.
        resetBothDecks();
        QCOMPARE(countAsked(mGlobals.bBeenAsked1), 0);
        QCOMPARE(countAsked(mGlobals.bBeenAsked2), 0);
        QVERIFY(mGlobals.bBeenAsked1[0]);
        QVERIFY(mGlobals.bBeenAsked2[0]);
        QCOMPARE(mGlobals.iCard1Num, 0);
        QCOMPARE(mGlobals.iCard2Num, 0);
        QCOMPARE(mGlobals.iCard1Value, 0);
        QCOMPARE(mGlobals.iCard2Value, 0);
        // Deck 1's ten coin counts all return to zero.
        QCOMPARE(deck1Counts(), (std::array<int, 10>{}));
    }

    void aRandomValueAtTheEdgesStillNamesACard_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("card");
        QTest::addRow("0 is card 1") << 0.0 << 1;
        QTest::addRow("just under 0.02 is card 1") << 0.0199999 << 1;
        // 0.02 is where card 2's band begins. A value just under 1 still falls in card 50's band
        // and names no card 51.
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

    // Draws taken ahead while the pupil listens to an answer deal, once
    // committed, exactly the cards that drawing at the question change would
    // have dealt, leave the source where that would have, and play the same
    // number of draw sounds; until then nothing has moved and nothing sounds.
    void drawsTakenAheadDealWhatDrawingThenWouldHave_data()
    {
        QTest::addColumn<int>("drawnBefore");
        QTest::addColumn<int>("rules");
        QTest::addRow("fresh draws from both decks") << 7 << 0;
        QTest::addRow("heads up only, cards passed over") << 12 << 1;
        QTest::addRow("under a dollar, across the deck's clearing") << 35 << 2;
    }

    void drawsTakenAheadDealWhatDrawingThenWouldHave()
    {
        QFETCH(int, drawnBefore);
        QFETCH(int, rules);
        // Row 0 uses the default rules, row 1 heads-up only, and row 2 under a dollar. In row 2,
        // 35 earlier draws plus deck 1's two fresh draws exceed its 36 dealable cards, so deck 1
        // clears during the draws taken ahead.
        const DeckRules deckRules = rules == 1   ? DeckRules{FaceRule::HeadsUpOnly, false}
                                    : rules == 2 ? DeckRules{FaceRule::AnyFace, true}
                                                 : DeckRules{};
        if (deckRules.overADollarKeptOut)
            markOverADollarSet();
        for (int i = 0; i < drawnBefore; ++i) {
            mGetRandCard(1, deckRules);
            mGetRandCard(2, deckRules);
        }
        // Deck 1, then deck 2, then deck 1 again, so the draws taken ahead must carry each deck's
        // state and the shared source from one draw to the next.
        const auto draws = [&] {
            freshDraw(1, deckRules);
            freshDraw(2, deckRules);
            freshDraw(1, deckRules);
        };
        FakeRandomSource &random = *m_session->fakes.random;
        // Copies made before anything is drawn ahead. They serve both to check that take moves
        // nothing and to replay the same draws later.
        const FakeRandomSource sourceBefore = random;
        const SessionState decksBefore = mGlobals;
        const int soundsBefore = session().timesPlayed(QStringLiteral("NextCard.wav"));

        std::optional<DrawsAhead> ahead = DrawsAhead::take(draws);
        QVERIFY(ahead);
        QVERIFY(sameDecks(mGlobals, decksBefore));
        QCOMPARE(random.drawn, sourceBefore.drawn);
        QCOMPARE(session().timesPlayed(QStringLiteral("NextCard.wav")), soundsBefore);
        // stillCurrent holds as long as neither the decks nor the source have moved since take.
        QVERIFY(ahead->stillCurrent());

        // After commit, the test records the decks, the sounds commit played and the next five
        // values the source will give.
        ahead->commit();
        const SessionState decksAhead = mGlobals;
        const int soundsAhead = session().timesPlayed(QStringLiteral("NextCard.wav")) - soundsBefore;
        const QList<double> nextAhead = nextValues(random);

        // The same draws, taken at the change as the drills always took them.
        random = sourceBefore;
        mGlobals = decksBefore;
        draws();
        QVERIFY(sameDecks(mGlobals, decksAhead));
        // The direct run's own sounds must equal commit's sounds, and there must be at least one
        // per draw.
        QCOMPARE(session().timesPlayed(QStringLiteral("NextCard.wav")) - soundsBefore - soundsAhead, soundsAhead);
        QVERIFY(soundsAhead >= 3);
        // Equal next values show that commit left the source exactly as far along as drawing
        // directly does.
        QCOMPARE(nextValues(random), nextAhead);
    }

    void drawsTakenAheadGoStaleWhenTheDecksOrTheSourceMove_data()
    {
        QTest::addColumn<int>("move");
        QTest::addRow("a card drawn meanwhile") << 0;
        QTest::addRow("a card marked asked") << 1;
        QTest::addRow("a value taken from the source") << 2;
        QTest::addRow("the deck told which card comes next") << 3;
    }

    void drawsTakenAheadGoStaleWhenTheDecksOrTheSourceMove()
    {
        QFETCH(int, move);
        mGetRandCard(1, {});
        std::optional<DrawsAhead> ahead = DrawsAhead::take([] { freshDraw(1, {}); });
        QVERIFY(ahead);
        QVERIFY(ahead->stillCurrent());
        switch (move) {
        case 0: mGetRandCard(1, {}); break;
        // Marks card 9, or card 10 when 9 is the current card and so already marked, so the flags
        // really change.
        case 1: mGlobals.bBeenAsked1[std::size_t(mGlobals.iCard1Num == 9 ? 10 : 9)] = true; break;
        case 2: m_session->fakes.random->nextDouble(); break;
        // Extending the fake's deck1Cards list counts as moving the source.
        case 3: m_session->fakes.random->deck1Cards.push_back(33); break;
        }
        QVERIFY(!ahead->stillCurrent());
    }

    void aSourceThatCannotBeCopiedDrawsNothingAhead()
    {
        struct PlainSource final : RandomSource
        {
            double nextDouble() override { return 0.5; }
        };
        // PlainSource is a RandomSource but not the copyable fake. std::exchange installs it and
        // keeps the fake so it can be put back.
        std::unique_ptr<RandomSource> fake = std::exchange(services().random, std::make_unique<PlainSource>());
        bool drew = false;
        const std::optional<DrawsAhead> ahead = DrawsAhead::take([&] {
            drew = true;
            freshDraw(1, {});
        });
        // The fake is put back before any check, because a failing QVERIFY returns from the test
        // at once.
        services().random = std::move(fake);
        QVERIFY(!ahead);
        // take gives no value and never runs the draws, so no card is dealt or marked.
        QVERIFY(!drew);
        QCOMPARE(mGlobals.iCard1Num, 0);
        QCOMPARE(countAsked(mGlobals.bBeenAsked1), 0);
    }

private:
    // Compares the deck fields only: both decks' flags, card numbers and values, and deck 1's coin
    // counts.
    static bool sameDecks(const SessionState &a, const SessionState &b)
    {
        return a.bBeenAsked1 == b.bBeenAsked1 && a.bBeenAsked2 == b.bBeenAsked2 && a.iCard1Num == b.iCard1Num
               && a.iCard2Num == b.iCard2Num && a.iCard1Value == b.iCard1Value && a.iCard2Value == b.iCard2Value
               && a.iNumHUPennies == b.iNumHUPennies && a.iNumTUPennies == b.iNumTUPennies
               && a.iNumHUNickels == b.iNumHUNickels && a.iNumTUNickels == b.iNumTUNickels
               && a.iNumHUDimes == b.iNumHUDimes && a.iNumTUDimes == b.iNumTUDimes
               && a.iNumHUQuarters == b.iNumHUQuarters && a.iNumTUQuarters == b.iNumTUQuarters
               && a.iNumHUHalfDol == b.iNumHUHalfDol && a.iNumTUHalfDol == b.iNumTUHalfDol;
    }
    // What the source hands out next.
    static QList<double> nextValues(FakeRandomSource source)
    {
        // The source is taken by value, so drawing five values here leaves the caller's source
        // where it was.
        QList<double> values;
        for (int i = 0; i < 5; ++i)
            values.append(source.nextDouble());
        return values;
    }

    TestSession &session() { return *m_session; }
    std::unique_ptr<TestSession> m_session;
};

QTEST_MAIN(CardDeckTest)
#include "tst_carddeck.moc"
