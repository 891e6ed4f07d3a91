/*
 * Holds every report read from the store as a small Held record whose texts are indexes into
 * interned lists, and groups the reports into pupils (Entry) by folded name key, class lists and
 * merges. setSetup rebuilds the list and merge tables, then resolveAll regroups every held report;
 * add takes new reports in by rising id. Each view starts with pass, which flags the reports,
 * pupils and drills a scope takes. gridOf sums cells, summary adds per-round shares, and notPlayed
 * and reportsOf filter. pupilsOf keeps the sorted pupil list cached until m_orderedStale says a
 * pupil or spelling was added.
 */
#include "board/classrecord.h"

#include "catalogue/exercisecatalogue.h"
#include "reportstore/pupilname.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <limits>
#include <utility>

namespace {

// Joins classroom and key with a line break into one hash key; m_entryIndex is keyed this way.
QString identityOf(const QString &programId, const QString &key)
{
    return programId + QLatin1Char('\n') + key;
}

} // namespace

// One char flag per element of m_held, m_entries and m_drills respectively, set to 1 by pass for
// what the scope takes.
struct ClassRecord::Passed
{
    std::vector<char> report; // the report is in the scope
    std::vector<char> pupil;  // the pupil has a report in the scope
    std::vector<char> drill;  // the drill has a report in the scope
};

int ClassRecord::Grid::roundsOf(int pupil) const
{
    int rounds = 0;
    for (const Cell &cell : cells[pupil])
        rounds += cell.rounds;
    return rounds;
}

// Returns the latest lastAt over the row's cells that have rounds, or an invalid QDateTime when
// the pupil has none.
QDateTime ClassRecord::Grid::lastPlayed(int pupil) const
{
    QDateTime last;
    for (const Cell &cell : cells[pupil]) {
        if (cell.rounds > 0 && (!last.isValid() || cell.lastAt > last))
            last = cell.lastAt;
    }
    return last;
}

// Each list name's key maps to itself in m_identity, and the first spelling of a key stays the
// list's spelling. A name that folds to an empty key, or to a key already on that list, is passed
// over.
void ClassRecord::setSetup(const ReportStore::ClassSetup &setup)
{
    m_setup = setup;
    m_identity.clear();
    m_listNames.clear();
    for (auto list = setup.lists.cbegin(); list != setup.lists.cend(); ++list) {
        for (const QString &name : list.value()) {
            const QString key = keyOf(name);
            if (key.isEmpty() || m_listNames[list.key()].contains(key))
                continue;
            m_listNames[list.key()].insert(key, name);
            m_identity[list.key()].insert(key, key);
        }
    }
    // A merge points at a pupil of the list; one whose pupil has left the
    // list since is kept by the store but groups nothing.
    for (auto aliases = setup.aliases.cbegin(); aliases != setup.aliases.cend(); ++aliases) {
        const QHash<QString, QString> &names = m_listNames[aliases.key()];
        for (auto alias = aliases.value().cbegin(); alias != aliases.value().cend(); ++alias) {
            const QString pupil = keyOf(alias.value());
            // The alias side is already a key. It is merged only into a pupil on the list, and
            // only when it is not itself a list pupil, so one list pupil is never folded into
            // another.
            if (names.contains(pupil) && !names.contains(alias.key()))
                m_identity[aliases.key()].insert(alias.key(), pupil);
        }
    }
    // The identity tables changed, so every held report is grouped again.
    resolveAll();
}

// Memoizes PupilName::key in the mutable m_keys, so const lookups can fill the cache and each
// distinct spelling is folded once.
QString ClassRecord::keyOf(const QString &name) const
{
    auto found = m_keys.constFind(name);
    if (found == m_keys.cend())
        found = m_keys.insert(name, PupilName::key(name));
    return *found;
}

// Folds the name, then follows the classroom's identity table to a list pupil. A name on no list
// and not merged is its own key.
QString ClassRecord::pupilKeyOf(const QString &programId, const QString &name) const
{
    const QString key = keyOf(name);
    const auto room = m_identity.constFind(programId);
    if (room != m_identity.cend()) {
        const auto known = room->constFind(key);
        if (known != room->cend())
            return *known;
    }
    return key;
}

// Finds or adds the Entry for a classroom and key; a new entry marks the ordered pupils stale.
int ClassRecord::entryFor(const QString &programId, const QString &key)
{
    const QString identity = identityOf(programId, key);
    const auto found = m_entryIndex.constFind(identity);
    if (found != m_entryIndex.cend())
        return *found;
    m_entries.push_back({programId, key, {}});
    m_entryIndex.insert(identity, int(m_entries.size()) - 1);
    m_orderedStale = true;
    return int(m_entries.size()) - 1;
}

