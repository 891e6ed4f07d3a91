#pragma once

#include "drills/drillwindow.h"

class MoneyEntry;

// What the four money drills share: the price-tag entry, an answer judged
// in cents against the drill's own value, and that value worded as the
// correct answer.
class MoneyDrill : public DrillWindow
{
    Q_OBJECT
public:
    // When the entry is emptied for the next question. The counting drills
    // empty it the moment an answer is right, before the score changes, and
    // at the continue step; the two-card drills empty it as each question is
    // set.
    enum class Clearing { AfterEachAnswer, WithEachQuestion };

    MoneyDrill(const DrillDesign &design, Clearing clearing);


protected:
    // The amount in cents the question asks for.
    virtual std::int32_t correctValue() const = 0;

    bool answerIsRight() const final;
    QString correctAnswerText() const final;
    void beginRightAnswer() override;
    void endContinue() override;

    // Empties the three fields and puts the focus in the dollar field.
    void resetEntry();

private:
    MoneyEntry *m_entry;
    Clearing m_clearing;
};
