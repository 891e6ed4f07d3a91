#pragma once

#include <cstdint>
#include <initializer_list>

// The two no-repeat decks over the fifty coin cards. Deck 1 serves every
// drill and fills card 1's number, value and coin counts; deck 2 serves the
// two-card drills and fills only card 2's number and value.

// Draws one card from deck 1 or 2 and plays the NextCard sound once.
void mGetRandCard(std::int32_t deck);

// Draws until the card differs from the one the deck's slot held before, so
// two questions in a row never show the same card.
void freshDraw(std::int32_t deck);

// Clears both decks' asked flags (entry 0 stays marked as "no card") and
// zeroes both cards and the ten coin counts.
void resetBothDecks();

// Makes the next draws of a deck hand out these cards, in order, whatever
// the random source says and whether or not they were asked before; each
// still passes the exercise's face filter and plays NextCard. Tests and
// benchmarks use it to show a drill the cards they are about.
void forceNextCards(std::int32_t deck, std::initializer_list<int> cards);
void clearForcedCards();

// Keeps the cards worth more than a dollar out of deck 1 for this cycle.
void markOverADollarSet();

inline constexpr int kOverADollarSet[] = {4, 7, 11, 12, 17, 18, 19, 20, 24, 40, 45, 46, 47, 50};
