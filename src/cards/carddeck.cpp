#include "cards/carddeck.h"

#include "app/sessionstate.h"
#include "cards/cardtable.h"
#include "cards/media.h"
#include "exercises/exercisecatalogue.h"
#include "platform/services.h"

#include <cmath>
#include <deque>

namespace {

static_assert(std::tuple_size_v<AskedFlags> == kCardCount + 1, "one asked flag a card, and entry 0 for none");

AskedFlags &askedFlags(std::int32_t deck)
{
    return deck == 2 ? mGlobals.bBeenAsked2 : mGlobals.bBeenAsked1;
}

int countAsked(const AskedFlags &asked)
{
    int count = 0;
    for (int n = 1; n <= kCardCount; ++n)
        count += asked[static_cast<std::size_t>(n)] ? 1 : 0;
    return count;
}

std::deque<int> &forcedCards(std::int32_t deck)
{
    static std::deque<int> forced[2];
    return forced[deck == 2 ? 1 : 0];
}

int randomCardNumber()
{
    const double r = services().random->nextDouble();
    const int n = 1 + static_cast<int>(std::trunc(kCardCount * r));
    // A source that ever hands out 1.0 or a negative value still yields a card.
    return qBound(1, n, kCardCount);
}

void fillDeck1Slots(const CoinCard &card)
{
    mGlobals.iCard1Num = card.number;
    mGlobals.iCard1Value = card.valueCents;
    mGlobals.iNumHUPennies = card.count(CoinKind::Penny, CoinFace::HeadsUp);
    mGlobals.iNumTUPennies = card.count(CoinKind::Penny, CoinFace::TailsUp);
    mGlobals.iNumHUNickels = card.count(CoinKind::Nickel, CoinFace::HeadsUp);
    mGlobals.iNumTUNickels = card.count(CoinKind::Nickel, CoinFace::TailsUp);
    mGlobals.iNumHUDimes = card.count(CoinKind::Dime, CoinFace::HeadsUp);
    mGlobals.iNumTUDimes = card.count(CoinKind::Dime, CoinFace::TailsUp);
    mGlobals.iNumHUQuarters = card.count(CoinKind::Quarter, CoinFace::HeadsUp);
    mGlobals.iNumTUQuarters = card.count(CoinKind::Quarter, CoinFace::TailsUp);
    mGlobals.iNumHUHalfDol = card.count(CoinKind::HalfDollar, CoinFace::HeadsUp);
    mGlobals.iNumTUHalfDol = card.count(CoinKind::HalfDollar, CoinFace::TailsUp);
}

bool anyHeadsUp()
{
    return mGlobals.iNumHUPennies > 0 || mGlobals.iNumHUNickels > 0 || mGlobals.iNumHUDimes > 0
           || mGlobals.iNumHUQuarters > 0 || mGlobals.iNumHUHalfDol > 0;
}

bool anyTailsUp()
{
    return mGlobals.iNumTUPennies > 0 || mGlobals.iNumTUNickels > 0 || mGlobals.iNumTUDimes > 0
           || mGlobals.iNumTUQuarters > 0 || mGlobals.iNumTUHalfDol > 0;
}

void zeroTailsUp()
{
    mGlobals.iNumTUPennies = mGlobals.iNumTUNickels = mGlobals.iNumTUDimes = 0;
    mGlobals.iNumTUQuarters = mGlobals.iNumTUHalfDol = 0;
}

void zeroHeadsUp()
{
    mGlobals.iNumHUPennies = mGlobals.iNumHUNickels = mGlobals.iNumHUDimes = 0;
    mGlobals.iNumHUQuarters = mGlobals.iNumHUHalfDol = 0;
}

} // namespace

namespace {

// Steps after a candidate is chosen: mark it asked, fill the deck's slots,
// and apply the identify drills' face filter. False when the filter passes
// the card over; it stays used up for this cycle of the deck.
bool takeCard(std::int32_t deck, int n)
{
    askedFlags(deck)[static_cast<std::size_t>(n)] = true;
    const CoinCard &card = coinCard(n);
    if (deck == 2) {
        mGlobals.iCard2Num = card.number;
        mGlobals.iCard2Value = card.valueCents;
        return true;
    }
    fillDeck1Slots(card);
    // The identify drills ask about one face only; the counts of the other
    // face read 0, and a card without the asked face is passed over.
    if (isExercise(mGlobals.sExerciseString, ExerciseCode::IDCurrencyHeadsUp)) {
        if (!anyHeadsUp())
            return false;
        zeroTailsUp();
    } else if (isExercise(mGlobals.sExerciseString, ExerciseCode::IDCurrencyTailsUp)) {
        if (!anyTailsUp())
            return false;
        zeroHeadsUp();
    }
    return true;
}

void clearDeckIfUsedUp(std::int32_t deck)
{
    AskedFlags &asked = askedFlags(deck);
    if (countAsked(asked) != kCardCount)
        return;
    for (int i = 1; i <= kCardCount; ++i)
        asked[static_cast<std::size_t>(i)] = false;
    if (deck == 1 && isExercise(mGlobals.sExerciseString, ExerciseCode::CountCoinsLessDollar))
        markOverADollarSet();
}

} // namespace

void mGetRandCard(std::int32_t deck)
{
    const AskedFlags &asked = askedFlags(deck);
    std::deque<int> &forced = forcedCards(deck);
    for (;;) {
        int n = 0;
        if (!forced.empty()) {
            // A forced card skips the random choice and the asked check and
            // goes through everything else like a drawn one.
            n = qBound(1, forced.front(), kCardCount);
            forced.pop_front();
            clearDeckIfUsedUp(deck);
        } else {
            n = randomCardNumber();
            clearDeckIfUsedUp(deck);
            while (asked[static_cast<std::size_t>(n)])
                n = randomCardNumber();
        }
        if (takeCard(deck, n))
            break;
    }
    Media::play(Media::NextCard());
}

void forceNextCards(std::int32_t deck, std::initializer_list<int> cards)
{
    std::deque<int> &forced = forcedCards(deck);
    forced.insert(forced.end(), cards.begin(), cards.end());
}

void clearForcedCards()
{
    forcedCards(1).clear();
    forcedCards(2).clear();
}

void freshDraw(std::int32_t deck)
{
    const std::int32_t previous = deck == 2 ? mGlobals.iCard2Num : mGlobals.iCard1Num;
    do {
        mGetRandCard(deck);
    } while ((deck == 2 ? mGlobals.iCard2Num : mGlobals.iCard1Num) == previous);
}

void resetBothDecks()
{
    mGlobals.bBeenAsked1.fill(false);
    mGlobals.bBeenAsked2.fill(false);
    // Entry 0 stands for "no card"; draws never look at it.
    mGlobals.bBeenAsked1[0] = true;
    mGlobals.bBeenAsked2[0] = true;

    mGlobals.iCard1Num = mGlobals.iCard2Num = 0;
    mGlobals.iCard1Value = mGlobals.iCard2Value = 0;
    zeroHeadsUp();
    zeroTailsUp();
}

void markOverADollarSet()
{
    for (int n : kOverADollarSet)
        mGlobals.bBeenAsked1[static_cast<std::size_t>(n)] = true;
}
