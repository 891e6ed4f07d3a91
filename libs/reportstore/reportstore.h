#pragma once

#include "report/scorereport.h"
#include "reportstore/storeplace.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QString>
#include <QVariantList>

class QSqlError;

#include <functional>
#include <memory>
#include <utility>

class QObject;

// Why a batch could not be written into the reports file, or why the file
// cannot be written now. Each may pass, or be put right by the teacher;
// then the same batch is added again.
enum class StoreFault {
    None,
    DiskFull, // the disk that holds the file has no space left
    ReadOnly, // the file, its folder or its disk may not be written by this user
    Busy,     // another program keeps the file locked, or a board is starting with it
    Other,
    // The school's database only:
    Unreachable, // the server does not answer: stopped, restarting, or the network between is down
    NotAllowed,  // the server answers but refuses this user: a password, or a right IT has not granted
};

struct AddResult
{
    int added = 0; // how many were new; 0 when the batch failed
    StoreFault fault = StoreFault::None;
    QString error; // the database's own words, for a log
    bool ok() const { return fault == StoreFault::None; }
};

// What the board shows while reports cannot be written into `path`: the
// cause, how many are waiting, what to do, and that nothing is lost yet.
// "1,000" is grouped as the user's language groups it (English when none
// is set).
QString waitingText(StoreFault fault, const QString &path, qint64 waiting);
// The same for either place: the school's database has its own causes.
QString waitingText(StoreFault fault, const StorePlace &place, qint64 waiting);

// A count as the board's messages write it: "1,000", grouped as the user's
// language groups numbers (English when none is set).
QString groupedCount(qint64 number);

// The class board's reports, kept in an SQLite database through Qt SQL, so
// everything received is there again after a restart.
//
// - Reports are added in batches, each in one transaction that is kept whole
//   or not at all: a batch that fails (a full disk, a file made read-only)
//   says why and leaves nothing of it behind, so the caller keeps it and
//   adds the same batch again later without making duplicates.
// - The same report text from the same computer within kDuplicateWindowMs is
//   kept once: a datagram heard twice (two program IDs on one group, a
//   network that repeats) is one round. The check looks up a hash of the
//   computer and the text, so its cost does not grow with a flood of
//   reports from one computer.
// - The file records the version of its tables; opening brings an older
//   file up to date in one transaction, and shows a file that a newer board
//   made without changing it.
// - The database is opened for this board alone: a lock file beside it says
//   which board holds it. A file another running board holds is left alone
//   and this run keeps its reports in memory. A lock left behind by a board
//   that ended (even an empty one, from a power cut) is taken over.
// - When the file cannot be written now but may be later (a full disk, a
//   read-only file, folder or disk, a lock this user may not read), open()
//   says so, shows what the file holds if it can be read, and is called
//   again until it keeps the file; nothing is written meanwhile.
// - A damaged file is moved aside unchanged and every report that can still
//   be read from it is carried into a new file; a file that is not a class
//   board database is moved aside too. problem() says what happened, for the
//   teacher to read.
// - Long reads (the whole class's summary) can run on a thread of their own:
//   a reader opened from source() is a second connection to the same
//   reports, as a Qt SQL connection serves only the thread that made it.
//   The write-ahead log lets it read while the board goes on adding.
class ReportStore
{
public:
    static constexpr qint64 kDuplicateWindowMs = 10'000;

    struct Incoming
    {
        ScoreReport report;
        QString computer;
        QString programId;
        QDateTime received;
    };

    struct Stored
    {
        qint64 id = 0;
        QDateTime received;
        QString computer;
        QString programId;
        QString name;
        QString version;
        int score = 0;
        int outOf = 0;
        QString drill;
        QString date;
        QString time;
    };

    // Every field optional: an empty text or list, or an invalid date,
    // matches all. pupil, names, drill and programId match whole texts.
    struct Filter
    {
        QString pupil;
        // Any of these names: every spelling of one pupil.
        QStringList names;
        QString drill;
        QString programId; // the classroom
        QDate from; // received on or after this day (local time)
        QDate to;   // received on or before this day
        bool operator==(const Filter &) const = default;
    };

    // One pupil's rounds of one drill over the filter's days.
    struct PupilDrill
    {
        QString name;
        QString drill;
        int rounds = 0;
        int perfectRounds = 0;
        int bestScore = 0;
        int lastScore = 0;
        int lastOutOf = 0;
        // Share of questions right, 0 to 1, in the first and the second half
        // of the pupil's rounds of the drill: the trend over the term.
        double earlierShare = 0;
        double laterShare = 0;
    };

    // What the teacher has told the board about the classes, kept in the
    // same file as their reports so the two travel together.
    struct ClassSetup
    {
        // A classroom's (program ID's) pupils, in the teacher's order.
        QHash<QString, QStringList> lists;
        // Per classroom: the key (PupilName::key) of a name the teacher
        // merged, and the pupil of the list it belongs to.
        QHash<QString, QHash<QString, QString>> aliases;
        // A computer's address and the name the teacher gave it ("Desk 4").
        QHash<QString, QString> desks;
    };

