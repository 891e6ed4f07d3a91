#pragma once

#include "drills/moneydrill.h"

// The two-card money drills: a card from deck 1 on the left, one from deck 2
// on the right, and the amount typed below them. Under the drill's
// less-than-a-dollar code no card worth a dollar or more is shown, and the
// window's title says so.
class MoneyPairDrill : public MoneyDrill
{
    Q_OBJECT
public:
    struct LessThanADollar
    {
        const char *code;
        const char *title;
    };

    MoneyPairDrill(const DrillDesign &design, LessThanADollar lessThanADollar);

protected:
    enum class Draw { Plain, Fresh };

    void prepareOpening() override;
    void mSetQuestion() final;

    // Draws one side's card from its deck (1 left, 2 right), draws again
    // while it is worth a dollar or more under the less-than-a-dollar code,
    // and shows the card that stays.
    void drawSide(std::int32_t deck, Draw draw);

private:
    const LessThanADollar m_lessThanADollar;
};
