// The printed class summary as a teacher reads it: every pupil's line of
// every drill, in columns under headings, over as many pages as it takes,
// each page saying which class, when, and which page of how many; names too
// long for their column are cut, and the figures stay on the paper. Read
// back from real PDF pages with poppler's pdftotext.

#include "board/classsummary.h"

#include "print/qtprintservice.h"
#include "services/printing.h"
#include "pdftext.h"
#include "skipping.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Fixed so that the "Printed" line on each page can be compared word for word, whatever day the
// test runs.
const QDate kPrintedOn(2026, 5, 14);
// Printed after the date as ", class CLASS4B"; the empty-class test passes an empty class, and
// then the line ends at the date.
const QString kClass = QStringLiteral("CLASS4B");

// The names the board gives the drills it knows; the longest is the one a
// column must hold.
const QStringList kDrills = {
    QStringLiteral("Identify Coins (heads up)"),
    QStringLiteral("Identify Coins (tails up)"),
    QStringLiteral("Identify Coins (all)"),
    QStringLiteral("Count Coins"),
    QStringLiteral("Count All Coins (less than a dollar)"),
    QStringLiteral("Count All Coins (any amount)"),
    QStringLiteral("Greater/Less/Equal"),
    QStringLiteral("Add Money (less than a dollar)"),
    QStringLiteral("Add Money (more than a dollar)"),
    QStringLiteral("Subtract Money (less than a dollar)"),
    QStringLiteral("Subtract Money (more than a dollar)"),
};
// One of kDrills; the wide-line test expects it printed whole, so the drill column must hold it
// uncut.
const QString kLongestDrill = QStringLiteral("Count All Coins (less than a dollar)");
// Forty characters, most of them wide ones.
const QString kLongName = QStringLiteral("WILHELMINA MAXIMILIANA MONTGOMERY-WORTHY");
// What a newer build's drill arrives as: its practice phrase, here a long one.
const QString kUnknownDrill =
    QStringLiteral("making change from a twenty dollar bill with the fewest coins and bills you can find");

// One trend a line can carry: the two shares are copied into the row for the painter, and text is
// what the painter is expected to print from them.
struct Trend
{
    // Share right in the earlier rounds, from 0 to 1; 0.4 prints as 40%.
    double earlier;
    double later;
    QString text; // as the page says it, of four rounds or more
};

// Fewer than four rounds have no trend to speak of: the page says so.
QString trendOf(int rounds, const Trend &trend)
{
    // Mirrors the painter's wording so lineOf can build the expected line: 1 round gives "one
    // round so far", 2 or 3 give "2 rounds so far" or "3 rounds so far", and only 4 or more print
    // the trend's own text.
    if (rounds == 1)
        return QStringLiteral("one round so far");
    if (rounds < 4)
        return QStringLiteral("%1 rounds so far").arg(rounds);
    return trend.text;
}

// bigClass and the tests pick from these by index, so every third line of a big class repeats a
// trend.
const QList<Trend> kTrends = {
    {0.4, 0.9, QStringLiteral("40% to 90% (rising)")},
    {0.75, 0.5, QStringLiteral("75% to 50% (falling)")},
    {1.0, 1.0, QStringLiteral("100% to 100% (steady)")},
};

// Pairs the row handed to the painter with the text that row should read as once pdftotext joins
// its words with single spaces.
struct Line
{
    ReportStore::PupilDrill row;
    QString printed; // the cells in order, one space apart
};

