#include "collector/scorereport.h"

#include "product/productinfo.h"
#include "app/sessionstate.h"
#include "collector/wordscrambler.h"
#include "platform/services.h"

#include <QVariant>


QString plainReportText(const RoundTexts &texts)
{
    const QString name = texts.name.isEmpty() ? QStringLiteral("NoName") : texts.name;
    return name + QLatin1Char(',') + QLatin1String(ProductInfo::kName) + QLatin1Char(' ')
           + QLatin1String(ProductInfo::kVersion) + QLatin1Char(',') + texts.scoreLine + QLatin1Char(' ')
           + texts.practiceLine + QStringLiteral(", ") + texts.dateStamp;
}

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
