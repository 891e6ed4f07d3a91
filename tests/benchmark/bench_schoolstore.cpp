// Prints how the school's database serves a school's class boards, on a
// PostgreSQL server the benchmark starts itself: a Unix socket in a
// temporary folder and no TCP, so nothing leaves this computer. No board
// here is given a program ID, so none opens a network socket either: the
// classrooms' reports are handed to the boards with take(), as if heard.
//
// - A school at work: 30 classrooms of 30 pupils, each pupil finishing a
//   round a minute (900 a minute, spread evenly over the minute, each round a
//   little early or late), heard by 3 classroom boards of 10 classrooms each,
//   while a head teacher's board (the real window, listening for no program
//   ID) shows every classroom. Rows kept a second (counted on the server),
//   reports still waiting at the end, the time from take() until the row is
//   on the server, the head teacher's longest frames, and the time until the
//   head teacher's window shows a report another board kept. The school's
//   earlier weeks are kept before it starts (--kept-before).
// - 10,000 reports through one board into a board's own file and into the
//   school's database, side by side: as the board writes them (a turn every
//   50 ms) and in one transaction (what closing the board does).
//
//   build/tests/benchmark/bench_schoolstore [--seconds N] [--speed K] [--kept-before N]
//                                           [--fresh-tables] [--slow-statements MS]
//
// --slow-statements MS has the server log every statement that takes MS or
// longer and prints them at the end, grouped: what a board waited for.
// --speed K sends K times as fast as a school does, to find how far the
// boards keep up. Everything runs in this one process and the server beside
// it, on the same processors: a school's boards each have a computer of their
// own. The server is the tests' (fsync off), so no figure waits for a disk.
// Offscreen unless QT_QPA_PLATFORM says otherwise.
// Target: no frame of the head teacher's window over 50 ms.

#include "board/boardwindow.h"
#include "board/classrecord.h"
#include "fakeservices.h"
#include "framewatch.h"
#include "ingest/boardingest.h"
#include "privatepostgres.h"
#include "report/reportdatagram.h"
#include "reportstore/reportstore.h"
#include "wireformat.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

namespace {

constexpr int kClassrooms = 30;
constexpr int kPupils = 30;
constexpr int kBoards = 3;
constexpr int kRoomsPerBoard = kClassrooms / kBoards;
constexpr qint64 kRoundNs = 60'000'000'000; // a pupil's round a minute
// A round ends up to this much before or after its even place in the minute.
constexpr qint64 kJitterNs = 5'000'000'000;
constexpr int kIngestReports = 10'000;
constexpr int kPollMs = 10;
const QString kBoardRole = QStringLiteral("tillwise_board");
const QString kBoardPassword = QStringLiteral("chalk and slate");

const char *const kPractice[] = {"adding coins", "coin identification", "subtracting coins less than a dollar",
                                 "greater, less than, or equal to", "totaling mixed coins"};

QString programIdOf(int room)
{
    return QStringLiteral("ROOM%1").arg(room + 1, 2, 10, QLatin1Char('0'));
}

QString computerOf(int room, int seat)
{
    return QStringLiteral("10.0.%1.%2").arg(room + 1).arg(seat + 1);
}

// A pupil's round as the pupil's computer sends it, read the way a board
// reads a datagram; the stamp is the pupil's clock, so each round's text
// differs from the pupil's others.
ScoreReport roundOf(int room, int seat, int round, const QDateTime &finished)
{
    return readReport(QStringLiteral("Pupil %1,Tillwise 2.2,You scored %2 out of 10 while practicing %3., %4")
                          .arg(seat + 1)
                          .arg((round * 7 + seat + room) % 11)
                          .arg(QLatin1String(kPractice[(round + seat + room) % 5]))
                          .arg(QLocale::c().toString(finished, QStringLiteral("d MMM yyyy  HH:mm:ss"))));
}

// The reports of bench_ingest: 500 computers of one classroom.
QList<ReportStore::Incoming> classroomFlood(int count, const QDateTime &start)
{
    QList<ReportStore::Incoming> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const ScoreReport report = readReport(QStringLiteral("Pupil %1,Tillwise 2.2,You scored %2 out of 10 while "
                                                             "practicing %3., 14 Dec 2026  09:%4:%5")
                                                  .arg(i % 600)
                                                  .arg(i % 11)
                                                  .arg(QLatin1String(kPractice[(i + i / 600) % 5]))
                                                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                                  .arg(i % 60, 2, 10, QLatin1Char('0')));
        list.append({report, QStringLiteral("10.0.%1.%2").arg(i % 500 / 250).arg(i % 250 + 1),
                     QStringLiteral("CLASS4B"), start.addMSecs(i * 37)});
    }
    return list;
}

