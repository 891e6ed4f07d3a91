#pragma once

#include "drills/drillwindow.h"

// Two cards side by side: is the left one worth less than, as much as, or
// more than the right one? Three buttons between the pictures answer.
class wGreaterLess : public DrillWindow
{
    Q_OBJECT
public:
    wGreaterLess();

    // The comparison codes of the three buttons and of the correct answer.
    enum Comparison : std::int32_t { Less = 1, Equal = 2, Greater = 3 };

protected:
    void mSetQuestion() override;
    bool answerIsRight() const override;
    QString correctAnswerText() const override;

private:
    static Comparison correctComparison();
};
