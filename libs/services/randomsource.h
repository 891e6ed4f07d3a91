#pragma once

#include <algorithm>
#include <cmath>

class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // A uniformly distributed double in [0, 1).
    virtual double nextDouble() = 0;

    // The number, 1 to `count`, of the card that deck 1 or 2 draws next. Its
    // own entry point so that a test can say which cards each deck hands
    // out, whatever else draws from this source in between.
    virtual int nextCard(int deck, int count)
    {
        (void)deck;
        const int n = 1 + static_cast<int>(std::trunc(count * nextDouble()));
        // A source that ever hands out 1.0 or a negative value still yields a card.
        return std::clamp(n, 1, count);
    }
};