struct Spread
{
    qint64 median = 0;
    qint64 p95 = 0;
    qint64 longest = 0;
    size_t count = 0;
};

Spread spreadOf(std::vector<qint64> values)
{
    Spread spread;
    spread.count = values.size();
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    spread.median = values[values.size() / 2];
    spread.p95 = values[std::min(values.size() - 1, size_t(values.size() * 0.95))];
    spread.longest = values.back();
    return spread;
}

QString grouped(qint64 number)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(number);
}

// The classroom boards, on a thread of their own, as each would be on a
// computer of its own: the head teacher's window shares nothing with them
// but the server (and this machine's processors).
class Classrooms : public QObject
{
public:
    struct Send
    {
        qint64 atNs;
        int room;
        int seat;
        int round;
    };

    // Each runs on the classrooms' thread.
    void open(const StorePlace &place)
    {
        for (int board = 0; board < kBoards; ++board)
            m_boards.push_back(std::make_unique<BoardIngest>(place));
    }
    bool allKept() const
    {
        return std::all_of(m_boards.begin(), m_boards.end(),
                           [](const auto &board) { return board->keeping() == BoardIngest::Keeping::Kept; });
    }
    QString statusOfAny() const
    {
        for (const auto &board : m_boards) {
            if (board->keeping() != BoardIngest::Keeping::Kept)
                return board->statusText();
        }
        return {};
    }
    qsizetype waiting() const
    {
        qsizetype sum = 0;
        for (const auto &board : m_boards)
            sum += board->waiting();
        return sum;
    }
    void send(std::vector<Send> schedule, const QDateTime &classStarted)
    {
        m_schedule = std::move(schedule);
        m_classStarted = classStarted;
        m_next = 0;
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(2);
        connect(m_timer, &QTimer::timeout, this, &Classrooms::sendDue);
        m_clock.start();
        m_timer->start();
    }
    // Closing flushes what each board still holds.
    void close()
    {
        delete m_timer;
        m_timer = nullptr;
        m_boards.clear();
    }

    std::atomic<qint64> sent{0};

private:
    void sendDue()
    {
        const qint64 now = m_clock.nsecsElapsed();
        for (; m_next < m_schedule.size() && m_schedule[m_next].atNs <= now; ++m_next) {
            const Send &round = m_schedule[m_next];
            const QDateTime finished = m_classStarted.addSecs(qint64(round.round) * 60 + round.seat * 2);
            m_boards[round.room / kRoomsPerBoard]->take(programIdOf(round.room),
                                                        roundOf(round.room, round.seat, round.round, finished),
                                                        computerOf(round.room, round.seat),
                                                        QDateTime::currentDateTimeUtc());
            ++sent;
        }
        if (m_next == m_schedule.size())
            m_timer->stop();
    }

    std::vector<std::unique_ptr<BoardIngest>> m_boards;
    std::vector<Send> m_schedule;
    size_t m_next = 0;
    QDateTime m_classStarted;
    QElapsedTimer m_clock;
    QTimer *m_timer = nullptr;
};

// Notes when each new row is first there on the server, asking it every
// kPollMs on a connection of its own.
class ServerWatch
{
public:
    struct Seen
    {
        qint64 id;
        qint64 receivedMs; // when take() was given it
        qint64 seenMs;     // when it was first there on the server
    };

