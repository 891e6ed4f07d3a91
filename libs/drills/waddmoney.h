#pragma once

#include "drills/moneypairdrill.h"

// Two cards side by side with a plus sign between them: the pupil types
// what they are worth together.
class wAddMoney : public MoneyPairDrill
{
    Q_OBJECT
public:
    wAddMoney();

protected:
    void drawOpeningCards() override;
    void drawNextCards(NextAfter after) override;
    std::int32_t correctValue() const override;
};
