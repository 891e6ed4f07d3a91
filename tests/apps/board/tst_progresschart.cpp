// A pupil's progress chart as a parent sees it on paper and a teacher on
// the board: each drill a line in a colour of its own, high when the pupil
// got most right, the names written as they are, and a plain sentence when
// there is nothing to draw.

#include "board/progresschart.h"

#include <QApplication>
#include <QChart>
#include <QDateTimeAxis>
#include <QImage>
#include <QValueAxis>
#include <QtTest>

#include <algorithm>

namespace {

const QDate kFrom(2026, 9, 1);
const QDate kTo(2026, 12, 11);
const QSize kPixels(900, 540);

// The colours the drills are drawn in, in the order given: blue, vermillion
// and bluish green, which those who see red and green alike tell apart.
const QList<QColor> kDrillColours = {QColor(0x00, 0x72, 0xB2), QColor(0xD5, 0x5E, 0x00), QColor(0x00, 0x9E, 0x73)};

bool near(QRgb pixel, const QColor &colour)
{
    constexpr int slack = 24; // antialiased edges blend into the white
    return std::abs(qRed(pixel) - colour.red()) <= slack && std::abs(qGreen(pixel) - colour.green()) <= slack
           && std::abs(qBlue(pixel) - colour.blue()) <= slack;
}

// The rows of the pixels of `colour`, top to bottom.
QList<int> rowsOf(const QImage &image, const QColor &colour)
{
    QList<int> rows;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (near(line[x], colour))
                rows.append(y);
        }
    }
    return rows;
}

int median(QList<int> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values[values.size() / 2];
}

// Pure red, the colour a name's markup would paint it in.
int redPixels(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            count += qRed(line[x]) > 200 && qGreen(line[x]) < 60 && qBlue(line[x]) < 60;
    }
    return count;
}

// A drill with a round every two weeks of the term, each `score` of 10.
DrillProgress steadyAt(const QString &drill, int score)
{
    DrillProgress progress{drill, {}};
    for (int day = 3; day < 100; day += 14)
        progress.rounds.append({QDateTime(kFrom.addDays(day), QTime(10, 0)), drill, score, 10});
    return progress;
}

} // namespace

class ProgressChartTest : public QObject
{
    Q_OBJECT

private slots:
    void eachDrillIsALineInItsOwnColourAtItsShareRight()
    {
        const QList<DrillProgress> drills = {steadyAt(QStringLiteral("Count Coins"), 10),
                                             steadyAt(QStringLiteral("Add Money"), 5),
                                             steadyAt(QStringLiteral("Identify Coins"), 1)};
        const QImage image = renderProgressChart(QStringLiteral("Ann Archer"), drills, kFrom, kTo, kPixels);
        QCOMPARE(image.size(), kPixels);
        QList<int> middles;
        for (qsizetype i = 0; i < drills.size(); ++i) {
            const QList<int> rows = rowsOf(image, kDrillColours[i]);
            // Eight markers and the line between them, not just a legend mark.
            QVERIFY2(rows.size() > 400, qPrintable(QStringLiteral("%1: %2 pixels of its colour")
                                                       .arg(drills[i].drill)
                                                       .arg(rows.size())));
            middles.append(median(rows));
        }
        // All right above half right above one in ten.
        QVERIFY2(middles[0] < middles[1] && middles[1] < middles[2],
                 qPrintable(QStringLiteral("rows %1, %2, %3").arg(middles[0]).arg(middles[1]).arg(middles[2])));
    }

    void aDrillNotShownLeavesItsColourOff()
    {
        const QImage image = renderProgressChart(QStringLiteral("Ann Archer"),
                                                 {steadyAt(QStringLiteral("Count Coins"), 7)}, kFrom, kTo, kPixels);
        QVERIFY(rowsOf(image, kDrillColours[0]).size() > 400);
        QCOMPARE(rowsOf(image, kDrillColours[1]).size(), 0);
        QCOMPARE(rowsOf(image, kDrillColours[2]).size(), 0);
    }