    ServerWatch(const PrivatePostgres &server, qint64 afterId)
        : m_lastId(afterId)
    {
        m_thread.reset(QThread::create([this, &server] {
            {
                QSqlDatabase database = server.addConnection(QStringLiteral("serverwatch"), PrivatePostgres::adminRole());
                if (!database.open())
                    qFatal("the benchmark cannot watch the server");
                QSqlQuery query(database);
                query.setForwardOnly(true);
                query.prepare(QStringLiteral("SELECT id, received_ms FROM reports WHERE id > ? ORDER BY id"));
                while (!m_stop) {
                    query.bindValue(0, m_lastId);
                    if (query.exec()) {
                        std::vector<Seen> rows;
                        const qint64 now = QDateTime::currentMSecsSinceEpoch();
                        while (query.next())
                            rows.push_back({query.value(0).toLongLong(), query.value(1).toLongLong(), now});
                        if (!rows.empty()) {
                            m_lastId = rows.back().id;
                            QMutexLocker lock(&m_mutex);
                            m_seen.insert(m_seen.end(), rows.begin(), rows.end());
                        }
                    }
                    QThread::msleep(kPollMs);
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("serverwatch"));
        }));
        m_thread->start();
    }
    ~ServerWatch()
    {
        m_stop = true;
        m_thread->wait();
    }
    std::vector<Seen> seen() const
    {
        QMutexLocker lock(&m_mutex);
        return m_seen;
    }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    qint64 m_lastId;
    mutable QMutex m_mutex;
    std::vector<Seen> m_seen;
};

StorePlace schoolOf(const PrivatePostgres &server)
{
    StorePlace place;
    place.kind = StorePlace::Kind::SchoolDatabase;
    place.host = server.socketDir();
    place.port = server.port();
    place.database = QStringLiteral("tillwise");
    place.user = kBoardRole;
    return place;
}

qint64 rowsOnServer(PrivatePostgres &server)
{
    return server.value(QStringLiteral("SELECT count(*) FROM reports"), QStringLiteral("tillwise")).toLongLong();
}

// The school's earlier weeks: every classroom's rounds, kept the way a
// board keeps them.
void keepBefore(const StorePlace &school, int count)
{
    ReportStore store(QStringLiteral("earlier weeks"));
    if (store.open(school) != ReportStore::Opened::Kept)
        qFatal("the school's database does not open: %s", qPrintable(store.problem()));
    const QDateTime weeksAgo = QDateTime::currentDateTimeUtc().addDays(-28);
    QList<ReportStore::Incoming> batch;
    for (int i = 0; i < count; ++i) {
        const int room = i % kClassrooms;
        const int seat = i / kClassrooms % kPupils;
        const int round = i / (kClassrooms * kPupils);
        const QDateTime at = weeksAgo.addSecs(qint64(i) * 2);
        batch.append({roundOf(room, seat, round, at), computerOf(room, seat), programIdOf(room), at});
        if (batch.size() == 5000 || i == count - 1) {
            const AddResult added = store.add(batch);
            if (!added.ok())
                qFatal("the earlier weeks are not kept: %s", qPrintable(added.error));
            batch.clear();
        }
    }
}

// The rounds of the whole school over `seconds`, sent `speed` times as fast:
// each pupil's even place in the minute, a little early or late.
std::vector<Classrooms::Send> schoolDay(double seconds, double speed)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<qint64> jitter(-kJitterNs, kJitterNs);
    const qint64 endNs = qint64(seconds * 1e9);
    std::vector<Classrooms::Send> schedule;
    for (int pupil = 0; pupil < kClassrooms * kPupils; ++pupil) {
        const qint64 place = kRoundNs * pupil / (kClassrooms * kPupils);
        for (int round = 0;; ++round) {
            const qint64 at = std::max<qint64>(0, qint64((kRoundNs * round + place + jitter(random)) / speed));
            if (at >= endNs) {
                // The jitter may put this one past the end and the next not.
                if (qint64((kRoundNs * round + place - kJitterNs) / speed) >= endNs)
                    break;
                continue;
            }
            schedule.push_back({at, pupil / kPupils, pupil % kPupils, round});
        }
    }
    std::sort(schedule.begin(), schedule.end(), [](const auto &a, const auto &b) { return a.atNs < b.atNs; });
    return schedule;
}

