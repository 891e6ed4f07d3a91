#pragma once

#include "cardtable/cardtable.h"

#include <QPointF>

#include <vector>

// Where the coins of one card picture lie. Entries 1 to 50 show cards 1 to 50;
// entries 51 to 100 show the same cards again, arranged differently, so a pupil
// who meets a card twice has to count it again rather than remember a picture.

inline constexpr int kCardPictureWidth = 450;
inline constexpr int kCardPictureHeight = 350;
inline constexpr int kCardEntryCount = 2 * kCardCount;

// One scale for every card, so a quarter on one card is the same size as a
// quarter on the next. It is the largest at which the busiest cards (14 with
// eleven pennies, 19 and 13 with eleven and ten mixed coins, 20 with three half
// dollars among pennies) still lie loose with clear gaps; a larger scale makes
// those cards look packed. tst_cardart checks every entry still fits.
inline constexpr double kCardPixelsPerMm = 4.5;

// Room left free around each coin, in picture pixels: enough for the soft
// shadow to stay inside the picture and for a child to see every coin's edge.
inline constexpr double kCardEdgeMargin = 8.0;
inline constexpr double kCardMinimumCoinGap = 6.0;

struct PlacedCoin
{
    CoinKind kind = CoinKind::Penny;
    CoinFace face = CoinFace::HeadsUp;
    QPointF centre;
    double radius = 0.0;
    double rotationDegrees = 0.0;
};

// True diameters of the circulating coins.
constexpr double coinDiameterMm(CoinKind kind)
{
    switch (kind) {
    case CoinKind::Penny: return 19.05;
    case CoinKind::Nickel: return 21.21;
    case CoinKind::Dime: return 17.91;
    case CoinKind::Quarter: return 24.26;
    case CoinKind::HalfDollar: return 30.61;
    }
    return 0.0;
}

constexpr double coinRadiusPixels(CoinKind kind, double pixelsPerMm = kCardPixelsPerMm)
{
    return coinDiameterMm(kind) * pixelsPerMm / 2.0;
}

// The card (1 to 50) that store entry 1 to 100 shows.
constexpr int cardNumberForEntry(int entry)
{
    return (entry - 1) % kCardCount + 1;
}

// The coins of entry 1 to 100 in picture pixels. The same entry always gives the
// same arrangement, so every build writes the same store.
std::vector<PlacedCoin> cardLayout(int entry);

// The same arrangement worked out at another scale; empty when the card's coins
// cannot be laid out with the required gaps. Only for choosing kCardPixelsPerMm.
std::vector<PlacedCoin> cardLayoutAtScale(int entry, double pixelsPerMm);
