#pragma once

#include "drills/moneypairdrill.h"

// Two cards side by side with a minus sign between them, the left never
// worth less than the right: the pupil types the difference.
class wSubtractMoney : public MoneyPairDrill
{
    Q_OBJECT
public:
    wSubtractMoney();

protected:
    void drawOpeningCards() override;
    void drawNextCards(NextAfter after) override;
    std::int32_t correctValue() const override;

private:
    void drawBothSides();
    void drawRightSideUnderLeft();
};
