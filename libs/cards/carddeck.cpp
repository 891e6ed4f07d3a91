/*
 * Draws random coin cards from two decks, tracks in per-deck asked flags which cards this cycle
 * has used, and mirrors the drawn card into the shared mGlobals slots, with coin face counts for
 * deck 1. mGetRandCard clears a used-up deck, retries until an unasked card passes the face rule,
 * then plays or holds back the card sound. DrawsAhead runs a batch of draws, records the decks and
 * random source after them, restores the state from before, and can later commit the recorded
 * result.
 */
#include "cards/carddeck.h"

#include "cardtable/cardtable.h"
#include "media/media.h"
#include "platform/services.h"
#include "session/sessionstate.h"

#include <utility>

namespace {

// While draws are taken ahead, the count of the card-draw sounds they hold
// back; otherwise null and every draw plays its sound at once.
int *g_heldDrawSounds = nullptr;

static_assert(std::tuple_size_v<AskedFlags> == kCardCount + 1, "one asked flag a card, and entry 0 for none");

AskedFlags &askedFlags(std::int32_t deck)
{
    // Any deck number other than 2 selects deck 1.
    return deck == 2 ? mGlobals.bBeenAsked2 : mGlobals.bBeenAsked1;
}

int countAsked(const AskedFlags &asked)
{
    int count = 0;
    for (int n = 1; n <= kCardCount; ++n)
        count += asked[static_cast<std::size_t>(n)] ? 1 : 0;
    return count;
}

int randomCardNumber(std::int32_t deck)
{
    // Whatever the source returns is clamped to 1..kCardCount, so entry 0 is never drawn.
    const int n = services().random->nextCard(deck == 2 ? 2 : 1, kCardCount);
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
// and apply the face rule. False when the rule passes the card over; it
// stays used up for this cycle of the deck.
bool takeCard(std::int32_t deck, int n, FaceRule face)
{
    askedFlags(deck)[static_cast<std::size_t>(n)] = true;
    const CoinCard &card = coinCard(n);
    // Deck 2 records only number and value; the coin counts belong to deck 1 and are left alone.
    if (deck == 2) {
        mGlobals.iCard2Num = card.number;
        mGlobals.iCard2Value = card.valueCents;
        return true;
    }
    fillDeck1Slots(card);
    // With HeadsUpOnly, a card of only tails-up dimes is rejected, while a card with heads-up
    // pennies is kept and its tails-up counts are set to zero.
    if (face == FaceRule::HeadsUpOnly) {
        if (!anyHeadsUp())
            return false;
        zeroTailsUp();
    } else if (face == FaceRule::TailsUpOnly) {
        if (!anyTailsUp())
            return false;
        zeroHeadsUp();
    }
    return true;
}

void clearDeckIfUsedUp(std::int32_t deck, bool overADollarKeptOut)
{
    AskedFlags &asked = askedFlags(deck);
    // Clears only when all kCardCount flags are set; countAsked ignores entry 0.
    if (countAsked(asked) != kCardCount)
        return;
    for (int i = 1; i <= kCardCount; ++i)
        asked[static_cast<std::size_t>(i)] = false;
    // The over-a-dollar cards of deck 1 are then marked asked again at once, keeping them out of
    // the new cycle.
    if (deck == 1 && overADollarKeptOut)
        markOverADollarSet();
}

} // namespace

void mGetRandCard(std::int32_t deck, DeckRules rules)
{
    const AskedFlags &asked = askedFlags(deck);
    // Each pass draws a candidate, clears the deck if every card is used, redraws while the
    // candidate is already asked, and ends when takeCard accepts it; a rejected card stays marked,
    // so later passes skip it.
    for (;;) {
        int n = randomCardNumber(deck);
        clearDeckIfUsedUp(deck, rules.overADollarKeptOut);
        while (asked[static_cast<std::size_t>(n)])
            n = randomCardNumber(deck);
        if (takeCard(deck, n, rules.face))
            break;
    }
    // Inside DrawsAhead::take the sound is only counted, for commit to play later.
    if (g_heldDrawSounds != nullptr)
        ++*g_heldDrawSounds;
    else
        Media::play(Media::NextCard());
}

void freshDraw(std::int32_t deck, DeckRules rules)
{
    // Repeats whole draws until the number differs from the card shown before; after a clear that
    // card is unasked again and could come straight back.
    const std::int32_t previous = deck == 2 ? mGlobals.iCard2Num : mGlobals.iCard1Num;
    do {
        mGetRandCard(deck, rules);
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
    // Affects deck 1 only.
    for (int n : kOverADollarSet)
        mGlobals.bBeenAsked1[static_cast<std::size_t>(n)] = true;
}

DeckState currentDeckState()
{
    DeckState state;
    // Copies both flag arrays and every slot, so comparing with a later snapshot shows whether any
    // draw happened in between.
    state.asked1 = mGlobals.bBeenAsked1;
    state.asked2 = mGlobals.bBeenAsked2;
    state.card1Number = mGlobals.iCard1Num;
    state.card1Value = mGlobals.iCard1Value;
    state.card2Number = mGlobals.iCard2Num;
    state.card2Value = mGlobals.iCard2Value;
    state.card1Counts = {mGlobals.iNumHUPennies, mGlobals.iNumTUPennies, mGlobals.iNumHUNickels, mGlobals.iNumTUNickels,
                         mGlobals.iNumHUDimes,   mGlobals.iNumTUDimes,   mGlobals.iNumHUQuarters, mGlobals.iNumTUQuarters,
                         mGlobals.iNumHUHalfDol, mGlobals.iNumTUHalfDol};
    return state;
}

void setDeckState(const DeckState &state)
{
    mGlobals.bBeenAsked1 = state.asked1;
    mGlobals.bBeenAsked2 = state.asked2;
    mGlobals.iCard1Num = state.card1Number;
    mGlobals.iCard1Value = state.card1Value;
    mGlobals.iCard2Num = state.card2Number;
    mGlobals.iCard2Value = state.card2Value;
    const auto &c = state.card1Counts;
    mGlobals.iNumHUPennies = c[0];
    mGlobals.iNumTUPennies = c[1];
    mGlobals.iNumHUNickels = c[2];
    mGlobals.iNumTUNickels = c[3];
    mGlobals.iNumHUDimes = c[4];
    mGlobals.iNumTUDimes = c[5];
    mGlobals.iNumHUQuarters = c[6];
    mGlobals.iNumTUQuarters = c[7];
    mGlobals.iNumHUHalfDol = c[8];
    mGlobals.iNumTUHalfDol = c[9];
}

std::optional<DrawsAhead> DrawsAhead::take(const std::function<void()> &draws)
{
    RandomSource &random = *services().random;
    // Without a copy of the source the draws could not be undone, so none are run and no value is
    // returned.
    std::shared_ptr<const RandomSource> randomBefore = random.copy();
    if (!randomBefore)
        return std::nullopt;
    DrawsAhead ahead;
    ahead.m_before = currentDeckState();
    {
        // The draws run on the real decks and source, which nothing else
        // sees before they are put back below: all of it happens in this call.
        int *const outer = std::exchange(g_heldDrawSounds, &ahead.m_drawSounds);
        draws();
        g_heldDrawSounds = outer;
    }
    ahead.m_after = currentDeckState();
    ahead.m_randomAfter = random.copy();
    ahead.m_randomBefore = std::move(randomBefore);
    // Decks and source return to their pre-draw state, so the draws have no visible effect until
    // commit.
    setDeckState(ahead.m_before);
    random.takeStateOf(*ahead.m_randomBefore);
    return ahead;
}

bool DrawsAhead::stillCurrent() const
{
    // False once any flag, slot or the source's state differs from what take started from.
    return currentDeckState() == m_before && services().random->sameStateAs(*m_randomBefore);
}

void DrawsAhead::commit() const
{
    // Overwrites decks and source with the recorded result, then plays one card sound for each
    // held draw.
    setDeckState(m_after);
    services().random->takeStateOf(*m_randomAfter);
    for (int i = 0; i < m_drawSounds; ++i)
        Media::play(Media::NextCard());
}
