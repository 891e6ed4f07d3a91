// Prints how well the class board's window keeps answering while it works,
// seen from its own event loop: a 5 ms timer on the window's thread notes
// every gap between its ticks, and a gap is a frame the teacher waits for.
//
// - 10,000 reports sent to the classroom's group from 30 addresses by another
//   thread, far faster than a classroom sends (2,500 a second), heard by the
//   real window's socket and stored the way the live board stores them, with
//   90,000 kept from before: how many were kept, the longest frame, the 99th
//   percentile, frames over 50 ms.
// - The class summary printed (read from those 100,000 reports).
// - Each column's title clicked: every report sorted in the database.
//
// It sends multicast, so it runs only in a private network namespace:
//
//   sh tests/run_in_netns.sh build-board/tests/benchmark/bench_boardui
//
// Offscreen unless QT_QPA_PLATFORM says otherwise (xcb under Xvfb works too).
// Target: no frame over 50 ms.

#include "board/boardwindow.h"

#include "framewatch.h"
#include "loopbackpeer.h"
#include "privatenetwork.h"
#include "report/groupreceiver.h"
#include "report/reportdatagram.h"
#include "report/reportwire.h"
#include "services/printing.h"
#include "wireformat.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kKeptBefore = 90'000;
constexpr int kSent = 10'000;
constexpr int kSentPerSecond = 2'500;
constexpr int kComputers = 30;

const char *const kPractice[] = {"adding coins", "coin identification", "subtracting coins less than a dollar",
                                 "greater, less than, or equal to", "totaling mixed coins"};

// The i-th report of the classroom, on the wire.
QByteArray datagramNumber(int i)
{
    const QString plain = QStringLiteral("Pupil %1,Tillwise 2.2,You scored %2 out of 10 while practicing %3., "
                                         "14 Dec 2026  %4:%5:%6")
                              .arg(i % 600)
                              .arg(i % 11)
                              .arg(QLatin1String(kPractice[(i + i / 600) % 5]))
                              .arg(10 + i / 3600 % 10)
                              .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(i % 60, 2, 10, QLatin1Char('0'));
    return reportDatagram(plain);
}

// Draws nothing: the benchmark measures the window, not a printer.
class NoPage : public PageSurface
{
public:
    void drawPicture(QPointF, const QImage &) override {}
    void setTextStyle(const QString &, int, const QColor &) override {}
    void drawText(QPointF, const QString &) override {}
};

class NoPrinter : public PrintService
{
public:
    std::unique_ptr<PageSurface> openPrintDialog() override { return std::make_unique<NoPage>(); }
};

// How many reports the board says it keeps.
qint64 shownTotal(const BoardWindow &board)
{
    const QString text = board.findChild<QLabel *>(QStringLiteral("labelShown"))->text();
    static const QRegularExpression number(QStringLiteral("of (\\d+) reports|^(\\d+) report"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? (match.captured(1) + match.captured(2)).toLongLong() : -1;
}

void keepBefore(const QString &path)
{
    ReportStore store;
    store.open(path);
    const QDateTime start(QDate(2026, 9, 1), QTime(9, 0));
    QList<ReportStore::Incoming> batch;
    for (int i = 0; i < kKeptBefore; ++i) {
        const DatagramVerdict verdict = ReportDatagram::read(datagramNumber(i));
        batch.append({*verdict.report, QStringLiteral("10.0.%1.%2").arg(i % 500 / 250).arg(i % 250 + 1),
                      QStringLiteral("CLASS4B"), start.addSecs(i * 60)});
        if (batch.size() == 5000) {
            store.add(batch);
            batch.clear();
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!insidePrivateNetwork()) {
        std::fprintf(stderr, "bench_boardui sends multicast: run it through tests/run_in_netns.sh\n");
        return 77;
    }
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TillwiseBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_boardui"));
    QSettings().clear();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("reports.sqlite"));
    keepBefore(path);

    NoPrinter printer;
    BoardWindow board(path, printer);
    board.setProgramIds({QStringLiteral("CLASS4B")});
    board.show();
    if (!QTest::qWaitForWindowExposed(&board))
        qFatal("the board's window did not show");
    QTest::qWait(500);
    std::printf("kept before: %lld reports\n", static_cast<long long>(shownTotal(board)));

    FrameWatch frames;
    frames.start();
    QElapsedTimer clock;
    clock.start();
    const QString group = groupAddressFor(QStringLiteral("CLASS4B"));
    std::unique_ptr<QThread> sender(QThread::create([group] {
        // A classroom: each pupil's computer has an address of its own.
        std::vector<std::unique_ptr<LoopbackPeer>> computers;
        for (int n = 1; n <= kComputers; ++n)
            computers.push_back(std::make_unique<LoopbackPeer>(QStringLiteral("127.0.1.%1").arg(n)));
        QElapsedTimer paced;
        paced.start();
        for (int i = 0; i < kSent; ++i) {
            computers[i % kComputers]->send(group, datagramNumber(kKeptBefore + i));
            // Evenly spread over the seconds: never ahead of the rate.
            while (paced.nsecsElapsed() < qint64(i + 1) * 1'000'000'000 / kSentPerSecond)
                QThread::usleep(200);
        }
    }));
    sender->start();
    qint64 lastTotal = -1;
    QElapsedTimer still;
    still.start();
    while (shownTotal(board) < kKeptBefore + kSent && still.elapsed() < 5000) {
        QTest::qWait(20);
        const qint64 total = shownTotal(board);
        if (total != lastTotal) {
            lastTotal = total;
            still.start();
        }
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    frames.stop();
    sender->wait();
    std::printf("ingest: %lld of %d reports sent at %d a second kept in %.2f s\n",
                static_cast<long long>(shownTotal(board) - kKeptBefore), kSent, kSentPerSecond, seconds);
    frames.print("ingest frames");

    QAction *print = board.findChild<QAction *>(QStringLiteral("actionPrintSummary"));
    bool printed = false;
    QObject::connect(&board, &BoardWindow::summaryPrinted, &board, [&printed] { printed = true; });
    frames.start();
    clock.start();
    print->trigger();
    const double triggerMs = clock.nsecsElapsed() / 1e6;
    while (!printed && clock.elapsed() < 60000)
        QTest::qWait(5);
    const double printMs = clock.nsecsElapsed() / 1e6;
    frames.stop();
    std::printf("class summary of %lld reports: asked in %.1f ms, printed after %.0f ms\n",
                static_cast<long long>(shownTotal(board)), triggerMs, printMs);
    frames.print("printing frames");

    auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
    QHeaderView *header = table->horizontalHeader();
    for (int section = 0; section < header->count(); ++section) {
        for (int click = 0; click < 2; ++click) {
            frames.start();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                     header->height() / 2));
            QTest::qWait(100);
            frames.stop();
            const QString what = QStringLiteral("sorted by %1, %2")
                                     .arg(table->model()->headerData(section, Qt::Horizontal).toString(),
                                          header->sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral("ascending")
                                                                                             : QStringLiteral("descending"));
            std::printf("%-32s longest frame %.1f ms\n", qPrintable(what), frames.longest() / 1e6);
        }
    }
    std::printf("target: no frame over 50 ms\n");
    return 0;
}
