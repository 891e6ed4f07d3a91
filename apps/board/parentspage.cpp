#include "board/parentspage.h"

#include "board/progresschart.h"
#include "report/reportwire.h"
#include "report/visibletext.h"
#include "services/printing.h"

#include <QImage>
#include <QSize>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// In points, inside the printer's printable area, as on the class summary.
constexpr double kMargin = 24;
constexpr int kTitleSize = 16;
constexpr int kDrillSize = 11;
constexpr int kTextSize = 10;
constexpr double kTitleBaseline = kMargin + 16;
constexpr double kClassBaseline = kTitleBaseline + 20;
constexpr double kDaysBaseline = kClassBaseline + 14;
constexpr double kContentTop = kDaysBaseline + 12;
constexpr double kLineSpacing = 13;
// The bottom three lines are kept clear for the note that says pages are
// missing.
constexpr double kNoteSpace = 20 + 2 * kLineSpacing;
// A drill: its name, then its figures a little to the right under it.
constexpr double kDrillNameBaseline = 14;
constexpr double kDrillFiguresBaseline = kDrillNameBaseline + 14;
constexpr double kDrillHeight = kDrillFiguresBaseline + 8;
constexpr double kFiguresIndent = 12;
constexpr double kColumnGap = 14;
constexpr double kGapUnderChart = 6;
// The chart as tall as half its width up to this, and never shorter than
// the smallest at which its lines can still be told apart; a pupil with
// more drills than fit under that goes on to another page.
constexpr double kChartHeight = 270;
constexpr double kSmallestChart = 150;
// Pixels in the chart's picture per point on paper: 216 dots to the inch,
// sharp on paper without making a class's print job huge.
constexpr double kChartPixelsPerPoint = 3;
constexpr qsizetype kLongestShown = 200;

enum Figure { Rounds, Best, Last, Trend, FigureCount };
using Figures = std::array<QString, FigureCount>;

Figures figuresOf(const DrillProgress &drill)
{
    const PupilRound &best = drill.bestRound();
    const PupilRound &last = drill.last();
    return {roundsText(int(drill.rounds.size())), bestText(best.score, best.outOf), lastText(last.score, last.outOf),
            trendWords(drill)};
}

void useText(PageSurface &page, int size)
{
    page.setTextStyle(QStringLiteral("Arial"), size, Qt::black);
}

// Where one pupil's drills go: how many under the chart on the first page,
// how many on each page after it.
struct Plan
{
    QList<DrillProgress> drills; // only the rounds within the days
    QList<Figures> figures;
    double chartHeight = 0;
    qsizetype onFirst = 0;
    qsizetype onOthers = 1;

    qsizetype pages() const
    {
        const qsizetype rest = std::max<qsizetype>(0, drills.size() - onFirst);
        return 1 + (rest + onOthers - 1) / onOthers;
    }
};

Plan planFor(const ParentsPage &pupil, double usable, double room)
{
    Plan plan;
    plan.drills = withinDays(pupil.drills, pupil.from, pupil.to);
    for (const DrillProgress &drill : plan.drills)
        plan.figures.append(figuresOf(drill));
    plan.onOthers = std::max<qsizetype>(1, qsizetype(room / kDrillHeight));
    if (plan.drills.isEmpty())
        return plan;
    const double preferred = std::min(kChartHeight, usable / 2);
    const double drillsNeed = double(plan.drills.size()) * kDrillHeight;
    const double smallest = std::min(preferred, kSmallestChart);
    plan.chartHeight = std::clamp(room - kGapUnderChart - drillsNeed, smallest, preferred);
    plan.onFirst = std::clamp<qsizetype>(qsizetype((room - kGapUnderChart - plan.chartHeight) / kDrillHeight), 0,
                                         plan.drills.size());
    return plan;
}

// The figures' columns as wide as their widest entry over every page, so
// they line up through the whole print; the trend gets what is left and is
// cut to it.
std::array<double, FigureCount> columnsFor(PageSurface &page, const QList<Plan> &plans, double usable)
{
    std::array<double, FigureCount> width{};
    useText(page, kTextSize);
    for (const Plan &plan : plans) {
        for (const Figures &figures : plan.figures) {
            for (int f = 0; f < FigureCount; ++f)
                width[f] = std::max(width[f], page.textWidth(figures[f]));
        }
    }
    double taken = kFiguresIndent;
    for (int f = Rounds; f < Trend; ++f)
        taken += width[f] + kColumnGap;
    width[Trend] = std::max(0.0, usable - taken);
    return width;
}

// The days as the page names them, an open end taken from the rounds.
QString daysText(const ParentsPage &pupil, const QList<DrillProgress> &drills)
{
    QDate first = pupil.from;
    QDate last = pupil.to;
    for (const DrillProgress &drill : drills) {
        for (const PupilRound &round : drill.rounds) {
            const QDate day = round.received.toLocalTime().date();
            if (!pupil.from.isValid() && (!first.isValid() || day < first))
                first = day;
            if (!pupil.to.isValid() && (!last.isValid() || day > last))
                last = day;
        }
    }
    if (!first.isValid() && !last.isValid())
        return QStringLiteral("All days");
    if (!first.isValid())
        return QStringLiteral("Up to %1").arg(last.toString(Qt::ISODate));
    if (!last.isValid())
        return QStringLiteral("From %1").arg(first.toString(Qt::ISODate));
    return QStringLiteral("%1 to %2").arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate));
}

QString nameOf(const ParentsPage &pupil)
{
    const QString name = VisibleText::of(pupil.pupil, kLongestPupilName);
    return name.isEmpty() ? QStringLiteral("(no name)") : name;
}

struct PageHeader
{
    QString title;
    QString className;
    QString days;
};

