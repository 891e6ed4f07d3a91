#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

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

    // A source whose state can be copied lets the decks draw a question's
    // cards ahead of time and give the draws back when the question never
    // shows: the source is copied before the draws, and takes that state
    // back after them. A source that cannot be copied gives nothing, and its
    // cards are drawn at the moment they show.
    virtual std::unique_ptr<RandomSource> copy() const { return nullptr; }
    // Takes on the state of a copy this source made (through copy()).
    virtual void takeStateOf(const RandomSource &copy) { (void)copy; }
    // Whether this source would hand out what the copy would.
    virtual bool sameStateAs(const RandomSource &copy) const
    {
        (void)copy;
        return false;
    }
};
