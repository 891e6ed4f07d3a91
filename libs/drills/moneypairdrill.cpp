/*
 * Sets the question for each two-card money drill by redrawing both cards and emptying the entry.
 * Under the less-than-a-dollar exercise code, each side's card is drawn again until it is worth 99
 * cents or less.
 */
#include "drills/moneypairdrill.h"

#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "session/sessionstate.h"

namespace {
constexpr std::int32_t kMostCentsUnderADollar = 99;
}

MoneyPairDrill::MoneyPairDrill(const DrillDesign &design, LessThanADollar lessThanADollar)
    : MoneyDrill(design, Clearing::WithEachQuestion)
    , m_lessThanADollar(lessThanADollar)
{
}

void MoneyPairDrill::prepareOpening()
{
    if (isExercise(mGlobals.sExerciseString, m_lessThanADollar.code))
        setWindowTitle(QString::fromLatin1(m_lessThanADollar.title));
}

void MoneyPairDrill::mSetQuestion()
{
    redrawCards();
    resetEntry();
}

void MoneyPairDrill::drawSide(std::int32_t deck, Draw draw)
{
    if (draw == Draw::Fresh)
        freshDraw(deck, deckRules());
    else
        mGetRandCard(deck, deckRules());
    if (isExercise(mGlobals.sExerciseString, m_lessThanADollar.code)) {
        // The value is bound by reference, so each pass of the loop reads the card value as it
        // stands after the latest redraw rather than a copy frozen before the loop.
        const std::int32_t &value = deck == 2 ? mGlobals.iCard2Value : mGlobals.iCard1Value;
        while (value > kMostCentsUnderADollar)
            mGetRandCard(deck, deckRules());
    }
    showDrawnCard(deck);
}