// The same text always gets the same index; a new text is appended and its position recorded.
int ClassRecord::intern(QStringList &texts, QHash<QString, int> &index, const QString &text)
{
    const auto found = index.constFind(text);
    if (found != index.cend())
        return *found;
    texts.append(text);
    index.insert(text, int(texts.size()) - 1);
    return int(texts.size()) - 1;
}

// held must be an element of m_held, because its offset from data() is stored as the report in
// which a spelling was first typed, which breaks ties among spellings. Only a new spelling marks
// the order stale; later repeats only raise its count.
int ClassRecord::pupilOf(const Held &held)
{
    const QString &room = m_rooms[held.room];
    const QString &name = m_names[held.name];
    const int pupil = entryFor(room, pupilKeyOf(room, name));
    auto spelling = m_entries[pupil].typed.find(name);
    if (spelling == m_entries[pupil].typed.end()) {
        spelling = m_entries[pupil].typed.insert(name, {0, qsizetype(&held - m_held.data())});
        m_orderedStale = true;
    }
    ++spelling->first;
    return pupil;
}

// The pupil is resolved on the element already in m_held, so pupilOf sees its true index there.
void ClassRecord::take(const ReportStore::Stored &report)
{
    Held held{};
    held.id = report.id;
    held.receivedMs = report.received.toMSecsSinceEpoch();
    held.day = dayOf(report.received);
    held.room = intern(m_rooms, m_roomIndex, report.programId);
    held.name = intern(m_names, m_nameIndex, report.name);
    held.drill = intern(m_drills, m_drillIndex, report.drill);
    held.score = report.score;
    held.outOf = report.outOf;
    m_held.push_back(held);
    m_held.back().pupil = pupilOf(m_held.back());
}

// Caches the half-open span from the start of the day to the start of the next, in ms; taking both
// bounds from startOfDay keeps days of 23 or 25 hours right. A report inside the span skips the
// local-time conversion.
qint64 ClassRecord::dayOf(const QDateTime &received)
{
    const qint64 ms = received.toMSecsSinceEpoch();
    if (ms >= m_dayStartMs && ms < m_dayEndMs)
        return m_day;
    // Days are the teacher's days: local time, as the filters show them.
    const QDate day = received.toLocalTime().date();
    m_day = day.toJulianDay();
    m_dayStartMs = day.startOfDay().toMSecsSinceEpoch();
    m_dayEndMs = day.addDays(1).startOfDay().toMSecsSinceEpoch();
    return m_day;
}

void ClassRecord::resolveAll()
{
    // Who each report's pupil is changes with the lists and merges; the
    // reports themselves stay as they are.
    m_entries.clear();
    m_entryIndex.clear();
    m_orderedStale = true;
    // Entries start empty again, so spelling counts and first-typed positions are rebuilt by
    // walking the reports in their held order.
    for (Held &held : m_held)
        held.pupil = pupilOf(held);
}

void ClassRecord::add(const QList<ReportStore::Stored> &reports)
{
    // No reserve() here: reserving for each small batch would move every
    // report held each time, where growing by doubling moves them rarely.
    for (const ReportStore::Stored &report : reports) {
        // Reports come in the order they were kept; one read twice (a
        // refresh that overlaps the first read) is left out.
        if (report.id <= m_lastId)
            continue;
        // Dropping repeats this way relies on ids rising in the order reports are kept.
        m_lastId = report.id;
        take(report);
    }
}

// Only reports and their interned texts go; the setup, the list and identity tables and the key
// cache stay, so later reports group as before.
void ClassRecord::clear()
{
    m_held.clear();
    m_rooms.clear();
    m_roomIndex.clear();
    m_names.clear();
    m_nameIndex.clear();
    m_entries.clear();
    m_entryIndex.clear();
    m_drills.clear();
    m_drillIndex.clear();
    m_lastId = 0;
    m_orderedStale = true;
}

