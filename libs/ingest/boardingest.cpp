#include "ingest/boardingest.h"

#include "report/groupreceiver.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace {

// The queue is looked at this often: a report heard is in the file about
// this much later, so a crash (SIGKILL, a power cut) loses only what came
// in the last moment.
constexpr int kTickMs = 50;
// A write refused by a full disk or a read-only file is tried again this
// often; a busy file sooner.
constexpr int kRetryMs = 1000;
constexpr int kBusyRetryMs = 250;
// A file that could not be opened for writing is tried again this often.
constexpr int kReopenMs = 2000;
// Writes that fail this many times in a row without a cause the teacher can
// mend reopen the file.
constexpr int kReopenAfterFailures = 5;
// The status line says at most this often how many arrived and when.
constexpr int kStatusEveryMs = 250;
// The school's database: a server that has gone is tried again this often;
// one that refuses this board's user (a password, a right) less often, as
// IT has to act first and every attempt is in the server's log.
constexpr int kReconnectMs = 1000;
constexpr int kRefusedRetryMs = 10'000;
// A board that has nothing to write asks the server this often whether it
// is still there, so that its views and their notifications come back
// after a restart of the server even on a board that only shows.
constexpr int kPingEveryMs = 2000;

StorePlace fileAt(const QString &path)
{
    StorePlace place;
    place.path = path;
    return place;
}

} // namespace

BoardIngest::BoardIngest(const QString &databasePath, QObject *parent)
    : BoardIngest(fileAt(databasePath), parent)
{
}

BoardIngest::BoardIngest(const StorePlace &place, QObject *parent)
    : QObject(parent)
    , m_place(place)
    , m_path(place.describe())
{
    m_writerThread = new QThread(this);
    m_writerThread->setObjectName(QStringLiteral("board writer"));
    m_writerContext = new QObject;
    m_writerContext->moveToThread(m_writerThread);
    connect(m_writerThread, &QThread::finished, m_writerContext, &QObject::deleteLater);
    m_writer = std::make_unique<ReportStore>(QStringLiteral("writer-%1").arg(quintptr(this)));
    m_changeMark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_writer->setChangeMark(m_changeMark);
    m_writerThread->start();

    m_tick = new QTimer(this);
    m_tick->setInterval(kTickMs);
    connect(m_tick, &QTimer::timeout, this, &BoardIngest::storeBatch);
    m_tick->start();

    // Opening checks the whole file, which takes seconds on a large one:
    // the writer does it while the receivers already hear and queue.
    openStore();
}

BoardIngest::~BoardIngest()
{
    m_tick->stop();
    flush();
    m_receivers.clear();
    // The writer's connection is closed on the thread that opened it.
    QMetaObject::invokeMethod(m_writerContext, [this] { m_writer->close(); }, Qt::BlockingQueuedConnection);
    m_writerThread->quit();
    m_writerThread->wait();
}

void BoardIngest::setProgramIds(const QStringList &ids)
{
    m_programIds = ids;
    startReceivers();
}

void BoardIngest::startReceivers()
{
    m_receivers.clear();
    for (const QString &id : std::as_const(m_programIds)) {
        auto receiver = std::make_unique<GroupReceiver>(id);
        connect(receiver.get(), &GroupReceiver::reportReceived, this,
                [this, id](const ScoreReport &report, const QString &computer, const QDateTime &received) {
                    take(id, report, computer, received);
                });
        connect(receiver.get(), &GroupReceiver::listeningChanged, this, &BoardIngest::statusChanged);
        connect(receiver.get(), &GroupReceiver::systemDropsChanged, this, [this] { m_statusDirty = true; });
        receiver->start();
        m_receivers.push_back(std::move(receiver));
    }
    emit statusChanged();
}

void BoardIngest::take(const QString &programId, const ScoreReport &report, const QString &computer,
                       const QDateTime &received)
{
    m_lastReportAt = received;
    m_lastReportFrom = computer;
    m_statusDirty = true;
    m_queue.push({report, computer, programId, received});
}

