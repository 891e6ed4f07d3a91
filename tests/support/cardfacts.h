#pragma once

#include <QString>

#include <array>

// The coin cards and coin kinds as the pupil meets them, for working out the
// answer a question wants and what a card or a deal should hold. They are
// written out by hand on purpose, not taken from the program: answers
// computed from the program's own tables would agree with any mistake in them.

// The ten coin kinds, numbered 1 to 10 as the drills number them: pennies,
// nickels, dimes, quarters and half dollars, each heads up and then tails up.
struct CoinKindFacts
{
    int faceValueCents;
    const char *identifyQuestion; // as Identify Coins asks it
    const char *countQuestion;    // as Count Coins asks it
};

inline constexpr std::array<CoinKindFacts, 10> kCoinKinds{{
    {1, "Count the heads up pennies.", "Enter the value of the heads up pennies."},
    {1, "Count the tails up pennies.", "Enter the value of the tails up pennies."},
    {5, "Count the heads up nickels.", "Enter the value of the heads up nickels."},
    {5, "Count the tails up nickels.", "Enter the value of the tails up nickels."},
    {10, "Count the heads up dimes.", "Enter the value of the heads up dimes."},
    {10, "Count the tails up dimes.", "Enter the value of the tails up dimes."},
    {25, "Count the heads up quarters.", "Enter the value of the heads up quarters."},
    {25, "Count the tails up quarters.", "Enter the value of the tails up quarters."},
    {50, "Count the heads up half dollars.", "Enter the value of the heads up half dollars."},
    {50, "Count the tails up half dollars.", "Enter the value of the tails up half dollars."},
}};

// One card: its number, what it is worth, and how many coins of each kind
// lie on it, in the kinds' order above.
struct CardFacts
{
    int number;
    int valueCents;
    std::array<int, 10> counts;
};

inline constexpr int kCardsInDeck = 50;

// Card 1 to 50.
const CardFacts &cardFacts(int number);
int cardValue(int number);
// How many coins of kind 1 to 10 lie on the card.
int coinsOnCard(int number, int kind);

// The cards a less-than-a-dollar round of Count All Coins keeps out of its
// deck: every card worth more than a dollar but card 15, which such a round
// deals on purpose although it is worth two dollars.
inline constexpr int kKeptOutUnderADollar[] = {4, 7, 11, 12, 17, 18, 19, 20, 24, 40, 45, 46, 47, 50};
inline constexpr int kOverADollarDealtAnyway = 15;

// The kind (1 to 10) a question label asks about, or 0 for a text that is
// not one of the drill's questions.
int kindOfIdentifyQuestion(const QString &question);
int kindOfCountQuestion(const QString &question);
