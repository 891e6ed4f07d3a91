#pragma once

#include "report/scorereport.h"

#include <QDateTime>
#include <QString>

// Received reports as comma-separated values for a spreadsheet: one column
// per piece of the report, every cell quoted, and no cell that a spreadsheet
// could take for a formula (a pupil's name is whatever was typed).
namespace ReportCsv {

// received, computer, name, program version, score, out of, drill, date, time
QString header();
QString row(const QDateTime &received, const QString &computer, const ScoreReport &report);
// The same row from the pieces as a store keeps them.
QString row(const QDateTime &received, const QString &computer, const QString &name, const QString &version,
            int score, int outOf, const QString &drill, const QString &date, const QString &time);

// One cell: a text starting with = + - @, a tab or a carriage return gets a
// single quote in front, as the common guidance for spreadsheet exports asks,
// so the spreadsheet shows it as text; then the text in double quotes, with
// every double quote inside doubled.
QString cell(const QString &text);

} // namespace ReportCsv