void BoardIngest::setPlace(const StorePlace &place)
{
    if (place == m_place)
        return;
    m_place = place;
    m_path = place.describe();
    m_keeping = Keeping::Checking;
    m_fault = StoreFault::None;
    m_storeProblem.clear();
    m_retryAt = {};
    emit statusChanged();
    openStore();
}

void BoardIngest::openStore()
{
    m_opening = true;
    QMetaObject::invokeMethod(m_writerContext, [this, place = m_place] {
        const ReportStore::Opened opened = m_writer->open(place);
        const ReportStore::Source source = m_writer->source();
        const QString problem = m_writer->problem();
        const StoreFault fault = m_writer->fault();
        const bool readable = source.isSchool() || !source.databaseName.isEmpty();
        QMetaObject::invokeMethod(
            this, [=, this] { storeOpened(opened, source, problem, fault, readable); }, Qt::QueuedConnection);
    });
}

void BoardIngest::storeOpened(ReportStore::Opened opened, const ReportStore::Source &source, const QString &problem,
                              StoreFault fault, bool readable)
{
    m_opening = false;
    const bool wasWaiting = m_keeping == Keeping::Waiting;
    m_storeProblem = problem;
    m_fault = fault;
    m_writeError.clear();
    switch (opened) {
    case ReportStore::Opened::Kept:
    case ReportStore::Opened::KeptAfresh:
        m_keeping = Keeping::Kept;
        m_lastAnswerAt = QDateTime::currentDateTimeUtc();
        break;
    case ReportStore::Opened::Waiting:
        m_keeping = Keeping::Waiting;
        m_retryAt = QDateTime::currentDateTimeUtc().addMSecs(
            fault == StoreFault::Unreachable ? kReconnectMs
                                             : fault == StoreFault::NotAllowed ? kRefusedRetryMs : kReopenMs);
        break;
    case ReportStore::Opened::ReadOnlyNewer:
        m_keeping = Keeping::ReadOnlyNewer;
        break;
    case ReportStore::Opened::NotKept:
    case ReportStore::Opened::Archive: // never asked of the writer
        m_keeping = Keeping::NotKept;
        break;
    }
    // A reader opened while the file could only be read is opened afresh
    // once the board writes it again.
    const bool becameReadable = readable
                                && (!m_readable || wasWaiting || source.databaseName != m_source.databaseName
                                    || source.connectOptions != m_source.connectOptions);
    m_source = source;
    m_readable = readable;
    if (becameReadable)
        emit storeReadable();
    emit statusChanged();
}

bool BoardIngest::canWrite() const
{
    return (m_keeping == Keeping::Kept || m_keeping == Keeping::NotKept) && !m_opening && !m_writing && !m_archiving
           && !m_importing;
}

void BoardIngest::storeBatch()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (m_statusDirty && (!m_statusShownAt.isValid() || m_statusShownAt.msecsTo(now) >= kStatusEveryMs)) {
        m_statusDirty = false;
        m_statusShownAt = now;
        emit statusChanged();
    }
    if (m_keeping == Keeping::Waiting && !m_opening && now >= m_retryAt) {
        openStore();
        return;
    }
    if (canWrite() && m_queue.isEmpty() && m_place.isSchool() && m_keeping == Keeping::Kept
        && (!m_lastAnswerAt.isValid() || m_lastAnswerAt.msecsTo(now) >= kPingEveryMs)) {
        pingSchool();
        return;
    }
    if (!canWrite() || m_queue.isEmpty() || (m_retryAt.isValid() && now < m_retryAt))
        return;
    const QList<ReportStore::Incoming> batch = m_queue.take(kBatchPerTurn);
    m_writing = true;
    m_inFlight = batch.size();
    // Adding waits for the disk now and then (a checkpoint of the log can
    // take hundreds of milliseconds on a busy machine): the writer's thread
    // waits, not the window. One batch at a time; the rest stays queued.
    QMetaObject::invokeMethod(m_writerContext, [this, batch] {
        const AddResult result = m_writer->add(batch);
        QMetaObject::invokeMethod(this, [this, batch, result] { batchWritten(batch, result); }, Qt::QueuedConnection);
    });
}

