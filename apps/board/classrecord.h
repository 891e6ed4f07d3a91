#pragma once

#include "reportstore/reportstore.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The class as the teacher's views see it: the reports read from the store,
// grouped into pupils by what the teacher has said (class lists, merged
// spellings) and by names that differ only in case, accents or blanks.
//
// It holds what the views need of every report in memory (a few numbers a
// report, each name and classroom once), so that changing the days, the
// classroom or a merge regroups at once without reading the file again;
// reports that arrive are added as they are kept. Nothing here writes: a merge is kept by the store, and the
// record is given the new setup.
class ClassRecord
{
public:
    // Which reports a view takes: one classroom or all, and the days.
    struct Scope
    {
        QString programId; // empty: every classroom
        QDate from;        // invalid: from the first report
        QDate to;          // invalid: to the last
    };

    struct Pupil
    {
        QString programId;
        // Who the pupil is: the key of the name on the class list, or of
        // the name typed. Two pupils of one classroom never share it.
        QString key;
        // As shown: the class list's spelling, or the spelling typed most.
        QString name;
        bool onList = false;
        // Every name typed that is this pupil (the list's own spelling
        // first when it was typed), over all the days kept.
        QStringList spellings;
    };

    struct Cell
    {
        int rounds = 0;
        int bestScore = 0;
        int bestOutOf = 0;
        int lastScore = 0;
        int lastOutOf = 0;
        QDateTime lastAt;
        qint64 right = 0; // questions answered right over all the rounds
        qint64 asked = 0;
        // Share of the questions answered right, 0 to 1; 0 with no rounds.
        double share() const { return asked > 0 ? double(right) / double(asked) : 0.0; }
    };

    // Pupils by drills over one scope.
    struct Grid
    {
        // The class list's pupils first, then those not on it, each part
        // in the order people expect of names; pupils of other classrooms
        // come after those of the first, by classroom.
        QList<Pupil> pupils;
        // The drills played in the scope, in the order the pupils'
        // program lists them; drills it does not know come last.
        QStringList drills;
        // cells[pupil][drill]
        std::vector<std::vector<Cell>> cells;
        int roundsOf(int pupil) const;
        QDateTime lastPlayed(int pupil) const;
    };

    void setSetup(const ReportStore::ClassSetup &setup);
    const ReportStore::ClassSetup &setup() const { return m_setup; }

    // Takes reports in; a report already taken (by its id) is left out.
    void add(const QList<ReportStore::Stored> &reports);
    void clear();
    qint64 lastId() const { return m_lastId; }
    qsizetype size() const { return qsizetype(m_held.size()); }

    Grid grid(const Scope &scope) const;
    // The pupils of the scope's class lists who have no round in it.
    QList<Pupil> notPlayed(const Scope &scope) const;
    // Everyone known in a classroom (or all), as in Grid::pupils, over all
    // the days kept: for the menus that choose a pupil.
    QList<Pupil> pupils(const QString &programId = {}) const;
    // Each pupil's drills in the scope as the class summary lists them, the
    // pupils in the grid's order and their drills in the program's; only
    // `pupil` when one is given.
    // `pupilOfRow`, when given, gets each row's pupil as an index into
    // grid(scope).pupils.
    QList<ReportStore::PupilDrill> summary(const Scope &scope, const Pupil *pupil = nullptr,
                                           QList<int> *pupilOfRow = nullptr) const;
    // One pupil's reports in the scope, oldest first: the id, time,
    // classroom, name, drill and score of each (not the computer, the
    // program's version or the pupil's date stamp, which no view here
    // shows).
    QList<ReportStore::Stored> reportsOf(const Pupil &pupil, const Scope &scope) const;
    // The pupil a name typed in a classroom is.
    QString pupilKeyOf(const QString &programId, const QString &name) const;

private:
    // A pupil as the reports make one: every report points at one of these
    // by index, so that grouping a term's reports is a pass over integers.
    struct Entry
    {
        QString programId;
        QString key;
        // Spellings typed, by how often over all the days, and the report
        // each was first typed in.
        QHash<QString, std::pair<int, qsizetype>> typed;
    };
    struct Passed; // which reports and pupils a scope takes
    Passed pass(const Scope &scope) const;
    int entryFor(const QString &programId, const QString &key);
    QString keyOf(const QString &name) const;
    void take(const ReportStore::Stored &report);
    static int intern(QStringList &texts, QHash<QString, int> &index, const QString &text);
    void resolveAll();
    QList<Pupil> pupilsOf(const QString &programId, const std::vector<char> *played) const;
    Grid gridOf(const Scope &scope, const Passed &passed) const;

    ReportStore::ClassSetup m_setup;
    // Per classroom: a key of a list name or a merged spelling, and the
    // key of the list pupil it is.
    QHash<QString, QHash<QString, QString>> m_identity;
    // Per classroom and pupil key: the list's spelling.
    QHash<QString, QHash<QString, QString>> m_listNames;
    // A report as the views need it: its texts as indexes of the lists
    // below, its pupil as an index of m_entries, and its day in the
    // teacher's time zone (a Julian day). 100,000 reports held whole took
    // 90 MB more than the board without them (measured); so they take
    // about 5 MB.
    struct Held
    {
        qint64 id;
        qint64 receivedMs;
        qint64 day;
        int room;
        int name;
        int drill;
        int pupil;
        int score;
        int outOf;
    };
    std::vector<Held> m_held;
    int pupilOf(const Held &held);
    QStringList m_rooms;
    QHash<QString, int> m_roomIndex;
    QStringList m_names;
    QHash<QString, int> m_nameIndex;
    std::vector<Entry> m_entries;
    QHash<QString, int> m_entryIndex; // classroom, a line break, key
    QStringList m_drills;
    QHash<QString, int> m_drillIndex;
    // Names repeat: each is folded once.
    mutable QHash<QString, QString> m_keys;
    // Every pupil in order, with its entry (-1 for a pupil of a list who
    // has not played), made again only when a pupil or a spelling is new:
    // putting names in the language's order is the costly part of a grid.
    mutable QList<Pupil> m_ordered;
    mutable std::vector<int> m_orderedEntry;
    mutable bool m_orderedStale = true;
    // The teacher's day a time falls on, kept for the day last asked
    // about: turning each report's time into local time is slow, and
    // reports come day by day.
    qint64 dayOf(const QDateTime &received);
    qint64 m_dayStartMs = 0;
    qint64 m_dayEndMs = 0;
    qint64 m_day = 0;
    qint64 m_lastId = 0;
};

// A drill as a teacher finds it in the pupils' program: the name of its
// button there ("Heads Up Coins"), with its category where two drills share
// a name ("Less Than A Dollar (Add Money)"). A drill the catalogue does not
// know keeps the name it came with.
QString gridDrillName(const QString &drill);
// The place of a drill in the pupils' program's own order; unknown drills
// sort after every known one.
int drillOrder(const QString &drill);
