#pragma once

#include "drills/drillwindow.h"
#include "drills/kindchoice.h"

class QPushButton;

// Which coins, and how many of them lie this way up? Nine number buttons
// answer a count of one kind of coin on one card.
class wIdentifyCoins : public DrillWindow, public KindQuestion
{
    Q_OBJECT
public:
    wIdentifyCoins();

protected:
    void prepareOpening() override;
    void prepareNextQuestion() override;
    void mSetQuestion() override;
    bool answerIsRight() const override;
    QString correctAnswerText() const override;

    DeckRules deckRules() const override { return {faceAsked(), false}; }

private:
    FaceRule faceAsked() const;
    std::int32_t correctCount() const;
};