void BoardIngest::batchWritten(const QList<ReportStore::Incoming> &batch, const AddResult &result)
{
    m_writing = false;
    m_inFlight = 0;
    if (!result.ok()) {
        // Nothing of the batch was kept: it waits in front of the rest.
        m_queue.putBack(batch);
        m_fault = result.fault;
        m_writeError = result.error;
        if (result.fault == StoreFault::Unreachable || result.fault == StoreFault::NotAllowed) {
            lostSchool(result.fault);
            return;
        }
        // A connection that keeps failing for no reason the disk explains
        // may itself be stuck (a transaction SQLite could not undo): the
        // file is opened afresh.
        const bool unexplained = result.fault == StoreFault::Busy || result.fault == StoreFault::Other;
        if (unexplained && ++m_unexplainedFailures >= kReopenAfterFailures) {
            m_unexplainedFailures = 0;
            openStore();
        }
        const int retryMs = result.fault == StoreFault::Busy ? kBusyRetryMs : kRetryMs;
        m_retryAt = QDateTime::currentDateTimeUtc().addMSecs(retryMs);
        emit statusChanged();
        return;
    }
    m_retryAt = {};
    m_unexplainedFailures = 0;
    m_lastAnswerAt = QDateTime::currentDateTimeUtc();
    if (m_fault != StoreFault::None && m_keeping != Keeping::Waiting) {
        m_fault = StoreFault::None;
        m_writeError.clear();
        emit statusChanged();
    }
    QSet<QString> names;
    QSet<QString> drills;
    for (const ReportStore::Incoming &incoming : batch) {
        names.insert(incoming.report.name);
        drills.insert(incoming.report.drill());
    }
    emit reportsStored(result.added, names.values(), drills.values());
}

