#pragma once

#include "drills/drillwindow.h"

#include <QString>

class QPushButton;

// Which coins, and how many of them lie this way up? Nine number buttons
// answer a count of one kind of coin on one card.
class wIdentifyCoins : public DrillWindow
{
    Q_OBJECT
public:
    wIdentifyCoins();

    // The kind number left by the last attempt of the kind choice.
    std::int32_t iLastCoinSelected = 0;
    // The code of the kind being asked ("hup" to "tuh").
    QString sCoinSelectedIs;

protected:
    void prepareOpening() override;
    void prepareNextQuestion() override;
    void mSetQuestion() override;
    bool answerIsRight() const override;
    QString correctAnswerText() const override;

private:
    std::int32_t correctCount() const;
};
