#pragma once

#include "ingest/ingestqueue.h"
#include "reportstore/reportstore.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class GroupReceiver;
class QThread;
class QTimer;

// Everything between the network and the board's database, off the
// window's hands: the receivers of the teacher's program IDs, the queue of
// reports heard and not yet kept, and the writer that keeps them on a
// thread of its own. The window only shows what this reports.
//
// Nothing heard is let go unless the teacher is told:
// - the receivers are bound before the reports file is even looked at, so
//   a board starting on a large file (the whole-file check takes seconds)
//   is not deaf meanwhile;
// - a batch the file does not take (a full disk, a file or folder made
//   read-only, a file another program holds) goes back into the queue and
//   is tried again, and the status says why and how many wait;
// - what the queue must drop (only a computer flooding it) and what the
//   system drops before the board reads it are counted and shown;
// - flush() keeps what is queued on the way out (closing, a logout's
//   SIGTERM, the display going away).
class BoardIngest : public QObject
{
    Q_OBJECT

public:
    // The writer takes at most this many reports a turn, so one turn never
    // holds the queue's owner long.
    static constexpr qsizetype kBatchPerTurn = 2000;

    enum class Keeping {
        Checking,      // the reports file is being opened and checked
        Kept,          // reports go into the file
        Waiting,       // the file cannot take them now; they wait and are tried again
        ReadOnlyNewer, // a newer board's file: shown, never written
        NotKept,       // another board holds the file: this run keeps them in memory
    };

    explicit BoardIngest(const QString &databasePath, QObject *parent = nullptr);
    explicit BoardIngest(const StorePlace &place, QObject *parent = nullptr);
    ~BoardIngest() override;

    QStringList programIds() const { return m_programIds; }
    void setProgramIds(const QStringList &ids);

    Keeping keeping() const { return m_keeping; }
    // Where a reader finds the kept reports; valid once storeReadable().
    ReportStore::Source source() const { return m_source; }
    bool isReadable() const { return m_readable; }
    // The file's path, or the school's database described for the teacher.
    QString databasePath() const { return m_path; }
    StorePlace place() const { return m_place; }
    // What this board's changes are known by in the school's database, so
    // that its own views tell them from other boards'.
    QString changeMark() const { return m_changeMark; }
    // Keeps what arrives from now on in another place; what is queued goes
    // there too. storeReadable() follows once it is open.
    void setPlace(const StorePlace &place);

    qsizetype waiting() const;
    QString statusText() const;

    // Stores everything queued now and returns when it is written, or when
    // the file refused it (then it stays queued). For closing and tests.
    void flush();

    // A report heard by one of the receivers; public so that a teacher's
    // own test data can take the same way.
    void take(const QString &programId, const ScoreReport &report, const QString &computer,
              const QDateTime &received);

    // A new term and undoable removal, done by the writer in turn with the
    // reports it keeps. Each answers by its signal below, and storeChanged()
    // follows whatever changed the file. While the file is being checked or
    // cannot be written (Waiting, ReadOnlyNewer, NotKept) each is refused at
    // once, the signal saying why. Reports heard while a term is archived
    // wait in the queue and go into the new term.
    void archiveTo(const QString &path);
    void remove(const QList<qint64> &ids);
    void restore(const QList<ReportStore::Row> &rows);
    // Copies a class board's file into the school's database, on the
    // writer's thread; answered by imported().
    void importFile(const QString &path);

signals:
    // The kept reports can be read (again) at source().
    void storeReadable();
    // A batch was written; names and drills are those of the batch.
    void reportsStored(int added, const QStringList &names, const QStringList &drills);
    void statusChanged();
    void archived(const ReportStore::ArchiveResult &result);
    // The rows removed, whole, for an undo to give to restore().
    void removed(const ReportStore::Removal &removal);
    void restored(const ReportStore::Restored &result);
    // Reports left the file or came back into it: what is shown is read again.
    void storeChanged();
    void importProgress(qint64 done, qint64 total);
    void imported(const ReportStore::ImportResult &result);

private:
    void startReceivers();
    void openStore();
    void storeOpened(ReportStore::Opened opened, const ReportStore::Source &source, const QString &problem,
                     StoreFault fault, bool readable);
    void storeBatch();
    void batchWritten(const QList<ReportStore::Incoming> &batch, const AddResult &result);
    bool canWrite() const;
    QString whyNotNow() const;
    void archiveDone(const ReportStore::ArchiveResult &result);

    void pingSchool();
    void lostSchool(StoreFault fault);

    StorePlace m_place;
    QString m_changeMark;
    QString m_path;
    QStringList m_programIds;
    std::vector<std::unique_ptr<GroupReceiver>> m_receivers;
    IngestQueue m_queue;
    Keeping m_keeping = Keeping::Checking;
    ReportStore::Source m_source;
    bool m_readable = false;
    QString m_storeProblem;
    StoreFault m_fault = StoreFault::None;
    QString m_writeError;
    qint64 m_inFlight = 0;
    bool m_writing = false;
    bool m_opening = false;
    int m_unexplainedFailures = 0;
    QDateTime m_retryAt;
    QDateTime m_lastReportAt;
    QString m_lastReportFrom;
    bool m_statusDirty = false;
    QDateTime m_statusShownAt;

    QTimer *m_tick = nullptr;
    QThread *m_writerThread = nullptr;
    QObject *m_writerContext = nullptr;
    std::unique_ptr<ReportStore> m_writer;
    bool m_archiving = false;
    bool m_importing = false;
    QDateTime m_lastAnswerAt; // the school's database last answered
};
