#pragma once

#include <array>
#include <cstdint>

// The fifty coin cards. Every card picture, every drill question and every
// answer check reads this one table, so a picture can never disagree with the
// question asked about it.

enum class CoinKind : std::uint8_t { Penny, Nickel, Dime, Quarter, HalfDollar };
enum class CoinFace : std::uint8_t { HeadsUp, TailsUp };

inline constexpr std::array<CoinKind, 5> kAllCoinKinds{CoinKind::Penny, CoinKind::Nickel, CoinKind::Dime,
                                                      CoinKind::Quarter, CoinKind::HalfDollar};

constexpr int faceValueCents(CoinKind kind)
{
    switch (kind) {
    case CoinKind::Penny: return 1;
    case CoinKind::Nickel: return 5;
    case CoinKind::Dime: return 10;
    case CoinKind::Quarter: return 25;
    case CoinKind::HalfDollar: return 50;
    }
    return 0;
}

// A card counts its coins by kind of coin and the way up it lies: ten kinds,
// numbered 1 to 10 in the order hup, tup, hun, tun, hud, tud, huq, tuq, huh,
// tuh (odd numbers heads up, even tails up, pennies to half dollars). The
// questions about one kind at a time use the same numbers.
inline constexpr int kKindCount = 10;

constexpr CoinKind coinKindOf(int kind)
{
    return static_cast<CoinKind>((kind - 1) / 2);
}

// What one coin of kind 1 to 10 is worth.
constexpr int kindFaceValueCents(int kind)
{
    return faceValueCents(coinKindOf(kind));
}

struct CoinCard
{
    int number = 0;
    int valueCents = 0;
    // The count of each kind, kind 1 first.
    std::array<int, kKindCount> counts{};

    constexpr int count(CoinKind kind, CoinFace face) const
    {
        return counts[static_cast<int>(kind) * 2 + static_cast<int>(face)];
    }
    constexpr int coinTotal() const
    {
        int total = 0;
        for (int c : counts)
            total += c;
        return total;
    }
};

inline constexpr int kCardCount = 50;

inline constexpr std::array<CoinCard, kCardCount> kCardTable{{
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

// Card n (1 to 50).
constexpr const CoinCard &coinCard(int number)
{
    return kCardTable[static_cast<std::size_t>(number - 1)];
}

namespace cardtable_detail {
constexpr bool tableIsConsistent()
{
    for (int i = 0; i < kCardCount; ++i) {
        const CoinCard &card = kCardTable[static_cast<std::size_t>(i)];
        if (card.number != i + 1)
            return false;
        int sum = 0;
        for (CoinKind kind : kAllCoinKinds)
            sum += faceValueCents(kind) * (card.count(kind, CoinFace::HeadsUp) + card.count(kind, CoinFace::TailsUp));
        if (sum != card.valueCents || card.valueCents == 100)
            return false;
    }
    return true;
}
} // namespace cardtable_detail

static_assert(cardtable_detail::tableIsConsistent(),
              "every card's value must equal the sum of its coins, and no card is worth exactly a dollar");
