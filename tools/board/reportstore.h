#pragma once

#include "reportdatagram.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLockFile>
#include <QString>

#include <memory>

// The class board's reports, kept in an SQLite database through Qt SQL, so
// everything received is there again after a restart.
//
// - Reports are added in batches, each in one transaction: the board takes
//   thousands a second and a crash loses at most the batch in flight.
// - The same report text from the same computer within kDuplicateWindowMs is
//   kept once: a datagram heard twice (two program IDs on one group, a
//   network that repeats) is one round.
// - The database is opened for this board alone: a lock file beside it says
//   which board holds it. A file another board holds, or another program
//   keeps locked, is reported as locked and left alone; a file that is
//   damaged, or is not a class board database, is reported and moved aside
//   under a new name, never overwritten, and a new one is started. In both
//   cases problem() says what happened, for the teacher to read.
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

    // Every field optional: an empty text or an invalid date matches all.
    // pupil and drill match whole names.
    struct Filter
    {
        QString pupil;
        QString drill;
        QDate from; // received on or after this day (local time)
        QDate to;   // received on or before this day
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

    // The columns the reports can be listed by.
    enum class Column { Received, Computer, Pupil, Drill, Score };
    struct Order
    {
        Column column = Column::Received;
        bool ascending = false;
    };

    // Where a reader finds the same reports.
    struct Source
    {
        QString databaseName;
        QString connectOptions;
        bool sharedMemory = false;
    };

    enum class Opened {
        Kept,          // the file is in use and keeps everything
        KeptAfresh,    // a damaged file was moved aside and a new one started
        NotKept,       // the file is locked or cannot be made: this run keeps reports in memory only
    };

    explicit ReportStore(const QString &connectionName = QStringLiteral("reports"));
    ~ReportStore();
    ReportStore(const ReportStore &) = delete;
    ReportStore &operator=(const ReportStore &) = delete;

    // The file in the user's data folder that the board uses.
    static QString defaultPath();

    Opened open(const QString &path);
    // Opens a second connection to the reports of an open store, for use on
    // the calling thread: one that only reads, or the one that adds while
    // the store's own connection reads. False if it cannot be opened.
    bool openReader(const Source &source);
    bool openWriter(const Source &source);
    Source source() const;
    void close();
    bool isKeeping() const { return m_keeping; }
    QString problem() const { return m_problem; }
    QString setAsidePath() const { return m_setAside; }

    // Adds the batch in one transaction; returns how many were new.
    int add(const QList<Incoming> &reports);

    qint64 count(const Filter &filter = {}) const;
    // The newest reports that match, newest first, at most `limit`.
    QList<Stored> newest(const Filter &filter, int limit) const;
    // The first `limit` of all the reports that match, in the given order;
    // equal values in that column are ordered by when they arrived, in the
    // same direction.
    QList<Stored> listed(const Filter &filter, Order order, int limit) const;
    QStringList pupils() const;
    QStringList drills() const;
    QList<PupilDrill> pupilSummary(const Filter &filter) const;

private:
    enum class Attempt { Ready, Locked, Damaged, Failed };
    Attempt tryOpen(const Source &source);
    void closeConnection();
    bool setAside(const QString &path);
    void openInMemory();
    bool openAnother(const Source &source, bool writing);

    QString m_connection;
    QString m_path;
    Source m_source;
    std::unique_ptr<QLockFile> m_lock;
    QString m_problem;
    QString m_setAside;
    bool m_keeping = false;
};
