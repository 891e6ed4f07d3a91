/*
 * Builds money drills on DrillWindow: an answer is right when the entered cents equal
 * correctValue(), the correction is that amount as text, and AfterEachAnswer clearing empties and
 * refocuses the entry after a right answer or a continue.
 */
#include "drills/moneydrill.h"

#include "drills/amounttext.h"
#include "drills/moneyentry.h"

MoneyDrill::MoneyDrill(const DrillDesign &design, Clearing clearing)
    : DrillWindow(design)
    , m_entry(new MoneyEntry(this))
    , m_clearing(clearing)
{
}

bool MoneyDrill::answerIsRight() const
{
    return iAnswerIs == correctValue();
}

QString MoneyDrill::correctAnswerText() const
{
    return amountText(correctValue());
}

void MoneyDrill::beginRightAnswer()
{
    if (m_clearing == Clearing::AfterEachAnswer)
        resetEntry();
}

void MoneyDrill::endContinue()
{
    if (m_clearing == Clearing::AfterEachAnswer)
        resetEntry();
}

void MoneyDrill::resetEntry()
{
    m_entry->clear();
    m_entry->focusFirst();
}