// Builds both halves from the same arguments so they cannot drift apart. For "Bo", "Count Coins",
// 4 rounds, 0 perfect, best 7, last 7 of 10 and the falling trend, printed reads "Bo Count Coins 4
// 0 7 7 of 10 75% to 50% (falling)".
Line lineOf(const QString &name, const QString &drill, int rounds, int perfect, int best, int last, int outOf,
            const Trend &trend)
{
    ReportStore::PupilDrill row;
    row.name = name;
    row.drill = drill;
    row.rounds = rounds;
    row.perfectRounds = perfect;
    row.bestScore = best;
    row.lastScore = last;
    row.lastOutOf = outOf;
    row.earlierShare = trend.earlier;
    row.laterShare = trend.later;
    // The cells are joined by single spaces to match how the PDF text is read back, not how far
    // apart the columns sit on paper.
    const QString printed = QStringLiteral("%1 %2 %3 %4 %5 %6 of %7 %8")
                                .arg(name, drill)
                                .arg(rounds)
                                .arg(perfect)
                                .arg(best)
                                .arg(last)
                                .arg(outOf)
                                .arg(trendOf(rounds, trend));
    return {row, printed};
}

// 570 pupils with 11 drills each, less one: 6,269 lines.
QList<Line> bigClass()
{
    QList<Line> lines;
    // 570 × 11 − 1 = 6,269 rows, so the class does not end on a whole pupil.
    for (int i = 0; i < 570 * 11 - 1; ++i) {
        // Rounds run 1 to 97 and wrap, so the class mixes lines under four rounds, which print "so
        // far", with lines that print a trend. Row 100: rounds 4, perfect 1, best 1, last 0,
        // "Pupil 010", drill kDrills[1], trend kTrends[1].
        const int rounds = 1 + i % 97;
        // i / 11 + 1, padded to three digits, keeps each pupil's eleven drills under one name,
        // from "Pupil 001" to "Pupil 570".
        lines.append(lineOf(QStringLiteral("Pupil %1").arg(i / 11 + 1, 3, 10, QLatin1Char('0')), kDrills[i % 11],
                            rounds, rounds / 3, i % 11, i % 10, 10, kTrends[i % 3]));
    }
    return lines;
}

// Drops the expected text; the painter only ever sees the rows.
QList<ReportStore::PupilDrill> rowsOf(const QList<Line> &lines)
{
    QList<ReportStore::PupilDrill> rows;
    for (const Line &line : lines)
        rows.append(line.row);
    return rows;
}

// The paper geometry that the words read back are checked against, in points, the unit pdftotext
// -bbox reports.
struct PdfPage
{
    QSizeF paper;    // in points
    QRectF printable; // the printer's printable area on the paper
};

// Paints the summary into a letter-size PDF as the board's printer would.
PdfPage printToPdf(const QString &pdf, const QList<ReportStore::PupilDrill> &rows)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    // Read before the printer is moved into printerPage below; after std::move the unique_ptr is
    // empty and can no longer be asked for its layout.
    const PdfPage page{printer->pageLayout().fullRect(QPageLayout::Point).size(),
                       printer->pageLayout().paintRect(QPageLayout::Point)};
    // The board's own painting entry point, here with the fixed date and class so every page's top
    // lines are known in advance.
    paintClassSummary(*printerPage(std::move(printer)), rows, kPrintedOn, kClass);
    return page;
}

// Returns an empty array when the tool does not finish within two minutes, crashes or exits
// non-zero, so callers see no pages or no words instead of a partial read.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return tool.readAllStandardOutput();
}

