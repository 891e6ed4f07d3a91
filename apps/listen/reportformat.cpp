/*
 * Formats one received report either as a text line, with the report passed through VisibleText
 * and cut at kLongestReportShown, or as a CSV header and row built entirely by ReportCsv.
 */
#include "listen/reportformat.h"

#include "report/reportcsv.h"
#include "report/visibletext.h"

namespace ReportFormat {

QString textLine(const QDateTime &received, const QString &computer, const ScoreReport &report)
{
    return received.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("  ") + computer
           + QStringLiteral("  ") + VisibleText::of(report.text, kLongestReportShown);
}

QString csvHeader()
{
    return ReportCsv::header();
}

QString csvLine(const QDateTime &received, const QString &computer, const ScoreReport &report)
{
    return ReportCsv::row(received, computer, report);
}

} // namespace ReportFormat
