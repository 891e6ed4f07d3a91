#include "board/classsummary.h"

#include "board/pupilprogress.h"

#include "report/reportwire.h"
#include "report/visibletext.h"
#include "services/printing.h"

#include <QImage>

#include <algorithm>
#include <array>

namespace {

// In points, inside the printer's printable area, which already keeps clear
// of the paper's edge.
constexpr double kMargin = 24;
constexpr int kTitleSize = 16;
constexpr int kTextSize = 10;
constexpr double kTitleBaseline = kMargin + 16;
constexpr double kSubtitleBaseline = kTitleBaseline + 18;
constexpr double kHeaderBaseline = kSubtitleBaseline + 26;
constexpr double kRuleGap = 4; // from the headings' baseline to the rule under them
constexpr double kFirstRowBaseline = kHeaderBaseline + 18;
constexpr double kRowSpacing = 13;
// The bottom two lines are kept clear for the note that says pages are
// missing.
constexpr double kNoteSpace = 20 + kRowSpacing;
constexpr double kColumnGap = 10;
// Names longer than this are cut before they are measured; no column is
// wide enough to show more.
constexpr qsizetype kLongestShown = 200;

enum Column { Pupil, Drill, Rounds, Perfect, Best, Last, Trend, ColumnCount };

using Cells = std::array<QString, ColumnCount>;

bool alignedRight(int column)
{
    return column >= Rounds && column <= Last;
}

Cells headings()
{
    return {QStringLiteral("Pupil"), QStringLiteral("Drill"), QStringLiteral("Rounds"), QStringLiteral("Perfect"),
            QStringLiteral("Best"),  QStringLiteral("Last"),  QStringLiteral("Trend")};
}

Cells cellsOf(const ReportStore::PupilDrill &row)
{
    return {VisibleText::of(row.name, kLongestShown),
            VisibleText::of(row.drill, kLongestShown),
            QString::number(row.rounds),
            QString::number(row.perfectRounds),
            QString::number(row.bestScore),
            QStringLiteral("%1 of %2").arg(row.lastScore).arg(row.lastOutOf),
            trendText(row)};
}

struct Layout
{
    std::array<double, ColumnCount> left{};
    std::array<double, ColumnCount> width{};
};

// The figures' columns are as wide as their widest entry; the names share
// what is left. A drill's name is the longer as a rule and gets what it
// needs while the pupils' names keep at least a third of the room; the
// pupils' names get what the drills do not need.
// Every cell is later cut to its column, so nothing reaches past the right
// margin even on a page too narrow for the figures.
Layout layOut(const PageSurface &page, const QList<Cells> &rows, double usable)
{
    std::array<double, ColumnCount> needed{};
    const auto widen = [&](const Cells &cells) {
        for (int c = 0; c < ColumnCount; ++c)
            needed[c] = std::max(needed[c], page.textWidth(cells[c]));
    };
    widen(headings());
    for (const Cells &cells : rows)
        widen(cells);

    Layout layout;
    double figures = 0;
    for (int c = Rounds; c < ColumnCount; ++c) {
        layout.width[c] = needed[c];
        figures += needed[c];
    }
    double names = usable - figures - kColumnGap * (ColumnCount - 1);
    if (names < 0) {
        layout.width[Trend] = std::max(0.0, layout.width[Trend] + names);
        names = 0;
    }
    if (needed[Pupil] + needed[Drill] <= names) {
        layout.width[Pupil] = needed[Pupil];
        layout.width[Drill] = names - needed[Pupil];
    } else {
        layout.width[Pupil] = std::min(needed[Pupil], std::max(names * 0.35, names - needed[Drill]));
        layout.width[Drill] = names - layout.width[Pupil];
    }
    double x = kMargin;
    for (int c = 0; c < ColumnCount; ++c) {
        layout.left[c] = x;
        x += layout.width[c] + kColumnGap;
    }
    return layout;
}

void drawCells(PageSurface &page, const Layout &layout, const Cells &cells, double baseline)
{
    for (int c = 0; c < ColumnCount; ++c) {
        const QString shown = page.elided(cells[c], layout.width[c]);
        double x = layout.left[c];
        if (alignedRight(c))
            x += std::max(0.0, layout.width[c] - page.textWidth(shown));
        page.drawText({x, baseline}, shown);
    }
}

// A hairline under the column headings, drawn as a picture: the page
// surface draws only pictures and text.
QImage rule(double widthPt)
{
    constexpr int perPoint = 4;
    QImage line(std::max(1, int(widthPt * perPoint)), 2, QImage::Format_Grayscale8);
    line.fill(0x60);
    line.setDevicePixelRatio(perPoint);
    return line;
}

void useText(PageSurface &page, int size)
{
    page.setTextStyle(QStringLiteral("Arial"), size, Qt::black);
}

} // namespace