ClassRecord::Passed ClassRecord::pass(const Scope &scope) const
{
    Passed passed;
    passed.report.assign(m_held.size(), 0);
    passed.pupil.assign(m_entries.size(), 0);
    passed.drill.assign(m_drills.size(), 0);
    // An invalid date leaves that end open; both ends are inclusive Julian days.
    const qint64 from = scope.from.isValid() ? scope.from.toJulianDay() : std::numeric_limits<qint64>::min();
    const qint64 to = scope.to.isValid() ? scope.to.toJulianDay() : std::numeric_limits<qint64>::max();
    // -1 takes every classroom. A classroom never seen becomes -2, which no room index equals, so
    // no report passes.
    const int room = scope.programId.isEmpty() ? -1 : int(m_roomIndex.value(scope.programId, -2));
    for (std::size_t i = 0; i < m_held.size(); ++i) {
        const Held &held = m_held[i];
        if (held.day < from || held.day > to || (room != -1 && held.room != room))
            continue;
        passed.report[i] = 1;
        passed.pupil[held.pupil] = 1;
        passed.drill[held.drill] = 1;
    }
    return passed;
}

// With played null, every known pupil is returned. With a flag vector indexed by entry, a pupil on
// no list shows only if its entry is flagged.
QList<ClassRecord::Pupil> ClassRecord::pupilsOf(const QString &programId, const std::vector<char> *played) const
{
    if (m_orderedStale) {
        m_orderedStale = false;
        m_ordered.clear();
        m_orderedEntry.clear();
        QList<std::pair<Pupil, int>> all;
        QSet<QString> seen;
        const auto spellingsOf = [](const Entry &entry) {
            QList<std::pair<QString, std::pair<int, qsizetype>>> spellings;
            for (auto typed = entry.typed.cbegin(); typed != entry.typed.cend(); ++typed)
                spellings.append({typed.key(), typed.value()});
            // Most used first; the first typed among equals.
            std::sort(spellings.begin(), spellings.end(), [](const auto &a, const auto &b) {
                return a.second.first != b.second.first ? a.second.first > b.second.first
                                                        : a.second.second < b.second.second;
            });
            QStringList names;
            for (const auto &spelling : spellings)
                names.append(spelling.first);
            return names;
        };
        for (std::size_t e = 0; e < m_entries.size(); ++e) {
            const Entry &entry = m_entries[e];
            Pupil pupil;
            pupil.programId = entry.programId;
            pupil.key = entry.key;
            pupil.name = m_listNames.value(entry.programId).value(entry.key);
            pupil.onList = !pupil.name.isEmpty();
            pupil.spellings = spellingsOf(entry);
            if (pupil.onList) {
                // The list's spelling leads when it was typed as it stands.
                const qsizetype own = pupil.spellings.indexOf(pupil.name);
                if (own > 0)
                    pupil.spellings.move(own, 0);
                else if (own < 0)
                    pupil.spellings.prepend(pupil.name);
            } else {
                // Off the list, the most typed spelling becomes the name.
                pupil.name = pupil.spellings.value(0);
            }
            seen.insert(identityOf(pupil.programId, pupil.key));
            all.append({pupil, int(e)});
        }
        // The list's pupils who have not played at all.
        for (auto list = m_listNames.cbegin(); list != m_listNames.cend(); ++list) {
            // Such pupils get entry -1 and the list's spelling as their only one.
            for (auto name = list->cbegin(); name != list->cend(); ++name) {
                if (!seen.contains(identityOf(list.key(), name.key())))
                    all.append({{list.key(), name.key(), name.value(), true, {name.value()}}, -1});
            }
        }
        // Sorts by classroom, then list pupils before the rest, then name, with both texts
        // compared by PupilName::lessThan.
        std::sort(all.begin(), all.end(), [](const auto &left, const auto &right) {
            const Pupil &a = left.first;
            const Pupil &b = right.first;
            if (a.programId != b.programId)
                return PupilName::lessThan(a.programId, b.programId);
            if (a.onList != b.onList)
                return a.onList;
            return PupilName::lessThan(a.name, b.name);
        });
        for (const auto &[pupil, entry] : std::as_const(all)) {
            m_ordered.append(pupil);
            m_orderedEntry.push_back(entry);
        }
    }
    QList<Pupil> pupils;
    for (qsizetype i = 0; i < m_ordered.size(); ++i) {
        const Pupil &pupil = m_ordered[i];
        if (!programId.isEmpty() && pupil.programId != programId)
            continue;
        // Only a report of the scope makes a pupil of no list appear.
        if (!pupil.onList && played && (m_orderedEntry[i] < 0 || !(*played)[m_orderedEntry[i]]))
            continue;
        pupils.append(pupil);
    }
    return pupils;
}

QList<ClassRecord::Pupil> ClassRecord::pupils(const QString &programId) const
{
    return pupilsOf(programId, nullptr);
}

