#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The asked flags of a deck: entry n belongs to card n (1 to 50), entry 0 to
// no card.
using AskedFlags = std::array<bool, 51>;

// The one process-wide state of the program. Windows never hand each other
// objects or results: whatever one window tells another goes through these
// fields, read and written directly by name. Nothing is saved between runs.
struct SessionState
{
    // Appearance and environment, fixed at start-up.
    QString sTheFont;
    std::int32_t iTheFontSize = 0;
    std::int32_t sysVersion = 0;

    // The current round.
    QString sExerciseString;
    std::int32_t iScore = 0;
    std::int32_t iTotalQuestions = 0;     // still to answer; counts down
    std::int32_t iQuestionsRemaining = 0; // shown when a drill window opens; never counted down
    std::int32_t iOrigTotalQuestions = 0; // the "out of" number of the results
    bool bReadyToSpeak = false;

    // The card (or pair of cards) on screen and the coins of card 1.
    std::int32_t iCard1Num = 0;
    std::int32_t iCard1Value = 0;
    std::int32_t iCard2Num = 0;
    std::int32_t iCard2Value = 0;
    std::int32_t iNumHUPennies = 0;
    std::int32_t iNumTUPennies = 0;
    std::int32_t iNumHUNickels = 0;
    std::int32_t iNumTUNickels = 0;
    std::int32_t iNumHUDimes = 0;
    std::int32_t iNumTUDimes = 0;
    std::int32_t iNumHUQuarters = 0;
    std::int32_t iNumTUQuarters = 0;
    std::int32_t iNumHUHalfDol = 0;
    std::int32_t iNumTUHalfDol = 0;

    // Asked flags of the two decks; entry n belongs to card n, entry 0 to no card.
    AskedFlags bBeenAsked1{};
    AskedFlags bBeenAsked2{};

    // Open flags of the drill windows, read by the results window to close them.
    bool bIdentifyCoinsWinOpen = false;
    bool bCountCoinsWinOpen = false;
    bool bCountAllCoinsWinOpen = false;
    bool bGreaterLessWinOpen = false;
    bool bAddMoneyWinOpen = false;
    bool bSubtractWinOpen = false;

    // The score-collector link, decided once at start-up.
    bool bTallyportActive = false;
    QString sTallyportProgID;
};

inline constexpr std::int32_t kQuestionsPerRound = 10;

extern SessionState mGlobals;

// Puts every field back to its value at process start (tests run many
// sessions in one process).
void resetSessionState();

// Starts a new round's score and counters: score 0, ten questions, and the
// first question not yet ready to be spoken. The decks are reset separately.
void resetRound();
