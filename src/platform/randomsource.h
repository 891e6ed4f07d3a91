#pragma once

class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // A uniformly distributed double in [0, 1).
    virtual double nextDouble() = 0;
};
