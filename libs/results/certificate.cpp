#include "results/certificate.h"

#include "media/media.h"
#include "product/productinfo.h"
#include "services/printing.h"

QString certificateTextBlock(const RoundTexts &texts)
{
    return texts.name + QStringLiteral("\n\n") + texts.scoreLine + QLatin1Char('\n') + texts.practiceLine
           + QLatin1Char('\n') + texts.dateStamp + QLatin1Char('\n');
}

QString certificateJobName(const QString &pupilName)
{
    // A queue shows the name on one line; a line break or a tab in what was
    // typed would break it up there.
    const QString name = pupilName.simplified();
    const QString job = QLatin1String(ProductInfo::kName) + QStringLiteral(" certificate");
    return name.isEmpty() ? job : job + QLatin1Char(' ') + name;
}

QString certificateFooter()
{
    return QLatin1String(ProductInfo::kName) + QStringLiteral("    ") + QString::fromUtf8(ProductInfo::kCertificateMakerLine);
}

// A printer resolves far finer than a screen: the pictures come from the
// twice-size art and keep their layout size in points.
void paintCertificate(PageSurface &page, const RoundTexts &texts, bool perfectRound)
{
    page.drawPicture(QPointF(90, 100), Media::aboutTitleAt2x());
    page.setTextStyle(QStringLiteral("Arial"), 18, Qt::black);
    page.drawText(QPointF(100, 200), certificateTextBlock(texts));
    if (perfectRound)
        page.drawPicture(QPointF(50, 425), Media::pAwardStarPrintAt2x());
    page.setTextStyle(QStringLiteral("Arial"), 10, Qt::black);
    page.drawText(QPointF(100, 700), certificateFooter());
}
