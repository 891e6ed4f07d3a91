#pragma once

#include "report/scorereport.h"

#include <QDateTime>
#include <QString>

// How tillwise-listen prints one received report: always a single line of
// bounded length, so a report cannot break the output into lines of its own,
// reorder what the terminal shows or send it control sequences.
namespace ReportFormat {

// The report's text is cut to this many characters; a real one is shorter.
inline constexpr qsizetype kLongestReportShown = 300;

// "<time>  <computer>  <report>", time as yyyy-MM-dd HH:mm:ss, the report
// unscrambled with every hidden character shown as "?".
QString textLine(const QDateTime &received, const QString &computer, const ScoreReport &report);

// The CSV header and one row of the report's pieces in columns.
QString csvHeader();
QString csvLine(const QDateTime &received, const QString &computer, const ScoreReport &report);

} // namespace ReportFormat
