// Prints how fast the class board's database takes reports when one pupil's
// name floods in from one address (a program left sending in a loop, or a
// classroom behind one router), against an ordinary class's mix:
//
// - a flood: 20,000 different reports of one name from one computer, all
//   received within ten seconds, so every one of them falls inside the
//   window in which a report heard twice is looked for;
// - a mix: 20,000 reports of 600 pupils from 500 computers.
//
// Both are added in batches of 100, as the board adds them. Target: well
// above 5,000 reports per second for the flood, so that its cost does not
// depend on how many reports of that name arrived just before.

#include "report/reportdatagram.h"
#include "reportstore/reportstore.h"
#include "wireformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

constexpr int kBatch = 100;
constexpr int kReports = 20000;

const char *const kPractice[] = {"adding coins", "coin identification", "subtracting coins less than a dollar",
                                 "greater, less than, or equal to", "totaling mixed coins"};

QString stampOf(int i)
{
    return QStringLiteral("14 Dec 2026  %1:%2:%3")
        .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'));
}

// Every report differs from every other (its time stamp), so each is kept.
QList<ReportStore::Incoming> flood(const QDateTime &start)
{
    QList<ReportStore::Incoming> list;
    list.reserve(kReports);
    for (int i = 0; i < kReports; ++i) {
        const QString plain = QStringLiteral("Ann,Tillwise 2.2,You scored %1 out of 10 while practicing %2., %3")
                                  .arg(i % 11)
                                  .arg(QLatin1String(kPractice[i % 5]), stampOf(i));
        // 20,000 in 10 s: one every half millisecond.
        list.append({readReport(plain), QStringLiteral("10.0.0.7"), QStringLiteral("CLASS4B"), start.addMSecs(i / 2)});
    }
    return list;
}

QList<ReportStore::Incoming> mix(const QDateTime &start)
{
    QList<ReportStore::Incoming> list;
    list.reserve(kReports);
    for (int i = 0; i < kReports; ++i) {
        const QString plain = QStringLiteral("Pupil %1,Tillwise 2.2,You scored %2 out of 10 while practicing %3., %4")
                                  .arg(i % 600)
                                  .arg(i % 11)
                                  .arg(QLatin1String(kPractice[(i + i / 600) % 5]), stampOf(i));
        list.append({readReport(plain), QStringLiteral("10.0.%1.%2").arg(i % 500 / 250).arg(i % 250 + 1),
                     QStringLiteral("CLASS4B"), start.addMSecs(i * 37)});
    }
    return list;
}

double cpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

void measure(const char *what, const QList<ReportStore::Incoming> &reports)
{
    QTemporaryDir folder;
    ReportStore store;
    store.open(folder.filePath(QStringLiteral("reports.sqlite")));
    int added = 0;
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds();
    for (qsizetype at = 0; at < reports.size(); at += kBatch)
        added += store.add(reports.mid(at, kBatch)).added;
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("%s: %d of %lld kept in %.3f s: %.0f reports per second (%.0f per second of processor time)\n", what,
                added, static_cast<long long>(reports.size()), seconds, added / seconds, added / cpu);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QDateTime start(QDate(2026, 12, 14), QTime(9, 0));
    measure("a flood of one name from one computer within 10 s", flood(start));
    measure("a class's mix", mix(start));
    return 0;
}
