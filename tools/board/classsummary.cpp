/*
 * Turns per-pupil, per-drill rows into text and paints a one-page class summary onto a
 * PageSurface: a title, a line with the date and program IDs, then one line per row at fixed
 * spacing. summaryLine builds each row's line, and trendText the trend part that the pupil view
 * also shows. Rows past the page's room are replaced by a count line.
 */
#include "classsummary.h"

#include "platform/printing.h"
#include "visibletext.h"

namespace {

// In points on a letter or A4 page's printable area.
constexpr double kLeft = 36;
constexpr double kTitleBaseline = 48;
constexpr double kFirstLine = 110;
constexpr double kLineSpacing = 15;
constexpr double kLastLine = 740;

int percent(double share)
{
    // Rounds half up: a share of 0.345 becomes 35.
    return int(share * 100 + 0.5);
}

} // namespace

QString trendText(const ReportStore::PupilDrill &row)
{
    const int earlier = percent(row.earlierShare);
    const int later = percent(row.laterShare);
    // Compares the rounded percentages, so 0.401 and 0.404 both round to 40 and count as steady.
    const QString arrow = later > earlier ? QStringLiteral("up") : later < earlier ? QStringLiteral("down")
                                                                               : QStringLiteral("steady");
    return QStringLiteral("%1% to %2% (%3)").arg(earlier).arg(later).arg(arrow);
}

QString summaryLine(const ReportStore::PupilDrill &row)
{
    return QStringLiteral("%1 - %2: %3 rounds, %4 perfect, best %5, last %6 of %7, %8")
        .arg(VisibleText::of(row.name, 40), VisibleText::of(row.drill, 80))
        .arg(row.rounds)
        .arg(row.perfectRounds)
        .arg(row.bestScore)
        .arg(row.lastScore)
        .arg(row.lastOutOf)
        .arg(trendText(row));
}

void paintClassSummary(PageSurface &page, const QList<ReportStore::PupilDrill> &rows, const QDate &printedOn,
                       const QString &programIds)
{
    page.setTextStyle(QStringLiteral("Arial"), 20, Qt::black);
    page.drawText({kLeft, kTitleBaseline}, QStringLiteral("Class summary"));
    page.setTextStyle(QStringLiteral("Arial"), 11, Qt::black);
    page.drawText({kLeft, kTitleBaseline + 24},
                  QStringLiteral("%1, program ID %2").arg(printedOn.toString(Qt::ISODate), VisibleText::of(programIds, 80)));
    double baseline = kFirstLine;
    // (740 - 110) / 15 gives 42 lines.
    const int fits = int((kLastLine - kFirstLine) / kLineSpacing);
    page.setTextStyle(QStringLiteral("Arial"), 10, Qt::black);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i == fits - 1 && rows.size() > fits) {
            page.drawText({kLeft, baseline}, QStringLiteral("... and %1 more lines").arg(rows.size() - i));
            return;
        }
        page.drawText({kLeft, baseline}, summaryLine(rows[i]));
        baseline += kLineSpacing;
    }
    if (rows.isEmpty())
        page.drawText({kLeft, baseline}, QStringLiteral("No reports yet."));
}