void drawHeader(PageSurface &page, const PageHeader &header, qsizetype number, qsizetype pages, double usable)
{
    const QString pageNumber = QStringLiteral("Page %1 of %2").arg(number).arg(pages);
    useText(page, kTextSize);
    const double numberWidth = page.textWidth(pageNumber);
    page.drawText({kMargin + usable - numberWidth, kTitleBaseline}, pageNumber);
    useText(page, kTitleSize);
    page.drawText({kMargin, kTitleBaseline}, page.elided(header.title, usable - numberWidth - kColumnGap));
    useText(page, kTextSize);
    if (!header.className.isEmpty())
        page.drawText({kMargin, kClassBaseline}, page.elided(header.className, usable));
    page.drawText({kMargin, kDaysBaseline}, page.elided(header.days, usable));
}

void drawDrill(PageSurface &page, const DrillProgress &drill, const Figures &figures,
               const std::array<double, FigureCount> &columns, double top, double usable)
{
    useText(page, kDrillSize);
    page.drawText({kMargin, top + kDrillNameBaseline},
                  page.elided(VisibleText::of(drill.drill, kLongestShown), usable));
    useText(page, kTextSize);
    double x = kMargin + kFiguresIndent;
    for (int f = 0; f < FigureCount; ++f) {
        const QString shown = page.elided(figures[f], columns[f]);
        if (!shown.isEmpty())
            page.drawText({x, top + kDrillFiguresBaseline}, shown);
        x += columns[f] + kColumnGap;
    }
}

QString missingNote(qsizetype pageNumber, qsizetype pages, qsizetype pupils)
{
    const QString whose = pupils == 1 ? QStringLiteral("the page of 1 pupil is")
                                      : QStringLiteral("the pages of %1 pupils are").arg(pupils);
    return QStringLiteral("The printer would not start page %1 of %2, so %3 missing:")
        .arg(pageNumber)
        .arg(pages)
        .arg(whose);
}

} // namespace

void paintParentsPages(PageSurface &page, const QList<ParentsPage> &pupils, const QDate &printedOn)
{
    const QSizeF size = page.pageSize();
    const double usable = std::max(0.0, size.width() - 2 * kMargin);
    const double room = std::max(0.0, size.height() - kMargin - kNoteSpace - kContentTop);

    QList<Plan> plans;
    qsizetype pages = 0;
    for (const ParentsPage &pupil : pupils) {
        plans.append(planFor(pupil, usable, room));
        pages += plans.last().pages();
    }
    if (pupils.isEmpty()) {
        drawHeader(page, {QStringLiteral("Pages for parents"), QString(),
                          QStringLiteral("Printed %1").arg(printedOn.toString(Qt::ISODate))},
                   1, 1, usable);
        page.drawText({kMargin, kContentTop + kDrillNameBaseline}, QStringLiteral("No pupils were chosen."));
        return;
    }
    const std::array<double, FigureCount> columns = columnsFor(page, plans, usable);

    qsizetype number = 0;
    for (qsizetype p = 0; p < pupils.size(); ++p) {
        const ParentsPage &pupil = pupils[p];
        const Plan &plan = plans[p];
        PageHeader header{nameOf(pupil), QString(),
                          QStringLiteral("%1, printed %2")
                              .arg(daysText(pupil, plan.drills), printedOn.toString(Qt::ISODate))};
        if (!pupil.className.isEmpty())
            header.className = QStringLiteral("Class %1").arg(VisibleText::of(pupil.className, kLongestShown));
        qsizetype drawn = 0;
        for (qsizetype own = 0; own < plan.pages(); ++own) {
            if (number > 0 && !page.newPage()) {
                // Said on the page that did come out, where the teacher
                // looks for the rest; a pupil cut short counts as missing.
                QStringList names;
                for (qsizetype q = p; q < pupils.size(); ++q)
                    names.append(q == p && own > 0 ? QStringLiteral("%1 (the rest)").arg(nameOf(pupils[q]))
                                                   : nameOf(pupils[q]));
                // The count first: a long list of names is what gets cut.
                useText(page, kTextSize);
                page.drawText({kMargin, size.height() - kMargin - 2 * kLineSpacing},
                              page.elided(missingNote(number + 1, pages, names.size()), usable));
                page.drawText({kMargin, size.height() - kMargin - kLineSpacing},
                              page.elided(names.join(QStringLiteral(", ")) + QLatin1Char('.'), usable));
                page.drawText({kMargin, size.height() - kMargin},
                              page.elided(QStringLiteral("Print their pages again, or choose another printer."),
                                          usable));
                return;
            }
            ++number;
            if (own > 0)
                header.title = QStringLiteral("%1, continued").arg(nameOf(pupil));
            drawHeader(page, header, number, pages, usable);
            double top = kContentTop;
            qsizetype fits = plan.onOthers;
            if (own == 0) {
                if (plan.drills.isEmpty()) {
                    useText(page, kTextSize);
                    page.drawText({kMargin, top + kDrillNameBaseline},
                                  QStringLiteral("No rounds in these days."));
                    continue;
                }
                const QSize pixels(int(std::floor(usable * kChartPixelsPerPoint)),
                                   int(std::floor(plan.chartHeight * kChartPixelsPerPoint)));
                page.drawPicture({kMargin, top}, renderProgressChart(pupil.pupil, plan.drills, pupil.from, pupil.to,
                                                                     pixels, kChartPixelsPerPoint));
                top += plan.chartHeight + kGapUnderChart;
                fits = plan.onFirst;
            }
            const qsizetype end = std::min(plan.drills.size(), drawn + fits);
            for (; drawn < end; ++drawn) {
                drawDrill(page, plan.drills[drawn], plan.figures[drawn], columns, top, usable);
                top += kDrillHeight;
            }
        }
    }
}
