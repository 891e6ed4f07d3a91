#pragma once

// For the tests that print through a real print queue. They run through
// tests/support/privatecups.sh, which gives the process a private CUPS server
// whose default queue "PDF" writes each job as a PDF file into
// TILLWISE_PRINT_OUT, named after the job.

#include <QApplication>
#include <QByteArray>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

// How long the print dialog may take to show before the test gives up on it.
inline constexpr int kPrintDialogWaitMs = 30000;

// The folder the private queue writes its PDF files into.
inline QString printOut()
{
    return qEnvironmentVariable("TILLWISE_PRINT_OUT");
}

// Why this process cannot print through the private queue and read back
// what comes out; empty when it can. privatecups.sh checks for the same
// before the test starts and skips it (or fails under CI), so a test that
// gets here with something missing was started some other way.
inline QString printSetupProblem()
{
    if (printOut().isEmpty())
        return QStringLiteral("run through privatecups.sh");
    for (const char *tool : {"pdftoppm", "pdfinfo", "tesseract", "lpstat"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    }
    return {};
}

struct ToolRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
};

inline ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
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

inline QStringList printedFiles()
{
    return QDir(printOut()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The jobs the private server still holds, as lpstat lists them.
inline QString jobsInQueue()
{
    const ToolRun run = runTool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, 10000);
    return run.finished && run.exitCode == 0 ? QString::fromUtf8(run.out).trimmed() : QStringLiteral("(lpstat failed)");
}

// Waits, within `timeoutMs`, until a file has come out and the queue has
// finished with it (the backend writes the file while it runs); empty if none
// has by then.
inline QString waitForPrintedFile(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const QStringList now = printedFiles();
        if (!now.isEmpty() && jobsInQueue().isEmpty())
            return QDir(printOut()).filePath(now.first());
        QTest::qWait(200);
    }
    return {};
}

inline int pageCount(const QString &pdf)
{
    const ToolRun run = runTool(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(run.out));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page `page` (from 1) as the print system made it, at `dpi`; a null image
// if it cannot be rendered.
inline QImage renderPage(const QString &pdf, int page, int dpi, const QTemporaryDir &dir)
{
    const QString prefix = dir.filePath(QStringLiteral("page%1").arg(page));
    const ToolRun run = runTool(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                 QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                 QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    if (!run.finished || run.exitCode != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

// What the test saw of the print dialog.
struct DialogVisit
{
    bool seen = false;
    bool pressed = false; // Print was pressed on the private queue
    QString printerName;
    QPrinter::OutputFormat format = QPrinter::PdfFormat;
    QPointF printableTopLeft; // the printable area's top left on the paper, in points
    QString problem;
};

// Watches for the print dialog (it runs its own event loop, so the test acts
// from a timer), notes what it offers and presses its Print button;
// `beforePrint` runs just before that press. A dialog that offers anything
// but the private queue is cancelled, so nothing waits for good. Stops
// watching when it goes out of scope.
class PrintDialogAnswer
{
public:
    explicit PrintDialogAnswer(std::function<void()> beforePrint = {})
        : m_beforePrint(std::move(beforePrint))
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { look(); });
        m_elapsed.start();
        m_poll.start(50);
    }

    DialogVisit visit;

private:
    void look()
    {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (m_elapsed.elapsed() > kPrintDialogWaitMs) {
                visit.problem = QStringLiteral("no print dialog within %1 ms").arg(kPrintDialogWaitMs);
                m_poll.stop();
            }
            return;
        }
        m_poll.stop();
        visit.seen = true;
        QPrinter *printer = dialog->printer();
        visit.printerName = printer->printerName();
        visit.format = printer->outputFormat();
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *print = buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (print == nullptr || visit.printerName != QLatin1String("PDF") || visit.format != QPrinter::NativeFormat) {
            visit.problem = QStringLiteral("the dialog offered \"%1\", not the private queue").arg(visit.printerName);
            dialog->reject();
            return;
        }
        if (m_beforePrint)
            m_beforePrint();
        visit.pressed = true;
        print->click();
        visit.printableTopLeft = printer->pageLayout().paintRect(QPageLayout::Point).topLeft();
    }

    std::function<void()> m_beforePrint;
    QTimer m_poll;
    QElapsedTimer m_elapsed;
};
