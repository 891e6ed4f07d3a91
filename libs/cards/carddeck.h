#pragma once

#include <cstdint>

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
