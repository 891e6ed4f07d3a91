#pragma once

#include "drills/kindchoice.h"
#include "drills/moneydrill.h"

// What are the coins of one kind, lying one way up, worth? The pupil types
// the value of, say, the heads-up dimes on the card.
class wCountCoins : public MoneyDrill, public KindQuestion
{
    Q_OBJECT
public:
    wCountCoins();

protected:
    void mSetQuestion() override;
    std::int32_t correctValue() const override;
};
