// The pages a teacher prints for parents: one pupil to a page (more, for a
// pupil with many drills), each with the pupil's name, class and days, the
// progress chart and every drill's rounds, best and last score and trend,
// and "Page N of M"; and, where the printer stops taking pages, a note on
// the last page naming whose pages are missing.

#include "board/parentspage.h"

#include "print/qtprintservice.h"
#include "services/printing.h"
#include "pdftext.h"
#include "skipping.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QDate kFrom(2026, 9, 1);
const QDate kTo(2026, 12, 11);
const QDate kPrintedOn(2026, 12, 12);
// Page size in points that every RecordedPages reports; checkOnThePaper holds each text and chart
// inside it.
const QSizeF kPage(592, 772);

// "5/10 7/10" as rounds of `drill` a week apart from the first day.
DrillProgress drill(const QString &name, const QString &scores)
{
    // Each token must be "score/outOf" with a slash, since parts[1] is read unchecked. The first
    // round falls two days after kFrom and each next one a week later, so "5/10 7/10" gives 5 of
    // 10 on 2026-09-03 and 7 of 10 on 2026-09-10, both at 10:30.
    DrillProgress progress{name, {}};
    int day = 2;
    for (const QString &round : scores.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = round.split(QLatin1Char('/'));
        // Every round repeats the drill's name; namesAreShownPlainAndCutToThePaper rewrites it on
        // each round when it renames a drill.
        progress.rounds.append({QDateTime(kFrom.addDays(day), QTime(10, 30)), name, parts[0].toInt(), parts[1].toInt()});
        day += 7;
    }
    return progress;
}

ParentsPage pupil(const QString &name, const QList<DrillProgress> &drills)
{
    // All the fixture pupils share class 4B and the days kFrom to kTo, so their pages differ only
    // in name and drills.
    return {name, QStringLiteral("4B"), kFrom, kTo, drills};
}

// Ann's Count Coins has a round from the summer too, before the days chosen:
// counted, it would make five rounds and a trend from 33% to 85%.
ParentsPage ann()
{
    DrillProgress count = drill(QStringLiteral("Count Coins"), QStringLiteral("5/10 7/10 8/10 9/10"));
    // 23:50 on the day before kFrom lies outside the days, so the expected page still reads "4
    // rounds" and "Best score 9 of 10" for Count Coins.
    count.rounds.prepend({QDateTime(QDate(2026, 8, 31), QTime(23, 50)), count.drill, 0, 10});
    return pupil(QStringLiteral("Ann Archer"), {count, drill(QStringLiteral("Add Money"), QStringLiteral("6/10"))});
}

ParentsPage bo()
{
    return pupil(QStringLiteral("Bo Baker"), {drill(QStringLiteral("Count Coins"), QStringLiteral("9/10 9/10 6/10 7/10"))});
}

ParentsPage cy()
{
    return pupil(QStringLiteral("Cy Chen"),
                 {drill(QStringLiteral("Identify Coins (all)"), QStringLiteral("10/10 8/10 10/10"))});
}

ParentsPage withDrills(const QString &name, int count)
{
    QList<DrillProgress> drills;
    for (int i = 1; i <= count; ++i)
        drills.append(drill(QStringLiteral("Drill number %1").arg(i), QStringLiteral("%1/10 7/10").arg(i % 11)));
    return pupil(name, drills);
}

struct Text
{
    QPointF baseline;
    QString text;
    // Measured when the text is drawn, with the point size then in force, so a later style change
    // does not alter it.
    double width; // as the page measured it
};

struct Picture
{
    QPointF topLeft;
    QImage image;
};