void BoardIngest::flush()
{
    // What the system holds for the board is heard already: on the way out
    // (a logout, the display gone) it would be lost with the socket.
    for (const auto &receiver : m_receivers)
        receiver->readEverything();
    // A write or an opening under way finishes first, and its answer is
    // taken here rather than from the event loop.
    QMetaObject::invokeMethod(m_writerContext, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (!canWrite())
        return;
    while (!m_queue.isEmpty()) {
        const QList<ReportStore::Incoming> batch = m_queue.take(IngestQueue::kLongestQueue);
        AddResult result;
        QMetaObject::invokeMethod(m_writerContext, [this, &batch, &result] { result = m_writer->add(batch); },
                                  Qt::BlockingQueuedConnection);
        batchWritten(batch, result);
        if (!result.ok())
            return;
    }
}

qsizetype BoardIngest::waiting() const
{
    return m_queue.size() + m_inFlight;
}

QString BoardIngest::statusText() const
{
    QStringList lines;
    if (m_programIds.isEmpty() && m_place.isSchool())
        lines.append(tr("This board listens for no program ID: it shows the school's database, and its classrooms' "
                        "own boards keep their reports. To hear a classroom here too, choose Settings > Program "
                        "IDs."));
    else if (m_programIds.isEmpty())
        lines.append(tr("No program ID yet: choose Settings > Program IDs and type the second line of the "
                        "TallyportKeyFile."));
    QStringList listening;
    qint64 systemDropped = 0;
    for (const auto &receiver : m_receivers) {
        systemDropped += receiver->systemDropped();
        if (receiver->isListening())
            listening.append(QStringLiteral("%1 (%2)").arg(receiver->programId(), receiver->groupAddress()));
        else
            lines.append(tr("Not listening for %1: %2. The board keeps trying by itself.")
                             .arg(receiver->programId(), receiver->errorText()));
    }
    if (!listening.isEmpty()) {
        QString line = tr("Listening for %1.").arg(listening.join(QStringLiteral(", ")));
        // A quiet class and a wrong program ID look the same without this.
        if (m_lastReportAt.isValid())
            line += QLatin1Char(' ')
                    + tr("Last report at %1 from %2.")
                          .arg(m_lastReportAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")), m_lastReportFrom);
        else
            line += QLatin1Char(' ') + tr("No report has arrived since the board started.");
        lines.prepend(line);
    }

    switch (m_keeping) {
    case Keeping::Checking:
        if (m_place.isSchool())
            lines.append(tr("Connecting to %1; reports that arrive meanwhile are kept as soon as it answers.")
                             .arg(m_path));
        else
            lines.append(
                tr("Checking the reports file %1; reports that arrive meanwhile are kept as soon as it is ready.")
                    .arg(m_path));
        break;
    case Keeping::Kept:
    case Keeping::NotKept:
    case Keeping::ReadOnlyNewer:
    case Keeping::Waiting:
        if (!m_storeProblem.isEmpty())
            lines.append(m_storeProblem);
        break;
    }
    const qsizetype waitingNow = waiting();
    if (m_fault != StoreFault::None && waitingNow > 0 && m_keeping != Keeping::ReadOnlyNewer)
        lines.append(waitingText(m_fault, m_place, waitingNow));
    else if (m_keeping == Keeping::ReadOnlyNewer && waitingNow > 0)
        lines.append(tr("%1 reports have arrived that this board cannot keep in a newer board's file.")
                         .arg(groupedCount(waitingNow)));

    const QHash<QString, qint64> &droppedBy = m_queue.droppedBy();
    for (auto computer = droppedBy.cbegin(); computer != droppedBy.cend(); ++computer) {
        lines.append(tr("%1 reports from %2 were dropped: that computer sent more than the board can keep up with, "
                        "and no other computer's reports were dropped for it.")
                         .arg(groupedCount(computer.value()), computer.key()));
    }
    if (systemDropped > 0)
        lines.append(tr("%1 reports were lost by this computer before the board could read them: it was too busy "
                        "or they came too fast.")
                         .arg(groupedCount(systemDropped)));
    return lines.join(QLatin1Char('\n'));
}

QString BoardIngest::whyNotNow() const
{
    if (m_opening || m_keeping == Keeping::Checking)
        return tr("The reports file %1 is still being opened and checked. Try again in a moment.").arg(m_path);
    switch (m_keeping) {
    case Keeping::Kept:
        return QString();
    case Keeping::Waiting:
    case Keeping::ReadOnlyNewer:
    case Keeping::Checking:
        break;
    case Keeping::NotKept:
        if (m_storeProblem.isEmpty())
            return tr("This board does not keep reports in the file %1 now.").arg(m_path);
        break;
    }
    return m_storeProblem.isEmpty() ? tr("The reports file %1 cannot be written now.").arg(m_path) : m_storeProblem;
}

void BoardIngest::archiveTo(const QString &path)
{
    QString refusal = whyNotNow();
    if (refusal.isEmpty() && m_archiving)
        refusal = tr("A new term is being started already. Try again once it is done.");
    if (!refusal.isEmpty()) {
        ReportStore::ArchiveResult result;
        result.path = path;
        result.fault = m_fault == StoreFault::None ? StoreFault::Other : m_fault;
        result.problem = refusal;
        QMetaObject::invokeMethod(this, [this, result] { emit archived(result); }, Qt::QueuedConnection);
        return;
    }
    // No batch is handed to the writer until the archive is done: what is
    // heard meanwhile waits in the queue, counted in waiting(), and is kept
    // after it, in the new term. A batch already handed over is written
    // first, as the writer takes its work in turn.
    m_archiving = true;
    QMetaObject::invokeMethod(m_writerContext, [this, path] {
        const ReportStore::ArchiveResult result = m_writer->archiveTo(path);
        QMetaObject::invokeMethod(this, [this, result] { archiveDone(result); }, Qt::QueuedConnection);
    });
}

void BoardIngest::archiveDone(const ReportStore::ArchiveResult &result)
{
    m_archiving = false;
    emit archived(result);
    if (result.ok())
        emit storeChanged();
}

void BoardIngest::remove(const QList<qint64> &ids)
{
    const QString refusal = whyNotNow();
    if (!refusal.isEmpty()) {
        ReportStore::Removal removal;
        removal.fault = m_fault == StoreFault::None ? StoreFault::Other : m_fault;
        removal.problem = refusal;
        QMetaObject::invokeMethod(this, [this, removal] { emit removed(removal); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(m_writerContext, [this, ids] {
        const ReportStore::Removal removal = m_writer->remove(ids);
        QMetaObject::invokeMethod(
            this,
            [this, removal] {
                emit removed(removal);
                if (!removal.rows.isEmpty())
                    emit storeChanged();
            },
            Qt::QueuedConnection);
    });
}

void BoardIngest::restore(const QList<ReportStore::Row> &rows)
{
    const QString refusal = whyNotNow();
    if (!refusal.isEmpty()) {
        ReportStore::Restored result;
        result.fault = m_fault == StoreFault::None ? StoreFault::Other : m_fault;
        result.problem = refusal;
        QMetaObject::invokeMethod(this, [this, result] { emit restored(result); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(m_writerContext, [this, rows] {
        const ReportStore::Restored result = m_writer->restore(rows);
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                emit restored(result);
                if (result.restored > 0)
                    emit storeChanged();
            },
            Qt::QueuedConnection);
    });
}

void BoardIngest::pingSchool()
{
    m_writing = true;
    QMetaObject::invokeMethod(m_writerContext, [this] {
        const bool answered = m_writer->ping();
        QMetaObject::invokeMethod(
            this,
            [this, answered] {
                m_writing = false;
                if (answered)
                    m_lastAnswerAt = QDateTime::currentDateTimeUtc();
                else
                    lostSchool(StoreFault::Unreachable);
            },
            Qt::QueuedConnection);
    });
}

void BoardIngest::lostSchool(StoreFault fault)
{
    // The connection is opened afresh, as on starting: a server that has
    // restarted has forgotten it, and a right granted or taken away since
    // is asked again. The readers follow once it is open (storeReadable).
    m_keeping = Keeping::Waiting;
    m_fault = fault;
    m_storeProblem.clear();
    m_retryAt = QDateTime::currentDateTimeUtc().addMSecs(fault == StoreFault::Unreachable ? kReconnectMs
                                                                                          : kRefusedRetryMs);
    emit statusChanged();
}

void BoardIngest::importFile(const QString &path)
{
    QString refusal = whyNotNow();
    if (refusal.isEmpty() && (m_importing || m_archiving))
        refusal = tr("The board is busy copying reports already. Try again once it is done.");
    if (refusal.isEmpty() && !m_place.isSchool())
        refusal = tr("Reports are added from a class board's file into the school's database only. Choose \"In the "
                     "school's database\" in Settings > Where Reports Are Kept first.");
    if (!refusal.isEmpty()) {
        ReportStore::ImportResult result;
        result.fault = m_fault == StoreFault::None ? StoreFault::Other : m_fault;
        result.problem = refusal;
        QMetaObject::invokeMethod(this, [this, result] { emit imported(result); }, Qt::QueuedConnection);
        return;
    }
    // Like a new term, the copy has the writer to itself: reports heard
    // meanwhile wait in the queue and are kept after it.
    m_importing = true;
    QMetaObject::invokeMethod(m_writerContext, [this, path] {
        const ReportStore::ImportResult result = m_writer->importFile(path, [this](qint64 done, qint64 total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit importProgress(done, total); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                m_importing = false;
                if (result.fault == StoreFault::Unreachable)
                    lostSchool(result.fault);
                emit imported(result);
                if (result.added > 0)
                    emit storeChanged();
            },
            Qt::QueuedConnection);
    });
}
