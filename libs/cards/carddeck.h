#pragma once

#include "cardtable/cardtable.h"
#include "session/sessionstate.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class RandomSource;

// The two no-repeat decks over the fifty coin cards. Deck 1 serves every
// drill and fills card 1's number, value and coin counts; deck 2 serves the
// two-card drills and fills only card 2's number and value.

// Which face of the coins a question may ask about.
enum class FaceRule { AnyFace, HeadsUpOnly, TailsUpOnly };

// What a drill's round asks of deck 1. The decks know nothing of exercises:
// each drill says which rules its exercise needs.
struct DeckRules
{
    // The identify drills ask about one face only: the counts of the other
    // face read 0, and a card without the asked face is passed over.
    FaceRule face = FaceRule::AnyFace;
    // Whenever the deck starts a new cycle, the cards of kOverADollarSet are
    // marked asked again, so none of them shows in the round. The set leaves
    // out card 15 (exactly two dollars) on purpose: it is dealt here too.
    bool overADollarKeptOut = false;
};

// Draws one card from deck 1 or 2 and plays the NextCard sound once. The
// rules apply to deck 1 only.
void mGetRandCard(std::int32_t deck, DeckRules rules);

// Draws until the card differs from the one the deck's slot held before, so
// two questions in a row never show the same card.
void freshDraw(std::int32_t deck, DeckRules rules);

// Clears both decks' asked flags (entry 0 stays marked as "no card") and
// zeroes both cards and the ten coin counts.
void resetBothDecks();

// Keeps the cards of kOverADollarSet out of deck 1 for this cycle.
void markOverADollarSet();

inline constexpr int kOverADollarSet[] = {4, 7, 11, 12, 17, 18, 19, 20, 24, 40, 45, 46, 47, 50};

// Everything the decks keep in the session state: both decks' asked flags,
// the cards drawn and card 1's coin counts (as the face rule left them).
struct DeckState
{
    AskedFlags asked1{};
    AskedFlags asked2{};
    std::int32_t card1Number = 0;
    std::int32_t card1Value = 0;
    std::int32_t card2Number = 0;
    std::int32_t card2Value = 0;
    std::array<std::int32_t, kKindCount> card1Counts{}; // kind 1 first

    bool operator==(const DeckState &) const = default;
};

DeckState currentDeckState();
void setDeckState(const DeckState &state);

// The draws of a question taken ahead of time, so its cards are known (and
// their pictures can be made ready) while the pupil still listens to the
// answer before. Until they are committed nothing has been drawn: the decks
// and the random source are put back as the draws found them, and the
// draws' sounds are held back. A question that never shows (the round ends
// first) leaves everything exactly as if its cards had never been thought of.
class DrawsAhead
{
public:
    // Runs the draws (any mix of mGetRandCard and freshDraw, with whatever
    // they need around them) and puts the decks and the random source back.
    // Nothing when the random source cannot be copied.
    static std::optional<DrawsAhead> take(const std::function<void()> &draws);

    // The decks and the random source are still as the draws found them, so
    // drawing now would deal exactly these cards.
    bool stillCurrent() const;
    // Deals them: the decks and the random source move on as the draws moved
    // them, and the card-draw sound plays once for every draw, as it did
    // when they were taken.
    void commit() const;

    // The deck state the draws leave.
    const DeckState &after() const { return m_after; }

private:
    DeckState m_before;
    DeckState m_after;
    std::shared_ptr<const RandomSource> m_randomBefore;
    std::shared_ptr<const RandomSource> m_randomAfter;
    int m_drawSounds = 0;
};