// A page that keeps what is drawn on it, page by page, and measures text as
// if every character were half as wide as the text is tall.
class RecordedPages : public PageSurface
{
public:
    // With canStartPages false, newPage refuses and everything stays on the first page that texts
    // and pictures start with.
    explicit RecordedPages(bool canStartPages)
        : m_canStartPages(canStartPages)
    {
    }
    // Charts and texts go to the last page begun; the lists are never empty because they start
    // with one page.
    void drawPicture(QPointF topLeft, const QImage &image) override { pictures.last().append({topLeft, image}); }
    // Only the point size is kept, as that is all textWidth and elided need; the font and colour
    // are dropped.
    void setTextStyle(const QString &, int pointSize, const QColor &) override { m_size = pointSize; }
    void drawText(QPointF baseline, const QString &text) override
    {
        texts.last().append({baseline, text, textWidth(text)});
    }
    QSizeF pageSize() const override { return kPage; }
    bool newPage() override
    {
        // No list is appended on refusal, so a refused page leaves texts.size() unchanged; the
        // missing-pages test relies on this to see exactly one page.
        if (!m_canStartPages)
            return false;
        texts.append(QList<Text>());
        pictures.append(QList<Picture>());
        return true;
    }
    // At the default 12 points, "Bo Baker" (8 characters) measures 8 × 6 = 48 points.
    double textWidth(const QString &text) const override { return text.size() * m_size / 2.0; }
    QString elided(const QString &text, double widthPt) const override
    {
        if (textWidth(text) <= widthPt)
            return text;
        // One character fewer than fits leaves room for the ellipsis. At 12 points and 100 points
        // wide, 100 / 6 gives 16, so 15 characters plus "…" come to 96 points. When nothing fits,
        // the text is dropped altogether.
        const qsizetype fits = qsizetype(widthPt / (m_size / 2.0)) - 1;
        return fits > 0 ? text.left(fits) + QChar(0x2026) : QString();
    }

    // The texts of page p in the order they were drawn, which the tests take as the order a parent
    // reads them.
    QStringList page(qsizetype p) const
    {
        QStringList words;
        for (const Text &t : texts[p])
            words.append(t.text);
        return words;
    }

    // Drawing begins on this first page without a call to newPage. Three pupils giving three pages
    // therefore means the painter asks for a page only before the second and later ones.
    QList<QList<Text>> texts{{}};
    QList<QList<Picture>> pictures{{}};

private:
    bool m_canStartPages;
    // Used for measuring until the painter sets a style.
    int m_size = 12;
};

// Pixels clearly coloured, not black, grey or white: a chart's lines.
int colouredPixels(const QImage &image)
{
    // Converting to RGB32 lets each scan line be read as QRgb. A pixel counts when its strongest
    // and weakest channels differ by more than 80, so (200, 60, 60) counts, while any grey, black
    // or white (equal channels) never does.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int high = std::max({qRed(line[x]), qGreen(line[x]), qBlue(line[x])});
            const int low = std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])});
            count += high - low > 80;
        }
    }
    return count;
}

// Everything drawn lies on the page, text baselines included.
void checkOnThePaper(const RecordedPages &pages)
{
    // A text's baseline must sit below the top edge and no lower than the bottom, and its measured
    // right end must stay within the page width. A chart's box, in device-independent size, must
    // lie wholly inside the page.
    for (qsizetype p = 0; p < pages.texts.size(); ++p) {
        for (const Text &t : pages.texts[p]) {
            QVERIFY2(t.baseline.x() >= 0 && t.baseline.y() > 0 && t.baseline.y() <= kPage.height()
                         && t.baseline.x() + t.width <= kPage.width(),
                     qPrintable(QStringLiteral("page %1: \"%2\" at %3, %4")
                                    .arg(p + 1)
                                    .arg(t.text)
                                    .arg(t.baseline.x())
                                    .arg(t.baseline.y())));
        }
        for (const Picture &picture : pages.pictures[p]) {
            const QRectF box(picture.topLeft, picture.image.deviceIndependentSize());
            QVERIFY2(QRectF(QPointF(0, 0), kPage).contains(box),
                     qPrintable(QStringLiteral("page %1: chart at %2, %3, %4 by %5")
                                    .arg(p + 1)
                                    .arg(box.x())
                                    .arg(box.y())
                                    .arg(box.width())
                                    .arg(box.height())));
        }
    }
}

// Waits up to two minutes. A crash, timeout or non-zero exit gives an empty array, and only
// standard output is returned.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return tool.readAllStandardOutput();
}

} // namespace

class ParentsPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void eachPupilHasAPageWithTheirNameClassDaysChartAndDrills()
    {
        RecordedPages pages(true);
        // Three pupils give three pages, one each, in the order given.
        paintParentsPages(pages, {ann(), bo(), cy()}, kPrintedOn);
        QCOMPARE(pages.texts.size(), 3);
        const QString days = QStringLiteral("2026-09-01 to 2026-12-11, printed 2026-12-12");
        QCOMPARE(pages.page(0),
                 QStringList({"Page 1 of 3", "Ann Archer", "Class 4B", days, "Count Coins", "4 rounds",
                              "Best score 9 of 10", "Last score 9 of 10", "60% to 85% (rising)", "Add Money",
                              "1 round", "Best score 6 of 10", "Last score 6 of 10", "one round so far"}));
        // Bo's 9, 9, 6, 7 reads "90% to 65%", which equals the mean of his first two rounds and of
        // his last two.
        QCOMPARE(pages.page(1),
                 QStringList({"Page 2 of 3", "Bo Baker", "Class 4B", days, "Count Coins", "4 rounds",
                              "Best score 9 of 10", "Last score 7 of 10", "90% to 65% (falling)"}));
        QCOMPARE(pages.page(2),
                 QStringList({"Page 3 of 3", "Cy Chen", "Class 4B", days, "Identify Coins (all)", "3 rounds",
                              "Best score 10 of 10", "Last score 10 of 10", "3 rounds so far"}));

        // Index 3 is the days line and index 4 the first drill's name, so the chart must lie
        // between them.
        for (qsizetype p = 0; p < 3; ++p) {
            QCOMPARE(pages.pictures[p].size(), 1);
            const Picture &chart = pages.pictures[p].first();
            // Across the page between its margins, under the days, above
            // the first drill.
            QCOMPARE_GE(chart.image.deviceIndependentSize().width(), kPage.width() * 0.8);
            QCOMPARE_LE(chart.topLeft.x() + chart.image.deviceIndependentSize().width(), kPage.width());
            const double chartBottom = chart.topLeft.y() + chart.image.deviceIndependentSize().height();
            QCOMPARE_GT(chart.topLeft.y(), pages.texts[p][3].baseline.y());
            QCOMPARE_LT(chartBottom, pages.texts[p][4].baseline.y());
            // More than 500 coloured pixels show that lines were drawn on the chart, not only its
            // frame or labels.
            QVERIFY2(colouredPixels(chart.image) > 500, qPrintable(QString::number(colouredPixels(chart.image))));
        }
        checkOnThePaper(pages);
    }

    void aPupilWithAllTheBoardsDrillsFitsOnePage()
    {
        RecordedPages pages(true);
        paintParentsPages(pages, {withDrills(QStringLiteral("Ann Archer"), 11)}, kPrintedOn);
        // Eleven drills, each with two rounds, still fit on a single page with one chart.
        QCOMPARE(pages.texts.size(), 1);
        const QStringList texts = pages.page(0);
        for (int i = 1; i <= 11; ++i)
            QVERIFY2(texts.contains(QStringLiteral("Drill number %1").arg(i)), qPrintable(QString::number(i)));
        QCOMPARE(pages.pictures[0].size(), 1);
        // Still tall enough to tell eleven lines apart.
        QCOMPARE_GE(pages.pictures[0].first().image.deviceIndependentSize().height(), 150.0);
        checkOnThePaper(pages);
    }

    void aPupilWithMoreDrillsThanAPageHoldsGoesOnToTheNextPage()
    {
        RecordedPages pages(true);
        paintParentsPages(pages, {withDrills(QStringLiteral("Dee Dunn"), 40), bo()}, kPrintedOn);
        const qsizetype count = pages.texts.size();
        // At least two pages for Dee's forty drills and one for Bo.
        QCOMPARE_GE(count, 3);
        QStringList drills;
        for (qsizetype p = 0; p < count; ++p) {
            const QStringList texts = pages.page(p);
            // Every page carries its own number out of the full count, continued pages included.
            QCOMPARE(texts[0], QStringLiteral("Page %1 of %2").arg(p + 1).arg(count));
            if (p + 1 < count) {
                QCOMPARE(texts[1], p == 0 ? QStringLiteral("Dee Dunn") : QStringLiteral("Dee Dunn, continued"));
                // The chart once, on the pupil's first page.
                QCOMPARE(pages.pictures[p].size(), p == 0 ? 1 : 0);
            }
            for (const QString &t : texts) {
                if (t.startsWith(QStringLiteral("Drill number ")))
                    drills.append(t);
            }
        }
        QStringList every;
        for (int i = 1; i <= 40; ++i)
            every.append(QStringLiteral("Drill number %1").arg(i));
        // Collected across the page breaks, the drills must appear exactly once each and in order,
        // so none is lost or repeated where a page ends.
        QCOMPARE(drills, every);
        QCOMPARE(pages.page(count - 1)[1], QStringLiteral("Bo Baker"));
        QCOMPARE(pages.pictures[count - 1].size(), 1);
        checkOnThePaper(pages);
    }

    void aSurfaceThatCannotStartAnotherPageSaysWhosePagesAreMissing_data()
    {
        QTest::addColumn<QList<ParentsPage>>("pupils");
        QTest::addColumn<QString>("first");    // the pupil whose page came out
        QTest::addColumn<QString>("missing"); // the note, as a pattern
        QTest::addColumn<QString>("whose");
        QTest::addRow("two pupils after the first")
            << QList<ParentsPage>({ann(), bo(), cy()}) << QStringLiteral("Ann Archer")
            << QStringLiteral("^The printer would not start page 2 of 3, so the pages of 2 pupils are missing:$")
            << QStringLiteral("Bo Baker, Cy Chen.");
        QTest::addRow("one pupil after the first")
            << QList<ParentsPage>({bo(), cy()}) << QStringLiteral("Bo Baker")
            << QStringLiteral("^The printer would not start page 2 of 2, so the page of 1 pupil is missing:$")
            << QStringLiteral("Cy Chen.");
        QTest::addRow("the rest of a pupil with many drills, and the next pupil")
            << QList<ParentsPage>({withDrills(QStringLiteral("Dee Dunn"), 40), bo()}) << QStringLiteral("Dee Dunn")
            << QStringLiteral("^The printer would not start page 2 of \\d+, so the pages of 2 pupils are missing:$")
            << QStringLiteral("Dee Dunn (the rest), Bo Baker.");
    }

    void aSurfaceThatCannotStartAnotherPageSaysWhosePagesAreMissing()
    {
        QFETCH(QList<ParentsPage>, pupils);
        QFETCH(QString, first);
        QFETCH(QString, missing);
        QFETCH(QString, whose);
        // Only the first pupil's first page can be drawn, so the note must end that same page.
        RecordedPages pages(false);
        paintParentsPages(pages, pupils, kPrintedOn);
        QCOMPARE(pages.texts.size(), 1);
        const QStringList texts = pages.page(0);
        QVERIFY2(texts.size() >= 5, qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(texts[1], first);
        // The note takes the last three texts: what failed, whose pages are missing, and what to
        // do.
        QVERIFY2(QRegularExpression(missing).match(texts[texts.size() - 3]).hasMatch(),
                 qPrintable(texts[texts.size() - 3]));
        QCOMPARE(texts[texts.size() - 2], whose);
        QCOMPARE(texts.last(), QStringLiteral("Print their pages again, or choose another printer."));
        // Below everything else on the page, a line after another.
        const QList<Text> &drawn = pages.texts[0];
        // The note's first line must sit below every earlier text, and each chart must end more
        // than 10 points above it.
        const double noteTop = drawn[drawn.size() - 3].baseline.y();
        for (qsizetype i = 0; i + 3 < drawn.size(); ++i)
            QCOMPARE_LT(drawn[i].baseline.y(), noteTop);
        for (const Picture &picture : pages.pictures[0])
            QCOMPARE_LT(picture.topLeft.y() + picture.image.deviceIndependentSize().height(), noteTop - 10);
        QCOMPARE_LT(noteTop, drawn[drawn.size() - 2].baseline.y());
        QCOMPARE_LT(drawn[drawn.size() - 2].baseline.y(), drawn.last().baseline.y());
        checkOnThePaper(pages);
    }

    void aPupilWithNoRoundsInTheDaysHasAPageSayingSo()
    {
        ParentsPage away = bo();
        // Bo's rounds all fall in September 2026, so none lie within these 2027 days; the page
        // shows no chart and no drill.
        away.from = QDate(2027, 1, 4);
        away.to = QDate(2027, 3, 26);
        RecordedPages pages(true);
        paintParentsPages(pages, {away}, kPrintedOn);
        QCOMPARE(pages.page(0), QStringList({"Page 1 of 1", "Bo Baker", "Class 4B",
                                             "2027-01-04 to 2027-03-26, printed 2026-12-12",
                                             "No rounds in these days."}));
        QVERIFY(pages.pictures[0].isEmpty());
    }

    void openDaysAreNamedByThePupilsFirstAndLastRound()
    {
        ParentsPage open = bo();
        // Invalid dates stand for open days. The expected line takes them from Bo's first and last
        // rounds, kFrom plus 2 and plus 23 days. An empty class name drops the class line.
        open.from = QDate();
        open.to = QDate();
        open.className.clear();
        RecordedPages pages(true);
        paintParentsPages(pages, {open}, kPrintedOn);
        // Rounds on the 3rd, 10th, 17th and 24th of September.
        QCOMPARE(pages.page(0).mid(0, 4), QStringList({"Page 1 of 1", "Bo Baker",
                                                       "2026-09-03 to 2026-09-24, printed 2026-12-12", "Count Coins"}));
    }

    void namesAreShownPlainAndCutToThePaper()
    {
        ParentsPage odd = bo();
        // The right-to-left override and the newline each show as "?", and so does the zero-width
        // space in the class name.
        odd.pupil = QStringLiteral("Bo\u202Eevil\nBaker");
        odd.className = QStringLiteral("4\u200BB");
        odd.drills.first().drill = QStringLiteral("making change from a twenty dollar bill with the fewest coins and "
                                                  "bills you can find, then counting it back");
        for (PupilRound &round : odd.drills.first().rounds)
            round.drill = odd.drills.first().drill;
        ParentsPage wide = cy();
        // Longer than any name a report carries, so typed in by hand.
        wide.pupil = QStringLiteral("WILHELMINA MAXIMILIANA MONTGOMERY-WORTHY OF THE NORTHERN SHIRES");
        RecordedPages pages(true);
        paintParentsPages(pages, {odd, wide}, kPrintedOn);
        QCOMPARE(pages.texts.size(), 2);
        QCOMPARE(pages.page(0)[1], QStringLiteral("Bo?evil?Baker"));
        QCOMPARE(pages.page(0)[2], QStringLiteral("Class 4?B"));
        const QString drillShown = pages.page(0)[4];
        QVERIFY2(drillShown.startsWith(QStringLiteral("making change")) && drillShown.endsWith(QChar(0x2026)),
                 qPrintable(drillShown));
        // Cut to the forty characters a report's name may have, the last "…".
        QCOMPARE(pages.page(1)[1], QStringLiteral("WILHELMINA MAXIMILIANA MONTGOMERY-WORTH\u2026"));
        QCOMPARE(pages.page(1)[0], QStringLiteral("Page 2 of 2"));
        checkOnThePaper(pages);
    }

    void noPupilsPrintOnePageSayingSo()
    {
        RecordedPages pages(true);
        // An empty list still prints one page, which says that no pupils were chosen.
        paintParentsPages(pages, {}, kPrintedOn);
        QCOMPARE(pages.texts.size(), 1);
        QCOMPARE(pages.page(0), QStringList({"Page 1 of 1", "Pages for parents", "Printed 2026-12-12",
                                             "No pupils were chosen."}));
    }

    // On real paper, read back from a PDF with poppler's pdftotext: the
    // words are where a parent reads them, one pupil to a page.
    void twoPupilsPrintedToAPdfAreTwoPagesReadTopToBottom()
    {
        // Both poppler tools are needed, or the case is skipped, or fails when run under CI.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("pdftotext and pdftoppm (poppler-utils) are not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("parents.pdf"));
        paintParentsPages(*pdfPage(pdf), {ann(), bo()}, kPrintedOn);

        const QList<QStringList> pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        const QString days = QStringLiteral("2026-09-01 to 2026-12-11, printed 2026-12-12");
        // In the text read back, each pupil's name and the page number fall on one line, and each
        // drill's figures follow on the line after its name.
        QCOMPARE(pages[0], QStringList({"Ann Archer Page 1 of 2", "Class 4B", days, "Count Coins",
                                        "4 rounds Best score 9 of 10 Last score 9 of 10 60% to 85% (rising)",
                                        "Add Money", "1 round Best score 6 of 10 Last score 6 of 10 one round so far"}));
        QCOMPARE(pages[1], QStringList({"Bo Baker Page 2 of 2", "Class 4B", days, "Count Coins",
                                        "4 rounds Best score 9 of 10 Last score 7 of 10 90% to 65% (falling)"}));

        // When TILLWISE_PRINT_KEEP names a folder, page 1 is also saved there as a 110 dpi PNG, to
        // be looked at by eye. Whether that works does not affect the result.
        const QString keep = qEnvironmentVariable("TILLWISE_PRINT_KEEP");
        if (!keep.isEmpty()) {
            run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("110"), QStringLiteral("-png"),
                                             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                             QDir(keep).filePath(QStringLiteral("parents-page"))});
        }
    }
};

QTEST_MAIN(ParentsPagesTest)
#include "tst_parentspages.moc"
