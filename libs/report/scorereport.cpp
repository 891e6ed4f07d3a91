#include "report/scorereport.h"

#include "product/productinfo.h"

QString plainReportText(const RoundTexts &texts)
{
    const QString name = texts.name.isEmpty() ? QStringLiteral("NoName") : texts.name;
    return name + QLatin1Char(',') + QLatin1String(ProductInfo::kName) + QLatin1Char(' ')
           + QLatin1String(ProductInfo::kVersion) + QLatin1Char(',') + texts.scoreLine + QLatin1Char(' ')
           + texts.practiceLine + QStringLiteral(", ") + texts.dateStamp;
}
