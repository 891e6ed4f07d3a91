// Prints the class summary through the real print system, as the board
// does: the print service's dialog, a print queue, paper. Run through
// tests/support/privatecups.sh, which gives the process a private CUPS
// server whose default queue "PDF" writes each job as a PDF file into
// TILLWISE_PRINT_OUT, named after the job.
//
// That queue sends the pages through Ghostscript, which turns text into
// glyph drawings that pdftotext cannot read back; so each page is rendered
// to a picture and read by OCR, the way a person reads it.

#include "board/classsummary.h"

#include "print/qtprintservice.h"
#include "printqueue.h"
#include "services/printing.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kDpi = 300; // 10-point text is about 40 pixels tall: plenty for OCR
constexpr int kPrintWaitMs = 60000; // a job normally comes out within seconds

// The lines of text OCR reads in the top `heightPt` points of a page, each
// with its spaces evened out.
QStringList readTop(const QImage &page, double heightPt, const QTemporaryDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("top.png"));
    page.copy(0, 0, page.width(), int(heightPt * kDpi / 72)).save(file);
    const ToolRun run = runTool(QStringLiteral("tesseract"), {file, QStringLiteral("stdout"), QStringLiteral("-l"),
                                                               QStringLiteral("eng"), QStringLiteral("--psm"),
                                                               QStringLiteral("6")});
    QStringList lines;
    for (const QString &line : QString::fromUtf8(run.out).split(QLatin1Char('\n'))) {
        if (!line.simplified().isEmpty())
            lines.append(line.simplified());
    }
    return lines;
}

QList<ReportStore::PupilDrill> rowsOfPupils(int count)
{
    QList<ReportStore::PupilDrill> rows;
    for (int i = 1; i <= count; ++i) {
        ReportStore::PupilDrill row;
        row.name = QStringLiteral("Pupil %1").arg(i, 3, 10, QLatin1Char('0'));
        row.drill = QStringLiteral("Count Coins");
        row.rounds = 4;
        row.perfectRounds = 1;
        row.bestScore = 10;
        row.lastScore = 8;
        row.lastOutOf = 10;
        row.earlierShare = 0.5;
        row.laterShare = 0.8;
        rows.append(row);
    }
    return rows;
}

} // namespace

class SummaryPrintTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString problem = printSetupProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // 120 lines: three pages on letter or A4 paper, which hold 40 to 59
    // lines a page.
    void aThreePageSummaryComesOutOfTheQueueNumberedAndNamed()
    {
        QtPrintService printing;
        PrintDialogAnswer answer;
        std::unique_ptr<PageSurface> page = printing.openPrintDialogFor(QStringLiteral("Class summary CLASS4B"));
        QVERIFY2(answer.visit.pressed && answer.visit.problem.isEmpty() && page, qPrintable(answer.visit.problem));
        paintClassSummary(*page, rowsOfPupils(120), QDate(2026, 5, 14), QStringLiteral("CLASS4B"));
        page.reset();

        const QString pdf = waitForPrintedFile(kPrintWaitMs);
        QVERIFY2(!pdf.isEmpty(), qPrintable(QStringLiteral("nothing came out within %1 ms; queue: %2")
                                                .arg(kPrintWaitMs)
                                                .arg(jobsInQueue())));
        // The queue names its file after the job, spaces made underscores.
        QVERIFY2(QFileInfo(pdf).fileName().startsWith(QStringLiteral("Class_summary_CLASS4B")),
                 qPrintable(QFileInfo(pdf).fileName()));
        QCOMPARE(pageCount(pdf), 3);

        QTemporaryDir dir;
        const QString keep = qEnvironmentVariable("TILLWISE_PRINT_KEEP");
        QList<int> firstPupils;
        for (int p = 1; p <= 3; ++p) {
            const QImage rendered = renderPage(pdf, p, kDpi, dir);
            QVERIFY(!rendered.isNull());
            if (!keep.isEmpty())
                rendered.save(QDir(keep).filePath(QStringLiteral("summary-page%1.png").arg(p)));
            // The title, the page number, the date and class, the headings
            // and the page's first line, within the top two inches.
            const QStringList top = readTop(rendered, 144, dir);
            const QString read = top.join(QLatin1Char('\n'));
            qInfo("page %d reads:\n%s", p, qPrintable(read));
            QVERIFY2(top.size() >= 4, qPrintable(read));
            QCOMPARE(top[0], QStringLiteral("Class summary Page %1 of 3").arg(p));
            QCOMPARE(top[1], QStringLiteral("Printed 2026-05-14, class CLASS4B"));
            QCOMPARE(top[2], QStringLiteral("Pupil Drill Rounds Perfect Best Last Trend"));
            // OCR runs "8 of 10" together, so the line is read around it.
            static const QRegularExpression firstLine(
                QStringLiteral("^Pupil (\\d{3}) Count Coins 4 1 10 .* 50% to 80% \\(rising\\)$"));
            const QRegularExpressionMatch first = firstLine.match(top[3]);
            QVERIFY2(first.hasMatch(), qPrintable(top[3]));
            firstPupils.append(first.captured(1).toInt());
        }
        // Each page goes on where the one before stopped, the first two
        // pages holding as many lines each.
        QCOMPARE(firstPupils[0], 1);
        QCOMPARE(firstPupils[2] - firstPupils[1], firstPupils[1] - firstPupils[0]);
    }
};

QTEST_MAIN(SummaryPrintTest)
#include "tst_summaryprint.moc"
