#pragma once

#include "report/scorereport.h"

// The report step of a closing results window: builds the report, scrambles
// it and, only when the collector link is on, sends it as one datagram to the
// group named by the program ID, on a socket from the installed services'
// report sockets. The socket lives only for this step. Never
// retries, waits for no answer and never tells the pupil anything.
void mSendScoreReport(const RoundTexts &texts);