    // The columns the reports can be listed by.
    enum class Column { Received, Computer, Pupil, Drill, Score, Classroom };
    struct Order
    {
        Column column = Column::Received;
        bool ascending = false;
    };

    // Where a reader finds the same reports.
    struct Source
    {
        Source() = default;
        Source(const QString &name, const QString &options, bool shared)
            : databaseName(name)
            , connectOptions(options)
            , sharedMemory(shared)
        {
        }

        QString databaseName;
        QString connectOptions;
        bool sharedMemory = false;
        // Why a writer opened from here adds nothing: the store's fault()
        // when it was Waiting or ReadOnlyNewer.
        StoreFault fault = StoreFault::None;
        // The school's database: Qt SQL's PostgreSQL driver and where the
        // server is. Empty for a file.
        QString driver;
        QString host;
        int port = -1;
        QString user;
        bool isSchool() const { return !driver.isEmpty(); }
    };

    enum class Opened {
        Kept,          // the file is in use and keeps everything
        KeptAfresh,    // a damaged file was moved aside and a new one started with what could be read
        Waiting,       // the file cannot be written now (fault()); what it holds is shown if it can be
                       // read, add() writes nothing, and open() is to be called again later
        ReadOnlyNewer, // a newer board made the file: it is shown, never written, and add() keeps nothing
        NotKept,       // another running board holds the file, or it cannot be used at all: this run
                       // keeps reports in memory only
        Archive,       // openArchive(): an earlier term's file, shown as it is and never written
    };

    explicit ReportStore(const QString &connectionName = QStringLiteral("reports"));
    ~ReportStore();
    ReportStore(const ReportStore &) = delete;
    ReportStore &operator=(const ReportStore &) = delete;

    // The file in the user's data folder that the board uses.
    static QString defaultPath();

    Opened open(const QString &path);
    // The file, or the school's database. A school's database is never
    // locked to one board: every board of the school adds to it, and a
    // report two boards heard is kept once. Its tables are made by the
    // school's own script; a board makes them only where its user may, and
    // otherwise says why it cannot. Waiting (fault() Unreachable or
    // NotAllowed) while the server cannot be reached or refuses this user.
    Opened open(const StorePlace &place);
    bool isSchool() const { return m_source.isSchool(); }
    // The school's database only: whether the connection still answers.
    // False, with fault() Unreachable, once the server has gone.
    bool ping();
    // The school's database only: calls `changed` on the context's thread
    // whenever another board added reports (false) or changed the class
    // lists or desk names (true): one whose changes do not carry `ownMark`
    // (setChangeMark). False where there is nothing to watch (a file is one
    // board's).
    bool watchChanges(QObject *context, const QString &ownMark, const std::function<void(bool setup)> &changed);
    // What this store's changes are known by to the other boards' watchers.
    void setChangeMark(const QString &mark) { m_changeMark = mark; }
    // The school's database only: a statement failed because the server
    // has gone; what was read is not to be shown as the class's.
    bool connectionLost() const;
    // Opens a second connection to the reports of an open store, for use on
    // the calling thread: one that only reads, or the one that adds while
    // the store's own connection reads. False if it cannot be opened. A
    // writer opened from a store that is Waiting or ReadOnlyNewer takes the
    // store's fault(): its add() writes nothing and returns that fault.
    bool openReader(const Source &source);
    bool openWriter(const Source &source);
    Source source() const;
    void close();
    bool isKeeping() const { return m_keeping; }
    QString problem() const { return m_problem; }
    QString setAsidePath() const { return m_setAside; }
    // Why the file cannot be written now: set after Waiting, and ReadOnly
    // after ReadOnlyNewer; None otherwise.
    StoreFault fault() const { return m_fault; }

    // Adds the batch in one transaction: all of it, leaving out reports
    // already kept, or (on a fault) none of it. While the store is Waiting
    // or ReadOnlyNewer it writes nothing and returns fault().
    AddResult add(const QList<Incoming> &reports);

    // How many match; and, where asked, the highest id of all the reports
    // at that moment, so that a count can be carried on from the reports
    // kept after it (reports are committed in the order of their ids).
    qint64 count(const Filter &filter = {}, qint64 *lastId = nullptr) const;
    // The newest reports that match, newest first, at most `limit`.
    QList<Stored> newest(const Filter &filter, int limit) const;
    // The first `limit` of all the reports that match, in the given order;
    // equal values in that column are ordered by when they arrived, in the
    // same direction. The first `skip` of them are left out: the next page
    // of a table that is scrolled on.
    QList<Stored> listed(const Filter &filter, Order order, int limit, qint64 skip = 0) const;
    QStringList pupils() const;
    QStringList drills() const;
    // The classrooms (program IDs) and the computers that reports came from.
    QStringList classrooms() const;
    QStringList computers() const;
    QList<PupilDrill> pupilSummary(const Filter &filter) const;
    // The reports that match and arrived after the report `afterId`, oldest
    // first, at most `limit`: what a view that has read up to `afterId`
    // still has to take in.
    QList<Stored> after(qint64 afterId, const Filter &filter, int limit) const;

