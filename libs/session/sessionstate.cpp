/*
 * Holds the one SessionState; resetSessionState restores all its fields, resetRound only the score
 * and question counters.
 */
#include "session/sessionstate.h"

SessionState mGlobals;

void resetSessionState()
{
    mGlobals = SessionState{};
}

void resetRound()
{
    mGlobals.iScore = 0;
    mGlobals.iQuestionsRemaining = kQuestionsPerRound;
    mGlobals.iOrigTotalQuestions = kQuestionsPerRound;
    mGlobals.iTotalQuestions = kQuestionsPerRound;
    mGlobals.bReadyToSpeak = false;
}