// Sorts the scope's drills by their place in the program, breaking ties, including unknown drills,
// by name. row and column turn entry and drill indexes into grid positions. A report that passed
// flagged its pupil and drill, so both are in the grid and its lookups land inside it.
ClassRecord::Grid ClassRecord::gridOf(const Scope &scope, const Passed &passed) const
{
    Grid grid;
    grid.pupils = pupilsOf(scope.programId, &passed.pupil);
    for (qsizetype d = 0; d < m_drills.size(); ++d) {
        if (passed.drill[d])
            grid.drills.append(m_drills[d]);
    }
    std::sort(grid.drills.begin(), grid.drills.end(), [](const QString &a, const QString &b) {
        const int orderA = drillOrder(a);
        const int orderB = drillOrder(b);
        return orderA != orderB ? orderA < orderB : PupilName::lessThan(a, b);
    });
    std::vector<int> row(m_entries.size(), -1);
    for (int p = 0; p < grid.pupils.size(); ++p) {
        const auto entry = m_entryIndex.constFind(identityOf(grid.pupils[p].programId, grid.pupils[p].key));
        if (entry != m_entryIndex.cend())
            row[*entry] = p;
    }
    std::vector<int> column(m_drills.size(), -1);
    for (int d = 0; d < grid.drills.size(); ++d)
        column[m_drillIndex.value(grid.drills[d])] = d;
    grid.cells.assign(grid.pupils.size(), std::vector<Cell>(grid.drills.size()));
    // Times are made only for the last round of each cell: turning a time
    // into the teacher's local time is the slow part.
    std::vector<std::vector<qint64>> lastMs(grid.pupils.size(), std::vector<qint64>(grid.drills.size(), 0));
    for (std::size_t i = 0; i < m_held.size(); ++i) {
        if (!passed.report[i])
            continue;
        const Held &held = m_held[i];
        Cell &cell = grid.cells[row[held.pupil]][column[held.drill]];
        // Each later report overwrites this, so it ends at the cell's last round.
        lastMs[row[held.pupil]][column[held.drill]] = held.receivedMs;
        ++cell.rounds;
        cell.right += held.score;
        cell.asked += held.outOf;
        // Best means the highest score, not the highest share. On a tie the earlier round stays,
        // and bestOutOf comes from the best round.
        if (cell.rounds == 1 || held.score > cell.bestScore) {
            cell.bestScore = held.score;
            cell.bestOutOf = held.outOf;
        }
        // Reports are held in the order kept, so the last one met is the
        // last round.
        cell.lastScore = held.score;
        cell.lastOutOf = held.outOf;
    }
    // Cells with no rounds keep an invalid lastAt.
    for (int p = 0; p < grid.pupils.size(); ++p) {
        for (int d = 0; d < grid.drills.size(); ++d) {
            if (grid.cells[p][d].rounds > 0)
                grid.cells[p][d].lastAt = QDateTime::fromMSecsSinceEpoch(lastMs[p][d]);
        }
    }
    return grid;
}

ClassRecord::Grid ClassRecord::grid(const Scope &scope) const
{
    return gridOf(scope, pass(scope));
}

// pupilsOf with the scope's flags returns every list pupil. Of those, the ones kept have no entry
// at all or an entry that took no report in the scope.
QList<ClassRecord::Pupil> ClassRecord::notPlayed(const Scope &scope) const
{
    const Passed passed = pass(scope);
    QList<Pupil> waiting;
    for (const Pupil &pupil : pupilsOf(scope.programId, &passed.pupil)) {
        const auto entry = m_entryIndex.constFind(identityOf(pupil.programId, pupil.key));
        if (pupil.onList && (entry == m_entryIndex.cend() || !passed.pupil[*entry]))
            waiting.append(pupil);
    }
    return waiting;
}

// A pupil with no entry has never played, so the result is empty before any pass. Only the fields
// the views show are filled, in held order.
QList<ReportStore::Stored> ClassRecord::reportsOf(const Pupil &pupil, const Scope &scope) const
{
    QList<ReportStore::Stored> reports;
    const auto entry = m_entryIndex.constFind(identityOf(pupil.programId, pupil.key));
    if (entry == m_entryIndex.cend())
        return reports;
    const Passed passed = pass(scope);
    for (std::size_t i = 0; i < m_held.size(); ++i) {
        const Held &held = m_held[i];
        if (!passed.report[i] || held.pupil != *entry)
            continue;
        ReportStore::Stored report;
        report.id = held.id;
        report.received = QDateTime::fromMSecsSinceEpoch(held.receivedMs);
        report.programId = m_rooms[held.room];
        report.name = m_names[held.name];
        report.drill = m_drills[held.drill];
        report.score = held.score;
        report.outOf = held.outOf;
        reports.append(report);
    }
    return reports;
}