QString trendText(const ReportStore::PupilDrill &row)
{
    return trendWords(row.rounds, row.earlierShare, row.laterShare);
}

QString summaryLine(const ReportStore::PupilDrill &row)
{
    return QStringLiteral("%1 - %2: %3 rounds, %4 perfect, best %5, last %6 of %7, %8")
        .arg(VisibleText::of(row.name, kLongestPupilName), VisibleText::of(row.drill, 80))
        .arg(row.rounds)
        .arg(row.perfectRounds)
        .arg(row.bestScore)
        .arg(row.lastScore)
        .arg(row.lastOutOf)
        .arg(trendText(row));
}

void paintClassSummary(PageSurface &page, const QList<ReportStore::PupilDrill> &rows, const QDate &printedOn,
                       const QString &className, const QString &days)
{
    const QSizeF size = page.pageSize();
    const double usable = std::max(0.0, size.width() - 2 * kMargin);
    const double right = kMargin + usable;
    const double lastRowBaseline = size.height() - kMargin - kNoteSpace;
    const qsizetype perPage =
        std::max<qsizetype>(1, qsizetype((lastRowBaseline - kFirstRowBaseline) / kRowSpacing) + 1);
    const qsizetype pages = std::max<qsizetype>(1, (rows.size() + perPage - 1) / perPage);

    QList<Cells> cells;
    cells.reserve(rows.size());
    for (const ReportStore::PupilDrill &row : rows)
        cells.append(cellsOf(row));
    useText(page, kTextSize);
    const Layout layout = layOut(page, cells, usable);

    // The date first: a long list of program IDs is what gets cut.
    QString subtitle = QStringLiteral("Printed %1").arg(printedOn.toString(Qt::ISODate));
    if (!className.isEmpty())
        subtitle += QStringLiteral(", class %1").arg(VisibleText::of(className, kLongestShown));
    if (!days.isEmpty())
        subtitle += QStringLiteral(", %1").arg(days);
    const QImage underline = rule(usable);

    for (qsizetype p = 0; p < pages; ++p) {
        if (p > 0 && !page.newPage()) {
            // Said on the page that did come out, where the teacher looks
            // for the rest.
            useText(page, kTextSize);
            const QString missing = QStringLiteral("The printer would not start page %1, so the last %2 lines are "
                                                   "missing.")
                                        .arg(p + 1)
                                        .arg(rows.size() - p * perPage);
            const QString whatToDo = QStringLiteral("Print the summary again, or choose another printer.");
            page.drawText({kMargin, size.height() - kMargin - kRowSpacing}, page.elided(missing, usable));
            page.drawText({kMargin, size.height() - kMargin}, page.elided(whatToDo, usable));
            return;
        }
        const QString pageNumber = QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages);
        useText(page, kTextSize);
        const double numberWidth = page.textWidth(pageNumber);
        useText(page, kTitleSize);
        page.drawText({kMargin, kTitleBaseline},
                      page.elided(QStringLiteral("Class summary"), usable - numberWidth - kColumnGap));
        useText(page, kTextSize);
        page.drawText({right - numberWidth, kTitleBaseline}, pageNumber);
        page.drawText({kMargin, kSubtitleBaseline}, page.elided(subtitle, usable));
        drawCells(page, layout, headings(), kHeaderBaseline);
        page.drawPicture({kMargin, kHeaderBaseline + kRuleGap}, underline);
        double baseline = kFirstRowBaseline;
        const qsizetype end = std::min(rows.size(), (p + 1) * perPage);
        for (qsizetype i = p * perPage; i < end; ++i) {
            drawCells(page, layout, cells[i], baseline);
            baseline += kRowSpacing;
        }
        if (rows.isEmpty())
            page.drawText({kMargin, baseline}, QStringLiteral("No reports yet."));
    }
}
