#pragma once

#include <QDateTime>
#include <QString>

// How tillwise-listen prints one received report: always a single line, so a
// report cannot break the output into lines of its own or send control
// sequences to the teacher's terminal.
namespace ReportFormat {

// The report as it arrived (scrambled UTF-8), unscrambled, with every control
// character replaced by "?".
QString plainReport(const QByteArray &payload);

// "<time>  <sender>  <report>", time as yyyy-MM-dd HH:mm:ss.
QString textLine(const QDateTime &received, const QString &sender, const QString &report);

// The CSV header and one row: received, sender, report; the report is
// quoted, as it holds commas.
QString csvHeader();
QString csvLine(const QDateTime &received, const QString &sender, const QString &report);

} // namespace ReportFormat
