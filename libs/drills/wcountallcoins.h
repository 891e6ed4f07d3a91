#pragma once

#include "drills/moneydrill.h"

// What are all the coins on the card worth together? The question never
// changes and is spoken once, when the window opens.
class wCountAllCoins : public MoneyDrill
{
    Q_OBJECT
public:
    wCountAllCoins();

protected:
    void prepareOpening() override;
    void mSetQuestion() override;
    std::int32_t correctValue() const override;
    DeckRules deckRules() const override;
};