template <typename F>
auto onThread(QObject *context, F work)
{
    using Result = decltype(work());
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(context, [&] { result = work(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

template <typename Done>
bool waitFor(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

void school(PrivatePostgres &server, double seconds, double speed, int keptBefore, bool freshTables)
{
    const StorePlace place = schoolOf(server);
    std::printf("== A school: %d classrooms of %d pupils, a round a minute each%s, through %d boards, with a head "
                "teacher's window ==\n",
                kClassrooms, kPupils, speed == 1 ? "" : qPrintable(QStringLiteral(" (sent %1 times as fast)").arg(speed)),
                kBoards);
    QElapsedTimer clock;
    clock.start();
    keepBefore(place, keptBefore);
    std::printf("kept before: %s reports of the earlier weeks, added in %.1f s\n", qPrintable(grouped(keptBefore)),
                clock.nsecsElapsed() / 1e9);
    // Over the earlier weeks the server's autovacuum has long since counted
    // the rows and marked the pages seen, which decides how it reads them.
    // Just after a large import (a classroom's file added) it has not yet:
    // --fresh-tables shows that moment.
    if (!freshTables) {
        clock.start();
        if (!server.sql(QStringLiteral("VACUUM ANALYZE reports"), QStringLiteral("tillwise")))
            qFatal("the reports cannot be vacuumed: %s", qPrintable(server.errorString()));
        std::printf("vacuumed and analysed, as the server's autovacuum would have by now, in %.1f s\n",
                    clock.nsecsElapsed() / 1e9);
    } else {
        std::printf("not vacuumed or analysed yet, as just after a large import\n");
    }

    QThread thread;
    thread.setObjectName(QStringLiteral("classrooms"));
    auto *classrooms = new Classrooms;
    classrooms->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, classrooms, &QObject::deleteLater);
    thread.start();
    onThread(classrooms, [&] { classrooms->open(place); });
    if (!waitFor([&] { return onThread(classrooms, [&] { return classrooms->allKept(); }); }, 30000))
        qFatal("the classroom boards do not keep reports in the school's database:\n%s",
               qPrintable(onThread(classrooms, [&] { return classrooms->statusOfAny(); })));

    FakePrintService printer;
    clock.start();
    auto head = std::make_unique<BoardWindow>(place, printer);
    head->show();
    if (!QTest::qWaitForWindowExposed(head.get()))
        qFatal("the head teacher's window did not show");
    if (!waitFor([&] { return head->isClassRead(); }, 120000))
        qFatal("the head teacher's window did not read the school:\n%s", qPrintable(head->statusText()));
    QTest::qWait(500);
    std::printf("the head teacher's window read the %s kept reports in %.1f s; it shows \"%s\"\n",
                qPrintable(grouped(keptBefore)), clock.nsecsElapsed() / 1e9,
                qPrintable(head->findChild<QLabel *>(QStringLiteral("labelShown"))->text()));

    const qint64 lastBefore =
        server.value(QStringLiteral("SELECT coalesce(max(id), 0) FROM reports"), QStringLiteral("tillwise")).toLongLong();
    const qint64 countBefore = rowsOnServer(server);
    ServerWatch watch(server, lastBefore);

    // When the head teacher's window has taken in each row: its class
    // record, which its views are drawn from, reaching the row's id.
    std::vector<std::pair<qint64, qint64>> shown; // (last id, wall-clock ms)
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    sampler.setInterval(5);
    QObject::connect(&sampler, &QTimer::timeout, &sampler, [&] {
        const qint64 last = head->classRecord().lastId();
        if (shown.empty() ? last > lastBefore : last > shown.back().first)
            shown.emplace_back(last, QDateTime::currentMSecsSinceEpoch());
    });
    sampler.start();

    // The window's frames with nothing arriving: what this machine's other
    // work costs it, to set the figures below against.
    FrameWatch frames;
    frames.start();
    QTest::qWait(5000);
    frames.stop();
    frames.print("head teacher's window, 5 s with nothing arriving");

    std::vector<Classrooms::Send> schedule = schoolDay(seconds, speed);
    const qint64 toSend = qint64(schedule.size());
    frames.start();
    clock.start();
    const QDateTime classStarted(QDate(2026, 12, 14), QTime(9, 0));
    QMetaObject::invokeMethod(classrooms,
                              [classrooms, classStarted, schedule = std::move(schedule)]() mutable {
                                  classrooms->send(std::move(schedule), classStarted);
                              });
    while (clock.elapsed() < qint64(seconds * 1000))
        QTest::qWait(std::min<qint64>(50, std::max<qint64>(1, qint64(seconds * 1000) - clock.elapsed())));
    const double ran = clock.nsecsElapsed() / 1e9;
    const qint64 keptInRun = rowsOnServer(server) - countBefore;
    const qsizetype waitingAtEnd = onThread(classrooms, [&] { return classrooms->waiting(); });
    frames.stop();
    const qint64 sent = classrooms->sent;

    // Everything still waiting is kept, and shown, before the delays are
    // worked out; what a board's full queue dropped never comes.
    QElapsedTimer draining;
    draining.start();
    const bool drained = waitFor([&] { return onThread(classrooms, [&] { return classrooms->waiting(); }) == 0; },
                                 120000);
    const double drainSeconds = draining.nsecsElapsed() / 1e9;
    const qint64 keptInAll = rowsOnServer(server) - countBefore;
    const qint64 lastAfter =
        server.value(QStringLiteral("SELECT coalesce(max(id), 0) FROM reports"), QStringLiteral("tillwise")).toLongLong();
    waitFor([&] { return head->classRecord().lastId() >= lastAfter; }, 10000);
    QTest::qWait(4 * kPollMs);
    sampler.stop();
    const std::vector<ServerWatch::Seen> seen = watch.seen();
    const QString headShows = head->findChild<QLabel *>(QStringLiteral("labelShown"))->text();
    const int headClassrooms = head->findChild<QComboBox *>(QStringLiteral("comboClassroom"))->count();
    const QString headStatus = head->statusText();

    std::vector<qint64> toServer;
    std::vector<qint64> toHead;
    std::vector<qint64> takeToHead;
    size_t at = 0;
    for (const ServerWatch::Seen &row : seen) {
        toServer.push_back(row.seenMs - row.receivedMs);
        while (at < shown.size() && shown[at].first < row.id)
            ++at;
        if (at == shown.size())
            continue;
        toHead.push_back(std::max<qint64>(0, shown[at].second - row.seenMs));
        takeToHead.push_back(shown[at].second - row.receivedMs);
    }

    std::printf("ran %.1f s: %s rounds sent (%s a minute), %s rows kept on the server in that time: %.1f rows a "
                "second\n",
                ran, qPrintable(grouped(sent)), qPrintable(grouped(qint64(sent * 60 / ran))),
                qPrintable(grouped(keptInRun)), keptInRun / ran);
    std::printf("reports still waiting in the boards at the end: %s; %s\n", qPrintable(grouped(waitingAtEnd)),
                drained ? qPrintable(QStringLiteral("none waiting %1 s later").arg(drainSeconds, 0, 'f', 1))
                        : "some still waiting 2 minutes later");
    if (keptInAll != sent)
        std::printf("NOT kept: %s of the %s sent (dropped by a board's full queue, or refused)\n",
                    qPrintable(grouped(sent - keptInAll)), qPrintable(grouped(sent)));
    if (toSend != sent)
        std::printf("(%s of the %s rounds scheduled were not sent)\n", qPrintable(grouped(toSend - sent)),
                    qPrintable(grouped(toSend)));
    const Spread server1 = spreadOf(toServer);
    std::printf("take() to the row on the server (%zu rows, asked every %d ms): median %lld ms, 95th percentile %lld "
                "ms, longest %lld ms\n",
                server1.count, kPollMs, static_cast<long long>(server1.median), static_cast<long long>(server1.p95),
                static_cast<long long>(server1.longest));
    frames.print("head teacher's window while the school sends");
    const Spread head1 = spreadOf(toHead);
    const Spread head2 = spreadOf(takeToHead);
    std::printf("a row another board kept, until the head teacher's window shows it (%zu of %zu rows shown): median "
                "%lld ms, longest %lld ms\n",
                head1.count, seen.size(), static_cast<long long>(head1.median), static_cast<long long>(head1.longest));
    std::printf("take() on a classroom's board until the head teacher's window shows it: median %lld ms, 95th "
                "percentile %lld ms, longest %lld ms\n",
                static_cast<long long>(head2.median), static_cast<long long>(head2.p95),
                static_cast<long long>(head2.longest));
    std::printf("the head teacher's window shows \"%s\", with %d choices of classroom\n", qPrintable(headShows),
                headClassrooms);
    if (headStatus.contains(QStringLiteral("cannot")) || headStatus.contains(QStringLiteral("waiting")))
        std::printf("its status: %s\n", qPrintable(headStatus));

    head.reset();
    onThread(classrooms, [&] { classrooms->close(); });
    thread.quit();
    thread.wait();
}

struct IngestFigure
{
    qint64 kept = 0;
    double seconds = 0;    // as the board writes them, a turn at a time
    qint64 keptAtOnce = 0; // in one transaction
    double atOnceSeconds = 0;
    double openSeconds = 0;
};

IngestFigure ingestInto(const StorePlace &place)
{
    IngestFigure figure;
    QElapsedTimer clock;
    clock.start();
    BoardIngest ingest(place);
    if (!waitFor([&] { return ingest.keeping() != BoardIngest::Keeping::Checking; }, 30000)
        || ingest.keeping() != BoardIngest::Keeping::Kept)
        qFatal("the board does not keep reports in %s:\n%s", qPrintable(place.describe()),
               qPrintable(ingest.statusText()));
    figure.openSeconds = clock.nsecsElapsed() / 1e9;

    // A flood: all of it queued at once, written by the board's writer a
    // turn at a time.
    const QDateTime start(QDate(2026, 12, 14), QTime(9, 0));
    const QList<ReportStore::Incoming> flood = classroomFlood(kIngestReports, start);
    QEventLoop loop;
    const QMetaObject::Connection counting = QObject::connect(&ingest, &BoardIngest::reportsStored, &loop, [&](int added) {
        figure.kept += added;
        if (ingest.waiting() == 0)
            loop.quit();
    });
    QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
    clock.start();
    for (const ReportStore::Incoming &report : flood)
        ingest.take(report.programId, report.report, report.computer, report.received);
    loop.exec();
    figure.seconds = clock.nsecsElapsed() / 1e9;

    // The same number on the next day, in one transaction.
    const QList<ReportStore::Incoming> nextDay = classroomFlood(kIngestReports, start.addDays(1));
    QObject::disconnect(counting);
    QObject::connect(&ingest, &BoardIngest::reportsStored, &loop, [&](int added) { figure.keptAtOnce += added; });
    for (const ReportStore::Incoming &report : nextDay)
        ingest.take(report.programId, report.report, report.computer, report.received);
    clock.start();
    ingest.flush();
    figure.atOnceSeconds = clock.nsecsElapsed() / 1e9;
    return figure;
}

void ingestSideBySide(PrivatePostgres &server)
{
    std::printf("\n== %s reports through one board, into its own file and into the school's database ==\n",
                qPrintable(grouped(kIngestReports)));
    if (!server.sql(QStringLiteral("TRUNCATE reports RESTART IDENTITY"), QStringLiteral("tillwise")))
        qFatal("the school's reports cannot be emptied: %s", qPrintable(server.errorString()));
    QTemporaryDir folder;
    StorePlace file;
    file.path = folder.filePath(QStringLiteral("reports.sqlite"));
    const IngestFigure inFile = ingestInto(file);
    const IngestFigure inSchool = ingestInto(schoolOf(server));
    std::printf("%-44s %16s %20s\n", "", "its own file", "the school's database");
    std::printf("%-44s %14.2f s %18.2f s\n", "opened", inFile.openSeconds, inSchool.openSeconds);
    std::printf("%-44s %16s %20s\n", "kept, of 10,000 queued at once", qPrintable(grouped(inFile.kept)),
                qPrintable(grouped(inSchool.kept)));
    std::printf("%-44s %14.2f s %18.2f s\n", "  total time, a turn every 50 ms", inFile.seconds, inSchool.seconds);
    std::printf("%-44s %16.0f %20.0f\n", "  reports per second", inFile.kept / inFile.seconds,
                inSchool.kept / inSchool.seconds);
    std::printf("%-44s %16s %20s\n", "kept, of 10,000 more in one transaction", qPrintable(grouped(inFile.keptAtOnce)),
                qPrintable(grouped(inSchool.keptAtOnce)));
    std::printf("%-44s %14.2f s %18.2f s\n", "  total time", inFile.atOnceSeconds, inSchool.atOnceSeconds);
    std::printf("%-44s %16.0f %20.0f\n", "  reports per second", inFile.keptAtOnce / inFile.atOnceSeconds,
                inSchool.keptAtOnce / inSchool.atOnceSeconds);
    std::printf("rows on the server: %s\n", qPrintable(grouped(rowsOnServer(server))));
}

// The statements the server logged as slow, grouped by their text: how
// often, and the longest. The server logs every statement (0 ms), so that a
// prepared statement's EXECUTE can be named by the PREPARE that made it.
void printSlowStatements(const QString &log, int slowMs)
{
    static const QRegularExpression line(QStringLiteral("duration: ([0-9.]+) ms +(?:statement|execute [^:]*): (.*)"));
    static const QRegularExpression prepare(QStringLiteral("^PREPARE (\\w+) AS (.*)"));
    static const QRegularExpression execute(QStringLiteral("^EXECUTE (\\w+)"));
    struct Slow
    {
        int count = 0;
        double longestMs = 0;
        double totalMs = 0;
    };
    QHash<QString, QString> prepared;
    QHash<QString, Slow> byStatement;
    for (const QString &entry : log.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(entry);
        if (!match.hasMatch())
            continue;
        QString statement = match.captured(2).simplified();
        if (const QRegularExpressionMatch made = prepare.match(statement); made.hasMatch())
            prepared.insert(made.captured(1), made.captured(2));
        else if (const QRegularExpressionMatch run = execute.match(statement); run.hasMatch())
            statement = prepared.value(run.captured(1), statement);
        const double ms = match.captured(1).toDouble();
        if (ms < slowMs)
            continue;
        // Values are left out: the same statement with other values is one.
        statement = statement.left(160);
        Slow &slow = byStatement[statement];
        ++slow.count;
        slow.totalMs += ms;
        slow.longestMs = std::max(slow.longestMs, ms);
    }
    std::printf("\n== statements the server took %d ms or longer over, by their total time ==\n", slowMs);
    QList<QString> statements = byStatement.keys();
    std::sort(statements.begin(), statements.end(),
              [&](const QString &a, const QString &b) { return byStatement[a].totalMs > byStatement[b].totalMs; });
    for (const QString &statement : statements.mid(0, 25)) {
        const Slow &slow = byStatement[statement];
        std::printf("%5d times, longest %6.1f ms, in all %7.1f ms: %s\n", slow.count, slow.longestMs, slow.totalMs,
                    qPrintable(statement));
    }
    if (statements.isEmpty())
        std::printf("none\n");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("The school's database under a school's class boards."));
    options.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("How long the school sends, in real seconds (60)."),
                                           QStringLiteral("N"), QStringLiteral("60"));
    const QCommandLineOption speedOption(QStringLiteral("speed"),
                                         QStringLiteral("Send K times as fast as a school does (1)."),
                                         QStringLiteral("K"), QStringLiteral("1"));
    const QCommandLineOption keptOption(QStringLiteral("kept-before"),
                                        QStringLiteral("Reports of earlier weeks kept before the school starts "
                                                       "(50000)."),
                                        QStringLiteral("N"), QStringLiteral("50000"));
    const QCommandLineOption slowOption(QStringLiteral("slow-statements"),
                                        QStringLiteral("Print the statements the server took MS or longer over."),
                                        QStringLiteral("MS"));
    const QCommandLineOption freshOption(QStringLiteral("fresh-tables"),
                                         QStringLiteral("Start the school without vacuuming and analysing the "
                                                        "reports kept before, as just after a large import."));
    options.addOptions({secondsOption, speedOption, keptOption, slowOption, freshOption});
    options.process(application);
    bool ok = false;
    const double seconds = options.value(secondsOption).toDouble(&ok);
    if (!ok || seconds <= 0)
        options.showHelp(2);
    const double speed = options.value(speedOption).toDouble(&ok);
    if (!ok || speed <= 0)
        options.showHelp(2);
    const int keptBefore = options.value(keptOption).toInt(&ok);
    if (!ok || keptBefore < 0)
        options.showHelp(2);
    const int slowMs = options.isSet(slowOption) ? options.value(slowOption).toInt(&ok) : -1;
    if (options.isSet(slowOption) && (!ok || slowMs < 0))
        options.showHelp(2);

    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TillwiseBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_schoolstore"));
    // The head teacher's board listens for no program ID and shows its
    // default view.
    QSettings().clear();

    // Other work on the machine shows in every figure.
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    const QByteArray load = loadAverage.open(QIODevice::ReadOnly) ? loadAverage.readAll().split(' ').value(0) : "?";

    PrivatePostgres server;
    if (!server.available()) {
        std::fprintf(stderr, "bench_schoolstore: %s\n", qPrintable(server.unavailableReason()));
        return 77;
    }
    QElapsedTimer clock;
    clock.start();
    if (!server.start())
        qFatal("the server does not start: %s", qPrintable(server.errorString()));
    const PrivatePostgres::ScriptRun made = server.runSchoolDatabaseScript();
    if (made.exitCode != 0)
        qFatal("scripts/school-database.sh failed:\n%s%s", qPrintable(made.output), qPrintable(made.errors));
    if (!server.sql(QStringLiteral("ALTER ROLE tillwise_board PASSWORD '%1'").arg(kBoardPassword)))
        qFatal("the board's role gets no password: %s", qPrintable(server.errorString()));
    // As in a school: the password comes from the user's password file.
    qputenv("PGPASSFILE", server.writePasswordFile(kBoardRole, kBoardPassword).toLocal8Bit());
    std::printf("server: PostgreSQL %s on a Unix socket in %s (fsync off), made by scripts/school-database.sh, "
                "ready in %.1f s; %d processors shared by the server, the boards and the window, load average %s "
                "before the benchmark\n\n",
                qPrintable(server.value(QStringLiteral("SHOW server_version"))), qPrintable(server.socketDir()),
                clock.nsecsElapsed() / 1e9, QThread::idealThreadCount(), load.constData());
    // Where to look with psql while it runs.
    std::fflush(stdout);

    if (slowMs >= 0
        && (!server.sql(QStringLiteral("ALTER SYSTEM SET log_min_duration_statement = 0"))
            || !server.sql(QStringLiteral("SELECT pg_reload_conf()"))))
        qFatal("the server does not log slow statements: %s", qPrintable(server.errorString()));

    school(server, seconds, speed, keptBefore, options.isSet(freshOption));
    std::fflush(stdout);
    ingestSideBySide(server);
    if (slowMs >= 0)
        printSlowStatements(server.serverLog(), slowMs);
    return 0;
}
