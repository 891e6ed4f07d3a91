#include "cardgen/cardlayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

// The arrangement must not depend on the standard library's distributions, whose
// output differs between implementations, so the generator and its mapping to
// doubles are spelled out here.
class SplitMix64
{
public:
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform(double low, double high)
    {
        return low + (high - low) * static_cast<double>(next() >> 11) * 0x1.0p-53;
    }
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t m_state;
};

// Coins further apart than this gain nothing from being further still; past it
// a coin is drawn towards the heart of the heap, so sparse cards lie together
// instead of hugging the corners.
constexpr double kComfortableGap = 26.0;
constexpr double kLargestTilt = 22.0;
constexpr int kCandidatesPerCoin = 260;
constexpr int kRelaxationRounds = 600;
constexpr int kAttempts = 60;

double clearance(const PlacedCoin &a, const PlacedCoin &b)
{
    const QPointF d = a.centre - b.centre;
    return std::hypot(d.x(), d.y()) - a.radius - b.radius;
}

QPointF clampInside(QPointF p, double radius)
{
    const double lowX = kCardEdgeMargin + radius;
    const double highX = kCardPictureWidth - kCardEdgeMargin - radius;
    const double lowY = kCardEdgeMargin + radius;
    const double highY = kCardPictureHeight - kCardEdgeMargin - radius;
    return {std::clamp(p.x(), lowX, highX), std::clamp(p.y(), lowY, highY)};
}

bool arrangementHolds(const std::vector<PlacedCoin> &coins)
{
    for (std::size_t i = 0; i < coins.size(); ++i) {
        const PlacedCoin &c = coins[i];
        if (c.centre.x() - c.radius < kCardEdgeMargin || c.centre.y() - c.radius < kCardEdgeMargin
            || c.centre.x() + c.radius > kCardPictureWidth - kCardEdgeMargin
            || c.centre.y() + c.radius > kCardPictureHeight - kCardEdgeMargin)
            return false;
        for (std::size_t j = i + 1; j < coins.size(); ++j) {
            if (clearance(c, coins[j]) < kCardMinimumCoinGap)
                return false;
        }
    }
    return true;
}

// Drops each coin, largest first, where it keeps the most room from those
// already down (up to a comfortable gap), then nudges overlapping pairs apart.
bool tryArrangement(std::vector<PlacedCoin> &coins, QPointF heart, SplitMix64 &random)
{
    for (std::size_t i = 0; i < coins.size(); ++i) {
        PlacedCoin &coin = coins[i];
        double bestScore = -std::numeric_limits<double>::infinity();
        for (int k = 0; k < kCandidatesPerCoin; ++k) {
            PlacedCoin candidate = coin;
            candidate.centre = clampInside(QPointF(random.uniform(0, kCardPictureWidth),
                                                   random.uniform(0, kCardPictureHeight)),
                                           coin.radius);
            double room = kComfortableGap;
            for (std::size_t j = 0; j < i; ++j)
                room = std::min(room, clearance(candidate, coins[j]) - kCardMinimumCoinGap);
            const QPointF fromHeart = candidate.centre - heart;
            // The picture is wider than high: measure the pull in the same proportion.
            const double spread = std::hypot(fromHeart.x() * 0.78, fromHeart.y());
            const double score = (room < 0 ? room * 50.0 : room * 4.0) - spread * 0.35;
            if (score > bestScore) {
                bestScore = score;
                coin.centre = candidate.centre;
            }
        }
    }

    for (int round = 0; round < kRelaxationRounds; ++round) {
        bool moved = false;
        for (std::size_t i = 0; i < coins.size(); ++i) {
            for (std::size_t j = i + 1; j < coins.size(); ++j) {
                const double wanted = coins[i].radius + coins[j].radius + kCardMinimumCoinGap + 1.0;
                QPointF d = coins[j].centre - coins[i].centre;
                double distance = std::hypot(d.x(), d.y());
                if (distance >= wanted)
                    continue;
                if (distance < 1e-6) {
                    d = QPointF(random.uniform(-1, 1), random.uniform(-1, 1));
                    distance = std::hypot(d.x(), d.y());
                }
                const QPointF push = d * ((wanted - distance) / distance / 2.0);
                coins[i].centre = clampInside(coins[i].centre - push, coins[i].radius);
                coins[j].centre = clampInside(coins[j].centre + push, coins[j].radius);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return arrangementHolds(coins);
}

} // namespace

std::vector<PlacedCoin> cardLayoutAtScale(int entry, double pixelsPerMm)
{
    if (entry < 1 || entry > kCardEntryCount)
        return {};
    const CoinCard &card = coinCard(cardNumberForEntry(entry));

    std::vector<PlacedCoin> coins;
    for (CoinKind kind : kAllCoinKinds) {
        for (CoinFace face : {CoinFace::HeadsUp, CoinFace::TailsUp}) {
            for (int n = 0; n < card.count(kind, face); ++n)
                coins.push_back({kind, face, {}, coinRadiusPixels(kind, pixelsPerMm), 0.0});
        }
    }

    // The heap gathers round a point a little off the middle, on opposite sides
    // in a card's two arrangements, so even a card of one or two coins looks
    // different the second time.
    SplitMix64 cardRandom(static_cast<std::uint64_t>(card.number) * 0x2545F4914F6CDD1Dull);
    double heading = cardRandom.uniform(0.0, 2.0 * std::numbers::pi);
    if (entry > kCardCount)
        heading += std::numbers::pi;
    const QPointF heart(kCardPictureWidth / 2.0 + 50.0 * std::cos(heading),
                        kCardPictureHeight / 2.0 + 32.0 * std::sin(heading));

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        SplitMix64 random(static_cast<std::uint64_t>(entry) * 1000003u + static_cast<std::uint64_t>(attempt) * 7919u);
        // Shuffled before the stable sort by size, so heads and tails of one
        // kind do not always go down next to each other.
        for (std::size_t i = coins.size(); i > 1; --i)
            std::swap(coins[i - 1], coins[static_cast<std::size_t>(random.below(static_cast<int>(i)))]);
        std::stable_sort(coins.begin(), coins.end(),
                         [](const PlacedCoin &a, const PlacedCoin &b) { return a.radius > b.radius; });
        if (tryArrangement(coins, heart, random)) {
            for (PlacedCoin &coin : coins)
                coin.rotationDegrees = random.uniform(-kLargestTilt, kLargestTilt);
            return coins;
        }
    }
    return {};
}

std::vector<PlacedCoin> cardLayout(int entry)
{
    std::vector<PlacedCoin> coins = cardLayoutAtScale(entry, kCardPixelsPerMm);
    if (coins.empty())
        throw std::runtime_error("card picture entry " + std::to_string(entry) + " has no room for its coins");
    return coins;
}
