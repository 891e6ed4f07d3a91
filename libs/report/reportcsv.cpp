/*
 * Turns one received score report into a line of comma-separated cells in the header's nine
 * columns. Each piece is passed with kLongestCell to VisibleText::of, then to cell, which quotes
 * it and puts a single quote before text a spreadsheet would take for a formula. The ScoreReport
 * overload only unpacks the report into the pieces overload, so both give the same row for the
 * same values.
 */
#include "report/reportcsv.h"

#include "report/visibletext.h"

#include <QStringList>

namespace {

// A cell never holds more than a report's piece; cut anything else as the
// terminal line is cut.
constexpr qsizetype kLongestCell = 200;

bool startsFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

} // namespace

namespace ReportCsv {

QString header()
{
    return QStringLiteral("received,computer,name,program version,score,out of,drill,date,time");
}

QString cell(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // For example, -3 becomes "'-3" and a"b becomes "a""b". The formula test looks at the text
    // before any quote is doubled.
    return QLatin1Char('"') + (startsFormula(text) ? QStringLiteral("'") : QString()) + quoted + QLatin1Char('"');
}

QString row(const QDateTime &received, const QString &computer, const ScoreReport &report)
{
    return row(received, computer, report.name, report.version, report.score, report.outOf, report.drill(),
               report.date, report.time);
}

QString row(const QDateTime &received, const QString &computer, const QString &name, const QString &version,
            int score, int outOf, const QString &drill, const QString &date, const QString &time)
{
    const QStringList pieces = {
        received.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        computer,
        name,
        version,
        QString::number(score),
        QString::number(outOf),
        drill,
        date,
        time,
    };
    QStringList cells;
    for (const QString &piece : pieces)
        cells.append(cell(VisibleText::of(piece, kLongestCell)));
    return cells.join(QLatin1Char(','));
}

} // namespace ReportCsv