    ClassSetup classSetup() const;
    // Each replaces what was kept, in one transaction; like add(), they
    // write nothing while the file cannot be written, and say why.
    // An empty list, pupil or desk name removes the entry.
    AddResult setClassList(const QString &programId, const QStringList &names);
    AddResult setAlias(const QString &programId, const QString &variantKey, const QString &pupil);
    AddResult setDeskName(const QString &computer, const QString &name);

    // A new term and undoable removal.
    //
    // A report as the file keeps it, every column the board writes: what
    // remove() gives back and restore() puts back as it was.
    struct Row
    {
        qint64 id = 0;
        QDateTime received; // to the millisecond, as kept
        QString computer;
        QString programId;
        QString name;
        QString version;
        int score = 0;
        int outOf = 0;
        QString practice;
        QString drill;
        QString date;
        QString time;
        QString text; // the report as it arrived
        friend bool operator==(const Row &, const Row &) = default;
    };

    struct Removal
    {
        QList<Row> rows; // those of the ids that were there, by id; empty on a fault
        StoreFault fault = StoreFault::None;
        QString problem; // for the teacher: why nothing was removed
        bool ok() const { return fault == StoreFault::None; }
    };

    struct Restored
    {
        int restored = 0; // how many were put back; 0 on a fault
        StoreFault fault = StoreFault::None;
        QString problem; // for the teacher: why nothing was put back
        bool ok() const { return fault == StoreFault::None; }
    };

    struct ArchiveResult
    {
        qint64 archived = 0; // reports now only in the archive
        QString path;        // the archive file
        StoreFault fault = StoreFault::None;
        QString problem; // for the teacher: what went wrong and what to do; the reports file is unchanged
        QString error;   // the database's own words, for a log
        bool ok() const { return fault == StoreFault::None; }
    };

    // Starts a new term: copies the whole file (every table) into a new file
    // at `path`, checks the copy, and only then takes the reports it holds
    // out of this file. Any other table stays here as it is. `path` must not
    // exist yet; on any failure this file is unchanged and no archive is left.
    ArchiveResult archiveTo(const QString &path);
    // Shows an archive (or any board's file) read-only: never written, never
    // brought up to this version, never locked, so a running board's file
    // can be looked at too. Archive when it can be shown (problem() may say
    // how far); NotKept, with problem() saying why, and nothing shown
    // otherwise. add(), remove() and restore() refuse while it is open.
    Opened openArchive(const QString &path);
    // Takes the reports out in one transaction and gives back what they
    // were, whole, so that restore() can undo it.
    Removal remove(const QList<qint64> &ids);
    // Puts removed reports back with their own ids, in one transaction,
    // without the duplicate check (they were kept once already). A report
    // that is there already is left as it is; one whose id another report
    // has taken since (ids start again after a new term) is put back under
    // a new id.
    Restored restore(const QList<Row> &rows);

    // Copies a class board's file into the school's database: its reports,
    // class lists, merged names and desk names. Safe to repeat: a report
    // that is there already (the same moment, computer and text) is not
    // added again, nor is a list entry. Done in batches, each kept whole,
    // so a failure part way keeps what was copied, and copying again
    // finishes the rest.
    struct ImportResult
    {
        qint64 read = 0;  // reports in the file
        qint64 added = 0; // of them, new to the database
        StoreFault fault = StoreFault::None;
        QString problem; // for the teacher: what went wrong and what to do
        bool ok() const { return fault == StoreFault::None; }
    };
    ImportResult importFile(const QString &path, const std::function<void(qint64 done, qint64 total)> &progress = {});

private:
    AddResult write(const QList<std::pair<QString, QVariantList>> &statements);
    struct Attempt;
    struct LockAttempt;
    struct Salvage;
    Attempt tryOpen(const Source &source);
    LockAttempt takeLock(const QString &path);
    void closeConnection();
    bool setAside(const QString &path);
    Salvage salvage(const QString &from);
    void openInMemory();
    bool openView(const QString &path);
    Opened waitFor(StoreFault fault, const QString &problem);
    bool openAnother(const Source &source, bool writing);
    ArchiveResult refuseArchive(ArchiveResult result, StoreFault fault, const QString &problem) const;
    QString whyNotWritable() const;
    Opened openSchool(const StorePlace &place);
    StoreFault faultFor(const QSqlError &error) const;
    QString beginStatement() const;
    AddResult addToSchool(const QList<Incoming> &reports);
    QString distinctStatement(const QString &column) const;

    QString m_connection;
    QString m_path;
    StorePlace m_place;
    QString m_changeMark;
    Source m_source;
    std::unique_ptr<QLockFile> m_lock;
    QString m_problem;
    QString m_setAside;
    StoreFault m_fault = StoreFault::None;
    bool m_keeping = false;
};
