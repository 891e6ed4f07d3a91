/*
 * Holds a hand-written table of coin cards and answers the tests' lookups from it. Three
 * compile-time checks run over the table. Each card's value must equal its coin counts times their
 * face values, and the cards must be numbered 1 to 50 in order. The kept-out list must match the
 * cards worth more than a dollar, less one. Lookups index the table by card number minus one, and
 * a question text maps to a coin kind by matching the member of kCoinKinds that a pointer to
 * member picks.
 */
#include "cardfacts.h"

namespace {

// Card, value in cents, then the coins on it: heads-up and tails-up pennies,
// nickels, dimes, quarters and half dollars.
constexpr std::array<CardFacts, kCardsInDeck> kCards{{
    {1, 27, {1, 1, 1, 0, 2, 0, 0, 0, 0, 0}},
    {2, 42, {1, 1, 2, 1, 0, 0, 1, 0, 0, 0}},
    {3, 59, {3, 1, 0, 1, 0, 0, 1, 1, 0, 0}},
    {4, 114, {1, 3, 0, 0, 1, 0, 3, 1, 0, 0}},
    {5, 37, {2, 0, 0, 2, 0, 0, 1, 0, 0, 0}},
    {6, 72, {2, 0, 1, 0, 2, 2, 0, 1, 0, 0}},
    {7, 115, {0, 0, 1, 0, 4, 2, 1, 1, 0, 0}},
    {8, 78, {2, 1, 0, 0, 0, 0, 2, 1, 0, 0}},
    {9, 3, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
    {10, 16, {0, 1, 2, 1, 0, 0, 0, 0, 0, 0}},
    {11, 102, {2, 0, 1, 1, 4, 0, 0, 2, 0, 0}},
    {12, 105, {0, 0, 0, 0, 2, 6, 1, 0, 0, 0}},
    {13, 52, {4, 3, 0, 0, 1, 1, 1, 0, 0, 0}},
    {14, 11, {0, 11, 0, 0, 0, 0, 0, 0, 0, 0}},
    {15, 200, {0, 0, 0, 0, 0, 0, 6, 2, 0, 0}},
    {16, 30, {0, 0, 4, 2, 0, 0, 0, 0, 0, 0}},
    {17, 137, {2, 0, 0, 0, 0, 1, 0, 1, 1, 1}},
    {18, 125, {0, 0, 0, 1, 2, 0, 0, 0, 2, 0}},
    {19, 144, {0, 4, 0, 0, 4, 0, 2, 0, 0, 1}},
    {20, 181, {6, 0, 0, 0, 0, 0, 1, 0, 2, 1}},
    {21, 7, {2, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    {22, 32, {2, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
    {23, 42, {2, 0, 0, 0, 0, 4, 0, 0, 0, 0}},
    {24, 104, {2, 2, 0, 1, 2, 0, 3, 0, 0, 0}},
    {25, 6, {0, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {26, 20, {0, 0, 0, 0, 0, 2, 0, 0, 0, 0}},
    {27, 25, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
    {28, 50, {0, 0, 1, 0, 1, 1, 1, 0, 0, 0}},
    {29, 62, {2, 0, 2, 1, 1, 1, 1, 0, 0, 0}},
    {30, 65, {0, 0, 1, 0, 1, 0, 0, 2, 0, 0}},
    {31, 75, {5, 0, 0, 0, 2, 0, 2, 0, 0, 0}},
    {32, 99, {3, 1, 2, 0, 1, 0, 1, 2, 0, 0}},
    {33, 80, {0, 0, 0, 0, 4, 4, 0, 0, 0, 0}},
    {34, 90, {0, 0, 0, 0, 4, 0, 2, 0, 0, 0}},
    {35, 70, {0, 0, 4, 0, 0, 0, 2, 0, 0, 0}},
    {36, 39, {0, 4, 2, 0, 0, 0, 1, 0, 0, 0}},
    {37, 64, {2, 2, 0, 1, 2, 1, 1, 0, 0, 0}},
    {38, 76, {1, 0, 1, 0, 0, 2, 0, 2, 0, 0}},
    {39, 83, {3, 0, 0, 1, 0, 0, 3, 0, 0, 0}},
    {40, 110, {0, 0, 0, 0, 0, 1, 3, 1, 0, 0}},
    {41, 67, {0, 2, 1, 0, 2, 4, 0, 0, 0, 0}},
    {42, 79, {4, 0, 0, 0, 0, 0, 0, 3, 0, 0}},
    {43, 95, {0, 0, 0, 0, 2, 0, 3, 0, 0, 0}},
    {44, 97, {2, 0, 0, 0, 2, 0, 1, 2, 0, 0}},
    {45, 140, {0, 0, 0, 0, 2, 2, 4, 0, 0, 0}},
    {46, 150, {0, 0, 0, 0, 0, 0, 6, 0, 0, 0}},
    {47, 175, {0, 0, 0, 0, 0, 0, 7, 0, 0, 0}},
    {48, 90, {0, 0, 2, 0, 4, 4, 0, 0, 0, 0}},
    {49, 60, {0, 0, 0, 2, 0, 0, 2, 0, 0, 0}},
    {50, 178, {3, 0, 0, 0, 0, 0, 0, 3, 2, 0}},
}};

// Worked example for card 2, worth 42: 1+1 for its two pennies, 10 for two heads-up nickels, 5 for
// a tails-up nickel and 25 for a quarter.
constexpr bool everyValueIsTheSumOfItsCoins()
{
    for (const CardFacts &card : kCards) {
        int total = 0;
        for (std::size_t kind = 0; kind < card.counts.size(); ++kind)
            total += card.counts[kind] * kCoinKinds[kind].faceValueCents;
        if (total != card.valueCents)
            return false;
    }
    return true;
}

// Card n must sit at index n-1, which cardFacts relies on.
constexpr bool theCardsAreInOrder()
{
    for (std::size_t i = 0; i < kCards.size(); ++i) {
        if (kCards[i].number != int(i) + 1)
            return false;
    }
    return true;
}

// The cards kept out under a dollar are exactly those worth more than a
// dollar, card 15 aside.
constexpr bool theKeptOutCardsAreThoseOverADollarButOne()
{
    for (const CardFacts &card : kCards) {
        bool keptOut = false;
        for (int number : kKeptOutUnderADollar)
            keptOut = keptOut || number == card.number;
        const bool overADollar = card.valueCents > 100;
        // Breaks the build if a listed card is worth a dollar or less, or if an unlisted card
        // other than card 15 is worth more. So card 4, at 114 cents, must be listed, and card 15,
        // at 200, must not.
        if (keptOut != (overADollar && card.number != kOverADollarDealtAnyway))
            return false;
    }
    // Also requires card 15 itself to be worth more than a dollar.
    return kCards[kOverADollarDealtAnyway - 1].valueCents > 100;
}

// A slip in copying the tables above shows up here rather than as a drill
// judged wrongly.
static_assert(everyValueIsTheSumOfItsCoins());
static_assert(theCardsAreInOrder());
static_assert(theKeptOutCardsAreThoseOverADollarButOne());

// The pointer to member picks which question text to match. The match must be whole and exact, and
// the kind comes back 1-based, so the tails-up nickel identify text gives 4.
int kindOfQuestion(const QString &question, const char *CoinKindFacts::*text)
{
    for (std::size_t kind = 0; kind < kCoinKinds.size(); ++kind) {
        if (question == QLatin1String(kCoinKinds[kind].*text))
            return int(kind) + 1;
    }
    return 0;
}

} // namespace

const CardFacts &cardFacts(int number)
{
    // at() throws std::out_of_range for numbers outside 1 to 50; card 0 wraps to a huge index and
    // throws as well.
    return kCards.at(std::size_t(number - 1));
}

int cardValue(int number)
{
    return cardFacts(number).valueCents;
}

int coinsOnCard(int number, int kind)
{
    // The kind runs from 1 to 10 and is shifted to the 0-based counts; any other kind throws from
    // at().
    return cardFacts(number).counts.at(std::size_t(kind - 1));
}

int kindOfIdentifyQuestion(const QString &question)
{
    return kindOfQuestion(question, &CoinKindFacts::identifyQuestion);
}

int kindOfCountQuestion(const QString &question)
{
    return kindOfQuestion(question, &CoinKindFacts::countQuestion);
}
