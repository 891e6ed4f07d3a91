// Prints two pupils' pages for parents through the real print system, as the
// board does: the print service's dialog, a print queue, paper. Run through
// tests/support/privatecups.sh like tst_summaryprint, and read back the same
// way, by OCR, since the queue turns text into glyph drawings.

#include "board/parentspage.h"

#include "print/qtprintservice.h"
#include "printqueue.h"
#include "services/printing.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kDpi = 300;
constexpr int kPrintWaitMs = 60000; // a job normally comes out within seconds
const QDate kFrom(2026, 9, 1);
const QDate kTo(2026, 12, 11);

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

// Whether the page has `colour`'s pixels: the chart's first line.
bool hasColour(const QImage &page, const QColor &colour)
{
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            count += std::abs(qRed(line[x]) - colour.red()) <= 30 && std::abs(qGreen(line[x]) - colour.green()) <= 30
                     && std::abs(qBlue(line[x]) - colour.blue()) <= 30;
        }
    }
    return count > 500;
}

ParentsPage pupilWith(const QString &name, const QList<int> &scores)
{
    DrillProgress count{QStringLiteral("Count Coins"), {}};
    for (qsizetype i = 0; i < scores.size(); ++i)
        count.rounds.append({QDateTime(kFrom.addDays(7 * i + 2), QTime(10, 0)), count.drill, scores[i], 10});
    return {name, QStringLiteral("4B"), kFrom, kTo, {count}};
}

} // namespace

class ParentsPrintTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString problem = printSetupProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void twoPupilsComeOutOfTheQueueAsTwoNumberedPages()
    {
        QtPrintService printing;
        PrintDialogAnswer answer;
        std::unique_ptr<PageSurface> page = printing.openPrintDialogFor(QStringLiteral("Pages for parents 4B"));
        QVERIFY2(answer.visit.pressed && answer.visit.problem.isEmpty() && page, qPrintable(answer.visit.problem));
        paintParentsPages(*page, {pupilWith(QStringLiteral("Ann Archer"), {5, 7, 8, 9}),
                                  pupilWith(QStringLiteral("Bo Baker"), {9, 9, 6, 7})},
                          QDate(2026, 12, 12));
        page.reset();

        const QString pdf = waitForPrintedFile(kPrintWaitMs);
        QVERIFY2(!pdf.isEmpty(), qPrintable(QStringLiteral("nothing came out within %1 ms; queue: %2")
                                                .arg(kPrintWaitMs)
                                                .arg(jobsInQueue())));
        QVERIFY2(QFileInfo(pdf).fileName().startsWith(QStringLiteral("Pages_for_parents_4B")),
                 qPrintable(QFileInfo(pdf).fileName()));
        QCOMPARE(pageCount(pdf), 2);

        QTemporaryDir dir;
        const QString keep = qEnvironmentVariable("TILLWISE_PRINT_KEEP");
        const QStringList names = {QStringLiteral("Ann Archer"), QStringLiteral("Bo Baker")};
        for (int p = 1; p <= 2; ++p) {
            const QImage rendered = renderPage(pdf, p, kDpi, dir);
            QVERIFY(!rendered.isNull());
            if (!keep.isEmpty())
                rendered.save(QDir(keep).filePath(QStringLiteral("parents-page%1.png").arg(p)));
            // The name, the page number, the class and the days, within the
            // top inch and a quarter.
            const QStringList top = readTop(rendered, 90, dir);
            const QString read = top.join(QLatin1Char('\n'));
            qInfo("page %d reads:\n%s", p, qPrintable(read));
            QVERIFY2(top.size() >= 3, qPrintable(read));
            QCOMPARE(top[0], QStringLiteral("%1 Page %2 of 2").arg(names[p - 1]).arg(p));
            QCOMPARE(top[1], QStringLiteral("Class 4B"));
            QCOMPARE(top[2], QStringLiteral("2026-09-01 to 2026-12-11, printed 2026-12-12"));
            // The chart came out too, in its first drill's blue.
            QVERIFY(hasColour(rendered, QColor(0x00, 0x72, 0xB2)));
        }
    }
};

QTEST_MAIN(ParentsPrintTest)
#include "tst_parentsprint.moc"