    void namesAreWrittenAsTheyAreNotReadAsMarkup()
    {
        const QString red = QStringLiteral("<font color=\"#ff0000\">REDREDRED REDREDRED</font>");
        const QImage image = renderProgressChart(red, {steadyAt(red, 6)}, kFrom, kTo, kPixels);
        QCOMPARE(redPixels(image), 0);
        // The same words in the title's and the legend's black are there.
        QVERIFY(!rowsOf(image, Qt::black).isEmpty());
    }

    void aPictureForPaperIsSharpAtItsSizeInPoints()
    {
        const QImage image = renderProgressChart(QStringLiteral("Ann Archer"),
                                                 {steadyAt(QStringLiteral("Count Coins"), 7)}, kFrom, kTo,
                                                 QSize(1500, 750), 3);
        QCOMPARE(image.size(), QSize(1500, 750));
        QCOMPARE(image.devicePixelRatio(), 3.0);
        QCOMPARE(image.deviceIndependentSize(), QSizeF(500, 250));
        QVERIFY(rowsOf(image, kDrillColours[0]).size() > 1000);
    }

    void theViewSpansTheDaysChosenAndSaysWhenThereIsNothingInThem_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("empty");
        QTest::addRow("the term, with rounds in it") << kFrom << kTo << false;
        QTest::addRow("a week before the first round") << QDate(2026, 8, 1) << QDate(2026, 8, 7) << true;
        QTest::addRow("one day with one round") << kFrom.addDays(3) << kFrom.addDays(3) << false;
        QTest::addRow("one day between rounds") << kFrom.addDays(4) << kFrom.addDays(4) << true;
    }

    void theViewSpansTheDaysChosenAndSaysWhenThereIsNothingInThem()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, empty);
        ProgressChartView view;
        view.resize(kPixels);
        view.setProgress(QStringLiteral("Ann Archer"), {steadyAt(QStringLiteral("Count Coins"), 7)}, from, to);
        QCOMPARE(view.showsEmptyText(), empty);
        QCOMPARE(ProgressChartView::emptyText(), QStringLiteral("No rounds in these days"));

        const QList<QAbstractAxis *> across = view.chart()->axes(Qt::Horizontal);
        QCOMPARE(across.size(), 1);
        const auto *days = qobject_cast<QDateTimeAxis *>(across.first());
        QVERIFY(days);
        QCOMPARE(days->min(), from.startOfDay());
        QCOMPARE(days->max().date(), to);
        QVERIFY(days->max() > to.startOfDay().addSecs(23 * 3600));
        const QList<QAbstractAxis *> up = view.chart()->axes(Qt::Vertical);
        QCOMPARE(up.size(), 1);
        const auto *right = qobject_cast<QValueAxis *>(up.first());
        QVERIFY(right);
        QCOMPARE(right->min(), 0.0);
        QCOMPARE(right->max(), 100.0);

        // What the teacher sees on the board: the line, or no line at all.
        const QImage shown = view.grab().toImage();
        QCOMPARE(rowsOf(shown, kDrillColours[0]).isEmpty(), empty);
    }

    void theViewShowsTheNextPupilInPlaceOfTheLast()
    {
        ProgressChartView view;
        view.resize(kPixels);
        QVERIFY(view.showsEmptyText());
        view.setProgress(QStringLiteral("Ann Archer"), {steadyAt(QStringLiteral("Count Coins"), 7)}, kFrom, kTo);
        QVERIFY(!view.showsEmptyText());
        QCOMPARE(view.chart()->series().size(), 1);
        view.setProgress(QStringLiteral("Bo Baker"),
                         {steadyAt(QStringLiteral("Count Coins"), 4), steadyAt(QStringLiteral("Add Money"), 9)}, kFrom,
                         kTo);
        QCOMPARE(view.chart()->series().size(), 2);
        QCOMPARE(view.chart()->title(), QStringLiteral("Bo Baker"));
        view.setProgress(QStringLiteral("Cy Chen"), {}, kFrom, kTo);
        QVERIFY(view.showsEmptyText());
        QCOMPARE(view.chart()->series().size(), 0);
    }
};

QTEST_MAIN(ProgressChartTest)
#include "tst_progresschart.moc"
