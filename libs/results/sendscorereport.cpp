#include "results/sendscorereport.h"

#include "platform/services.h"
#include "report/reportwire.h"
#include "report/wordscrambler.h"
#include "session/sessionstate.h"

void mSendScoreReport(const RoundTexts &texts)
{
    const QString report = mEncodeWordReverse(plainReportText(texts));
    if (!mGlobals.bTallyportActive)
        return;

    // Failures of binding or joining raise the socket's Error event, which
    // nobody handles: a lost report is never the pupil's concern. A socket
    // whose bind failed sends nothing.
    const std::unique_ptr<ReportSocket> socket = services().reportSockets->open();
    if (!socket)
        return;
    socket->Bind(kTallyportPort);
    socket->Register(mGlobals.sTallyportProgID);
    socket->SendMessageToGroup(mGlobals.sTallyportProgID, kScoreReportCommand, report.toUtf8());
    socket->Unregister(mGlobals.sTallyportProgID);
}