// Builds the same grid as grid(scope), so pupilOfRow's indexes point into grid(scope).pupils. The
// row and column maps are made again to file each report's score and outOf under its cell.
QList<ReportStore::PupilDrill> ClassRecord::summary(const Scope &scope, const Pupil *pupil, QList<int> *pupilOfRow) const
{
    const Passed passed = pass(scope);
    const Grid all = gridOf(scope, passed);
    // Each pupil's scores per drill in the order received, for the halves
    // of the term and the perfect rounds.
    std::vector<int> row(m_entries.size(), -1);
    for (int p = 0; p < all.pupils.size(); ++p) {
        const auto entry = m_entryIndex.constFind(identityOf(all.pupils[p].programId, all.pupils[p].key));
        if (entry != m_entryIndex.cend())
            row[*entry] = p;
    }
    std::vector<int> column(m_drills.size(), -1);
    for (int d = 0; d < all.drills.size(); ++d)
        column[m_drillIndex.value(all.drills[d])] = d;
    std::vector<std::vector<std::vector<std::pair<int, int>>>> scores(
        all.pupils.size(), std::vector<std::vector<std::pair<int, int>>>(all.drills.size()));
    for (std::size_t i = 0; i < m_held.size(); ++i) {
        if (passed.report[i])
            scores[row[m_held[i].pupil]][column[m_held[i].drill]].push_back({m_held[i].score, m_held[i].outOf});
    }
    QList<ReportStore::PupilDrill> rows;
    for (int p = 0; p < all.pupils.size(); ++p) {
        const Pupil &who = all.pupils[p];
        if (pupil && (who.programId != pupil->programId || who.key != pupil->key))
            continue;
        for (int d = 0; d < all.drills.size(); ++d) {
            const Cell &cell = all.cells[p][d];
            if (cell.rounds == 0)
                continue;
            ReportStore::PupilDrill summed;
            summed.name = who.name;
            summed.drill = all.drills[d];
            summed.rounds = cell.rounds;
            summed.bestScore = cell.bestScore;
            summed.lastScore = cell.lastScore;
            summed.lastOutOf = cell.lastOutOf;
            const auto &rounds = scores[p][d];
            // The earlier half is the first rounds/2 (none for one round);
            // the later half is the rest.
            const std::size_t half = rounds.size() / 2;
            double earlier = 0;
            double later = 0;
            for (std::size_t r = 0; r < rounds.size(); ++r) {
                // A round that asks nothing counts as share 0, and a round whose score equals
                // outOf counts as perfect, 0 out of 0 included. With 5 rounds, half is 2:
                // earlierShare averages rounds 1 and 2, and laterShare averages rounds 3 to 5.
                // With one round, both equal that round's share.
                const double share = rounds[r].second > 0 ? double(rounds[r].first) / rounds[r].second : 0.0;
                (r < half ? earlier : later) += share;
                if (rounds[r].first == rounds[r].second)
                    ++summed.perfectRounds;
            }
            // rounds.size() - half is at least 1, since cells without rounds were skipped.
            summed.laterShare = later / double(rounds.size() - half);
            summed.earlierShare = half > 0 ? earlier / double(half) : summed.laterShare;
            rows.append(summed);
            if (pupilOfRow)
                pupilOfRow->append(p);
        }
    }
    return rows;
}

// Returns the drill's position in kExercises, matched by teacherName, or INT_MAX, above every real
// place, when it is absent.
int drillOrder(const QString &drill)
{
    int place = 0;
    for (const Exercise &exercise : kExercises) {
        if (drill == QLatin1String(exercise.teacherName))
            return place;
        ++place;
    }
    return INT_MAX;
}

// Finds the exercise by teacherName and shows its caption. When another exercise has the same
// caption, the category of its button is added in brackets.
QString gridDrillName(const QString &drill)
{
    for (const Exercise &exercise : kExercises) {
        if (drill != QLatin1String(exercise.teacherName))
            continue;
        const QString caption = QString::fromLatin1(exercise.caption);
        for (const Exercise &other : kExercises) {
            if (&other != &exercise && caption == QLatin1String(other.caption))
                return QStringLiteral("%1 (%2)").arg(caption, QLatin1String(categoryName(exercise.categoryButton)));
        }
        return caption;
    }
    return drill;
}
