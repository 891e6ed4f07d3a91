#pragma once

#include "report/scorereport.h"
#include "ui/tillwisewindow.h"

// The end of every round: the score, what was practised, a name and a
// printed certificate, then Again or Quit. Closing it, by any way, hands its
// texts to the score report.
class wResults : public TillwiseWindow
{
    Q_OBJECT
public:
    wResults();

    // Print: opens the name panel and stamps the date.
    void PushButton3_Action();
    // OK (or Print when scores are reported): checks the name, then prints.
    void BevelButton4_Action();
    // Return: prints while OK can be pressed; without the name check unless
    // the score report is on.
    void PushButton1_Action();
    void BevelButton2_Action(); // Again
    void BevelButton3_Action(); // Quit
    void mPrintResults();

    // The design is 495 wide; the open step widens it to 498 before it is seen.
    static constexpr int kDesignWidth = 495;
    static constexpr int kWidth = 498;
    static constexpr int kCompactHeight = 187;
    static constexpr int kFullHeight = 306;

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void returnToCompact();
    // What the window shows of the round: the certificate and the report say the same.
    RoundTexts roundTexts() const;
    bool nameRequiredButMissing() const;

    bool m_againPending = false;
};
