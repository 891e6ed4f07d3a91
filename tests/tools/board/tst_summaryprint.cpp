// Prints the class summary through the real print system, as the board
// does: the print service's dialog, a print queue, paper. Run through
// tests/results/privatecups.sh, which gives the process a private CUPS
// server whose default queue "PDF" writes each job as a PDF file into
// TILLWISE_PRINT_OUT, named after the job.
//
// That queue sends the pages through Ghostscript, which turns text into
// glyph drawings that pdftotext cannot read back; so each page is rendered
// to a picture and read by OCR, the way a person reads it.

#include "classsummary.h"

#include "platform/printing.h"
#include "platform/qtprintservice.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

constexpr int kDpi = 300; // 10-point text is about 40 pixels tall: plenty for OCR
constexpr int kPrintWaitMs = 60000; // a job normally comes out within seconds
constexpr int kDialogWaitMs = 30000;

QString printOut()
{
    return qEnvironmentVariable("TILLWISE_PRINT_OUT");
}

struct ToolRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
};

ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess tool;
    tool.start(program, arguments);
    ToolRun run;
    run.finished = tool.waitForFinished(timeoutMs);
    if (!run.finished) {
        tool.kill();
        tool.waitForFinished(5000);
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = tool.readAllStandardOutput();
    return run;
}

QStringList printedFiles()
{
    return QDir(printOut()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QString jobsInQueue()
{
    const ToolRun run = runTool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, 10000);
    return run.finished && run.exitCode == 0 ? QString::fromUtf8(run.out).trimmed() : QStringLiteral("(lpstat failed)");
}

// Waits, within a bound, until a file has come out and the queue has
// finished with it (the backend writes the file while it runs).
QString waitForJob()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kPrintWaitMs) {
        const QStringList now = printedFiles();
        if (!now.isEmpty() && jobsInQueue().isEmpty())
            return QDir(printOut()).filePath(now.first());
        QTest::qWait(200);
    }
    return {};
}

int pageCount(const QString &pdf)
{
    const ToolRun run = runTool(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(run.out));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// One page as the print system made it, at kDpi.
QImage renderPage(const QString &pdf, int page, const QTemporaryDir &dir)
{
    const QString prefix = dir.filePath(QStringLiteral("page%1").arg(page));
    const ToolRun run = runTool(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                 QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                 QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    if (!run.finished || run.exitCode != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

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

// Presses Print in the print dialog once it shows (it runs its own event
// loop, so this acts from a timer), if it offers the private queue; cancels
// it otherwise, so nothing waits for good.
class PrintDialogAnswer
{
public:
    PrintDialogAnswer()
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { look(); });
        m_elapsed.start();
        m_poll.start(50);
    }

    bool pressed = false;
    QString problem;

private:
    void look()
    {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (m_elapsed.elapsed() > kDialogWaitMs) {
                problem = QStringLiteral("no print dialog within %1 ms").arg(kDialogWaitMs);
                m_poll.stop();
            }
            return;
        }
        m_poll.stop();
        const QPrinter *printer = dialog->printer();
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *print = buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (print == nullptr || printer->printerName() != QLatin1String("PDF")
            || printer->outputFormat() != QPrinter::NativeFormat) {
            problem = QStringLiteral("the dialog offered \"%1\", not the private queue").arg(printer->printerName());
            dialog->reject();
            return;
        }
        pressed = true;
        print->click();
    }

    QTimer m_poll;
    QElapsedTimer m_elapsed;
};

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
        // privatecups.sh checks for these and skips (or fails under CI)
        // before the test starts; here they must be present.
        QVERIFY2(!printOut().isEmpty(), "run through privatecups.sh");
        for (const char *tool : {"pdftoppm", "pdfinfo", "tesseract", "lpstat"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    }

    // 120 lines: three pages on letter or A4 paper, which hold 40 to 59
    // lines a page.
    void aThreePageSummaryComesOutOfTheQueueNumberedAndNamed()
    {
        QtPrintService printing;
        PrintDialogAnswer answer;
        std::unique_ptr<PageSurface> page = printing.openPrintDialogFor(QStringLiteral("Class summary CLASS4B"));
        QVERIFY2(answer.pressed && answer.problem.isEmpty() && page, qPrintable(answer.problem));
        paintClassSummary(*page, rowsOfPupils(120), QDate(2026, 5, 14), QStringLiteral("CLASS4B"));
        page.reset();

        const QString pdf = waitForJob();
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
            const QImage rendered = renderPage(pdf, p, dir);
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
                QStringLiteral("^Pupil (\\d{3}) Count Coins 4 1 10 .* 50% to 80% \\(up\\)$"));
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