int pdfPageCount(const QString &pdf)
{
    // pdfinfo prints a "Pages:" line; MultilineOption lets ^ match at the start of that line, not
    // only at the start of the output.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf})));
    // -1 when pdfinfo failed or printed no count, which never equals a real page count.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

struct Word
{
    QString text;
    QRectF box; // in points from the paper's top left
};

// The words on one page with where they are, as pdftotext -bbox finds them.
QList<Word> wordsOn(const QString &pdf, int page)
{
    // -f and -l both set to page read exactly one page; "-" sends the bounding-box output to
    // standard output for run to collect.
    const QString html = QString::fromUtf8(run(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")}));
    // Each word element carries its box as four decimal coordinates in points, then its text.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                                        "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    for (const QRegularExpressionMatch &m : word.globalMatch(html)) {
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        // Undoes the output's escapes so a word can be compared with the plain text the painter
        // drew.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.append({text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

// The words on the same line as `first` (the first word reading `first`),
// left to right.
QList<Word> lineStartingWith(const QList<Word> &words, const QString &first)
{
    // Only the first word equal to `first` fixes the line; a later word with the same text is
    // ignored.
    const auto start = std::find_if(words.begin(), words.end(), [&](const Word &w) { return w.text == first; });
    // An empty result makes the caller's textOf empty and its findWord calls return null, which
    // the checks after them catch.
    if (start == words.end())
        return {};
    QList<Word> line;
    for (const Word &w : words) {
        // Words on one printed line share a baseline, so their bottoms fall within a point of each
        // other; the next line sits a full line height lower.
        if (std::abs(w.box.bottom() - start->box.bottom()) < 1.0)
            line.append(w);
    }
    // Sorting by left edge puts the words in column order, whatever order pdftotext listed them
    // in.
    std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
    return line;
}

// Joins with single spaces, matching Line::printed; the gaps between columns are lost.
QString textOf(const QList<Word> &line)
{
    QStringList texts;
    for (const Word &w : line)
        texts.append(w.text);
    return texts.join(QLatin1Char(' '));
}

// The pointer points into `line`, so it is valid only while that list lives; null when no word
// matches, and the first match when several do.
const Word *findWord(const QList<Word> &line, const QString &text)
{
    const auto at = std::find_if(line.begin(), line.end(), [&](const Word &w) { return w.text == text; });
    return at == line.end() ? nullptr : &*at;
}

// A page that keeps the text drawn on it, page by page, and measures text
// as if every character were half as wide as the text is tall.
class RecordedPages : public PageSurface
{
public:
    // With canStartPages false, newPage refuses, as a printer that cannot feed another sheet
    // would.
    explicit RecordedPages(bool canStartPages)
        : m_canStartPages(canStartPages)
    {
    }
    void drawPicture(QPointF, const QImage &) override {}
    void setTextStyle(const QString &, int pointSize, const QColor &) override { m_size = pointSize; }
    // Every call adds one entry, so each string the painter draws stays a separate item on the
    // page it was drawn on.
    void drawText(QPointF, const QString &text) override { pages.last().append(text); }
    // A fixed size, so how many lines fit does not depend on any printer.
    QSizeF pageSize() const override { return {592, 772}; }
    bool newPage() override
    {
        if (!m_canStartPages)
            return false;
        // Starts an empty list for the next page; drawText writes into the last one.
        pages.append(QStringList());
        return true;
    }
    // At 12 points, "Ann" measures 3 × 6 = 18 points.
    double textWidth(const QString &text) const override { return text.size() * m_size / 2.0; }
    QString elided(const QString &text, double widthPt) const override
    {
        if (textWidth(text) <= widthPt)
            return text;
        // One character fewer than fit, leaving room for the ellipsis. At 12 points and 100 wide:
        // int(100 / 6) − 1 = 15 characters, plus the ellipsis, 16 × 6 = 96 points.
        const qsizetype fits = qsizetype(widthPt / (m_size / 2.0)) - 1;
        // A width under two characters leaves nothing to keep, and the cell is drawn empty.
        return fits > 0 ? text.left(fits) + QChar(0x2026) : QString();
    }

    // Starts with one page already, because the painter draws its first page without calling
    // newPage; the empty-class and cannot-start tests both end with exactly this one page.
    QList<QStringList> pages{QStringList()};

private:
    bool m_canStartPages;
    // 12 until setTextStyle is called, so measuring before any style still gives widths.
    int m_size = 12;
};

bool hasTool(const char *name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

} // namespace

class ClassSummaryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Checked once, since every test that prints to PDF reads the result through these two
        // tools.
        if (!hasTool("pdftotext") || !hasTool("pdfinfo"))
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("pdftotext and pdfinfo (poppler-utils) are not installed");
    }

    void everyLineOfABigClassIsPrintedOverAsManyPagesAsItTakes()
    {
        QList<Line> lines = bigClass();
        // The widest of names with the longest drill, in the middle of a page.
        const Line wide = lineOf(kLongName, kLongestDrill, 12, 3, 10, 9, 10, kTrends[0]);
        // Index 30 is below the smallest full page of 40 lines allowed below, so the wide line
        // lands on page 1, where wordsOn looks for it.
        lines.insert(30, wide);
        QCOMPARE(lines.size(), 6270);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("summary.pdf"));
        const PdfPage paper = printToPdf(pdf, rowsOf(lines));

        // The PDF read back a page at a time, each page as its lines of text.
        const QList<QStringList> pages = pdfPages(pdf);
        QVERIFY(!pages.isEmpty());
        const int pageCount = int(pages.size());
        // pdfinfo and pdftotext must agree, and the footer's "of N" is checked against the same
        // count.
        QCOMPARE(pdfPageCount(pdf), pageCount);
        // Anchored at both ends, so the headings line must hold these words and nothing else.
        static const QRegularExpression headings(QStringLiteral("^Pupil Drill Rounds Perfect Best Last Trend$"));
        QStringList printedLines;
        QList<int> linesPerPage;
        for (int p = 0; p < pageCount; ++p) {
            const QStringList &page = pages[p];
            const QString where = QStringLiteral("page %1: ").arg(p + 1);
            QVERIFY2(page.size() >= 3, qPrintable(where + page.join(QLatin1Char('\n'))));
            // Title and page number come back as one line because they share a baseline at the top
            // of the page.
            QCOMPARE(page[0], QStringLiteral("Class summary Page %1 of %2").arg(p + 1).arg(pageCount));
            QCOMPARE(page[1], QStringLiteral("Printed 2026-05-14, class CLASS4B"));
            QVERIFY2(headings.match(page[2]).hasMatch(), qPrintable(where + page[2]));
            // Everything after the three top lines counts as pupil lines; the exact count compared
            // below leaves room for no other line.
            printedLines += page.mid(3);
            linesPerPage.append(int(page.size()) - 3);
        }

        // Every line once, in the order given, the wide one cut to its column.
        QCOMPARE(printedLines.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The wide line's name is cut, so it cannot equal lines[30].printed; only its start
            // and its uncut tail are checked.
            if (i == 30) {
                QVERIFY2(printedLines[i].contains(QChar(0x2026)) && printedLines[i].startsWith(QStringLiteral("WILHELMINA")),
                         qPrintable(printedLines[i]));
                QVERIFY2(printedLines[i].endsWith(QStringLiteral(" Count All Coins (less than a dollar) 12 3 10 9 of 10 "
                                                                 "40% to 90% (rising)")),
                         qPrintable(printedLines[i]));
                continue;
            }
            QCOMPARE(printedLines[i], lines[i].printed);
        }
        // Full pages but the last; a letter page holds 40 to 59 lines at a
        // size a teacher reads without glasses.
        const int full = linesPerPage.first();
        QVERIFY2(full >= 40 && full <= 59, qPrintable(QString::number(full)));
        // Every page but the last is full, so the count is the ceiling of lines over full. At 50 a
        // page: (6270 + 49) / 50 = 126 pages, the last holding 20.
        QCOMPARE(pageCount, int((lines.size() + full - 1) / full));
        for (int p = 0; p + 1 < pageCount; ++p)
            QCOMPARE(linesPerPage[p], full);

        // The wide line's figures are on the paper, in their columns, on
        // the first page as on the last.
        const QList<Word> first = wordsOn(pdf, 1);
        // Found by the first word of the name, since the cut name's later words no longer match.
        const QList<Word> wideLine = lineStartingWith(first, QStringLiteral("WILHELMINA"));
        QVERIFY2(textOf(wideLine).endsWith(QStringLiteral("12 3 10 9 of 10 40% to 90% (rising)")), qPrintable(textOf(wideLine)));
        for (const Word &w : wideLine)
            QVERIFY2(w.box.right() <= paper.printable.right(), qPrintable(w.text));
        const QList<Word> headingLine = lineStartingWith(first, QStringLiteral("Pupil"));
        const Word *trendHeading = findWord(headingLine, QStringLiteral("Trend"));
        const Word *trend = findWord(wideLine, QStringLiteral("40%"));
        QVERIFY(trendHeading && trend);
        // The trend column is left-aligned: the line's first trend word starts where its heading
        // does, within half a point.
        QCOMPARE_LE(std::abs(trend->box.left() - trendHeading->box.left()), 0.5);
        const QList<Word> last = wordsOn(pdf, pageCount);
        // "Page 1 of 129" and "Page 129 of 129" end at the same place.
        const QList<Word> firstNumber = lineStartingWith(first, QStringLiteral("Page"));
        const QList<Word> lastNumber = lineStartingWith(last, QStringLiteral("Page"));
        QCOMPARE(textOf(firstNumber), QStringLiteral("Page 1 of %1").arg(pageCount));
        QCOMPARE(textOf(lastNumber), QStringLiteral("Page %1 of %1").arg(pageCount));
        // The page number is right-aligned: a three-digit page ends where a one-digit one does.
        QCOMPARE_LE(std::abs(firstNumber.last().box.right() - lastNumber.last().box.right()), 0.5);
        const QList<Word> lastHeadings = lineStartingWith(last, QStringLiteral("Pupil"));
        const Word *lastTrendHeading = findWord(lastHeadings, QStringLiteral("Trend"));
        QVERIFY(lastTrendHeading);
        // Headings sit in the same place on the last page as on the first, so the columns do not
        // move from page to page.
        QCOMPARE_LE(std::abs(lastTrendHeading->box.left() - trendHeading->box.left()), 0.5);
    }

    void longNamesAreCutToTheirColumnAndTheFiguresStayOnThePaper_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("drill");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QString>("figures"); // as the line ends
        QTest::addColumn<bool>("nameCut");
        QTest::addColumn<bool>("drillCut");
        // The longest known drill fits its column, so only the name is cut.
        QTest::addRow("a forty-character name with the longest drill's name")
            << kLongName << kLongestDrill << 12 << QStringLiteral("12 3 10 9 of 10 100% to 100% (steady)") << true
            << false;
        // An unknown drill arrives as its long practice phrase and must be cut, while the short
        // name is left alone.
        QTest::addRow("a short name with a long drill a newer build sent")
            << QStringLiteral("Ann") << kUnknownDrill << 12 << QStringLiteral("12 3 10 9 of 10 100% to 100% (steady)")
            << false << true;
        // A four-digit rounds figure must still fit its column and end under its heading.
        QTest::addRow("both long, with thousands of rounds")
            << kLongName << kUnknownDrill << 4321 << QStringLiteral("4321 3 10 9 of 10 100% to 100% (steady)") << true
            << true;
    }

    void longNamesAreCutToTheirColumnAndTheFiguresStayOnThePaper()
    {
        QFETCH(QString, name);
        QFETCH(QString, drill);
        QFETCH(int, rounds);
        QFETCH(QString, figures);
        QFETCH(bool, nameCut);
        QFETCH(bool, drillCut);
        // "Bo" is a short line to compare column positions against; its 4 rounds print the falling
        // trend.
        const QList<Line> lines = {
            lineOf(QStringLiteral("Bo"), QStringLiteral("Count Coins"), 4, 0, 7, 7, 10, kTrends[1]),
            lineOf(name, drill, rounds, 3, 10, 9, 10, kTrends[2]),
        };
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("summary.pdf"));
        const PdfPage paper = printToPdf(pdf, rowsOf(lines));
        QCOMPARE(pdfPageCount(pdf), 1);

        const QList<Word> words = wordsOn(pdf, 1);
        // The first word of the name finds the line: "Ann" for Ann, "WILHELMINA" for the long
        // name.
        const QList<Word> line = lineStartingWith(words, name.section(QLatin1Char(' '), 0, 0));
        const QString text = textOf(line);
        QVERIFY2(text.endsWith(QLatin1Char(' ') + figures), qPrintable(text));
        for (const Word &w : line) {
            QVERIFY2(w.box.left() >= paper.printable.left() && w.box.right() <= paper.printable.right(),
                     qPrintable(QStringLiteral("%1 at %2 to %3 pt").arg(w.text).arg(w.box.left()).arg(w.box.right())));
        }
        // Takes off the space and the figures, leaving the name and drill cells as read back.
        const QString names = text.chopped(figures.size() + 1);
        QCOMPARE(names == name + QLatin1Char(' ') + drill, !nameCut && !drillCut);
        // Each cut cell ends in one ellipsis, so the count tells how many cells were cut.
        QCOMPARE(names.count(QChar(0x2026)), int(nameCut) + int(drillCut));
        if (!nameCut)
            QVERIFY2(names.startsWith(name + QLatin1Char(' ')), qPrintable(names));
        if (!drillCut)
            QVERIFY2(names.endsWith(QLatin1Char(' ') + drill), qPrintable(names));
        else
            QVERIFY2(names.endsWith(QChar(0x2026)), qPrintable(names));

        // In columns: the figures line up with the short line's and with
        // their headings, the counts on the right, the trend on the left.
        const QList<Word> headingLine = lineStartingWith(words, QStringLiteral("Pupil"));
        const QList<Word> shortLine = lineStartingWith(words, QStringLiteral("Bo"));
        const Word *roundsHeading = findWord(headingLine, QStringLiteral("Rounds"));
        const Word *trendHeading = findWord(headingLine, QStringLiteral("Trend"));
        const Word *drillHeading = findWord(headingLine, QStringLiteral("Drill"));
        // The first word equal to the rounds figure; in these lines that is the rounds cell, since
        // no cell before it is a bare number.
        const Word *longRounds = findWord(line, QString::number(rounds));
        const Word *shortRounds = findWord(shortLine, QStringLiteral("4"));
        const Word *longTrend = findWord(line, QStringLiteral("100%"));
        const Word *shortTrend = findWord(shortLine, QStringLiteral("75%"));
        const Word *shortDrill = findWord(shortLine, QStringLiteral("Count"));
        QVERIFY(roundsHeading && trendHeading && drillHeading && longRounds && shortRounds && longTrend && shortTrend
                && shortDrill);
        // Counts are right-aligned: rounds end where their heading ends, whether 4 or 4321.
        QCOMPARE_LE(std::abs(longRounds->box.right() - roundsHeading->box.right()), 0.5);
        QCOMPARE_LE(std::abs(shortRounds->box.right() - roundsHeading->box.right()), 0.5);
        QCOMPARE_LE(std::abs(longTrend->box.left() - trendHeading->box.left()), 0.5);
        QCOMPARE_LE(std::abs(shortTrend->box.left() - trendHeading->box.left()), 0.5);
        // The drill column starts under the Drill heading on the short line, so the column does
        // not shift with the name.
        QCOMPARE_LE(std::abs(shortDrill->box.left() - drillHeading->box.left()), 0.5);
    }

    void aSurfaceThatCannotStartAnotherPageSaysHowManyLinesAreMissing()
    {
        // 200 lines are more than one page holds, so the painter must try for a second page.
        const QList<Line> lines = bigClass().mid(0, 200);
        RecordedPages page(false);
        paintClassSummary(page, rowsOf(lines), kPrintedOn, kClass);
        QCOMPARE(page.pages.size(), 1);
        const QStringList &texts = page.pages.first();
        // Each line drawn starts with its pupil's name; the heading is "Pupil".
        const qsizetype shown = std::count_if(texts.begin(), texts.end(),
                                              [](const QString &t) { return t.startsWith(QStringLiteral("Pupil ")); });
        // Some lines but not all: zero would mean nothing fitted, 200 that no page break was
        // needed.
        QVERIFY2(shown > 0 && shown < 200, qPrintable(QString::number(shown)));
        // The count the painter works out before painting. With 50 lines shown: (200 + 49) / 50 =
        // 4, so the footer reads "Page 1 of 4" and 150 lines are missing.
        const int pages = int((200 + shown - 1) / shown);
        QVERIFY(texts.contains(QStringLiteral("Page 1 of %1").arg(pages)));
        // The last two strings drawn are the notice, after every line that fitted.
        QCOMPARE(texts.mid(texts.size() - 2),
                 QStringList({QStringLiteral("The printer would not start page 2, so the last %1 lines are missing.")
                                  .arg(200 - shown),
                              QStringLiteral("Print the summary again, or choose another printer.")}));
    }

    void anEmptyClassPrintsOnePageSayingThereIsNothingYet()
    {
        RecordedPages page(true);
        paintClassSummary(page, {}, kPrintedOn, QString());
        QCOMPARE(page.pages.size(), 1);
        // The exact list shows each heading drawn as its own string, no class after the date, and
        // a single notice where lines would be.
        QCOMPARE(page.pages.first(),
                 QStringList({QStringLiteral("Class summary"), QStringLiteral("Page 1 of 1"),
                              QStringLiteral("Printed 2026-05-14"), QStringLiteral("Pupil"), QStringLiteral("Drill"),
                              QStringLiteral("Rounds"), QStringLiteral("Perfect"), QStringLiteral("Best"),
                              QStringLiteral("Last"), QStringLiteral("Trend"), QStringLiteral("No reports yet.")}));
    }

    void hiddenCharactersInANameAreShownAsMarks()
    {
        RecordedPages page(true);
        // A right-to-left override and a newline inside a name each become "?", so neither
        // reorders nor splits the printed line.
        const Line line = lineOf(QStringLiteral("Ann\u202Eevil\nx"), QStringLiteral("Count Coins"), 1, 0, 7, 7, 10,
                                 kTrends[1]);
        // A zero-width space hidden in the class id is marked the same way in the Printed line.
        paintClassSummary(page, {line.row}, kPrintedOn, QStringLiteral("CLASS\u200B4B"));
        QVERIFY2(page.pages.first().contains(QStringLiteral("Ann?evil?x")), qPrintable(page.pages.first().join(QLatin1Char('|'))));
        QVERIFY(page.pages.first().contains(QStringLiteral("Printed 2026-05-14, class CLASS?4B")));
    }

    void aPageOverAnImageMeasuresInPointsAndHasNoSecondPage()
    {
        // Twice as many pixels as points, as on a fine screen.
        QImage image(1224, 1584, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // One point becomes two pixels, so the 1224 × 1584 image is a 612 × 792 point page.
        painter.scale(2, 2);
        PainterPageSurface page(painter);
        // The size is in points, the painter's coordinates after scaling, not in image pixels.
        QCOMPARE(page.pageSize(), QSizeF(612, 792));
        page.setTextStyle(QStringLiteral("Arial"), 10, Qt::black);
        const double oneName = page.textWidth(QStringLiteral("Ann"));
        // A loose range, since the exact width depends on the fonts installed.
        QVERIFY(oneName > 5 && oneName < 30);
        QCOMPARE_GT(page.textWidth(QStringLiteral("Ann Ann")), 2 * oneName);
        QCOMPARE(page.elided(QStringLiteral("Ann"), 100), QStringLiteral("Ann"));
        const QString cut = page.elided(kLongName, 100);
        // The cut text is the start of the name followed by an ellipsis, and it must fit the width
        // it was cut to.
        QVERIFY2(cut.endsWith(QChar(0x2026)) && kLongName.startsWith(cut.chopped(1)), qPrintable(cut));
        QCOMPARE_LE(page.textWidth(cut), 100.0);
        // An image has only one page, so a second is refused.
        QVERIFY(!page.newPage());
    }
};

QTEST_MAIN(ClassSummaryTest)
#include "tst_classsummary.moc"
