#include "board/classrecord.h"

#include "catalogue/exercisecatalogue.h"
#include "reportstore/pupilname.h"

#include <QSet>

#include <algorithm>
#include <climits>

namespace {

QString identityOf(const QString &programId, const QString &key)
{
    return programId + QLatin1Char('\n') + key;
}

} // namespace

int ClassRecord::Grid::roundsOf(int pupil) const
{
    int rounds = 0;
    for (const Cell &cell : cells[pupil])
        rounds += cell.rounds;
    return rounds;
}

QDateTime ClassRecord::Grid::lastPlayed(int pupil) const
{
    QDateTime last;
    for (const Cell &cell : cells[pupil]) {
        if (cell.rounds > 0 && (!last.isValid() || cell.lastAt > last))
            last = cell.lastAt;
    }
    return last;
}

void ClassRecord::setSetup(const ReportStore::ClassSetup &setup)
{
    m_setup = setup;
    m_identity.clear();
    m_listNames.clear();
    for (auto list = setup.lists.cbegin(); list != setup.lists.cend(); ++list) {
        for (const QString &name : list.value()) {
            const QString key = PupilName::key(name);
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
            const QString pupil = PupilName::key(alias.value());
            if (names.contains(pupil) && !names.contains(alias.key()))
                m_identity[aliases.key()].insert(alias.key(), pupil);
        }
    }
    resolveAll();
}

QString ClassRecord::pupilKeyOf(const QString &programId, const QString &name) const
{
    const QString key = PupilName::key(name);
    const auto room = m_identity.constFind(programId);
    if (room != m_identity.cend()) {
        const auto known = room->constFind(key);
        if (known != room->cend())
            return *known;
    }
    return key;
}

void ClassRecord::resolveAll()
{
    m_pupilOf.resize(m_reports.size());
    for (std::size_t i = 0; i < m_reports.size(); ++i)
        m_pupilOf[i] = pupilKeyOf(m_reports[i].programId, m_reports[i].name);
}

void ClassRecord::add(const QList<ReportStore::Stored> &reports)
{
    for (const ReportStore::Stored &report : reports) {
        // Reports come in the order they were kept; one read twice (a
        // refresh that overlaps the first read) is left out.
        if (report.id <= m_lastId)
            continue;
        m_lastId = report.id;
        m_reports.push_back(report);
        m_pupilOf.push_back(pupilKeyOf(report.programId, report.name));
    }
}

void ClassRecord::clear()
{
    m_reports.clear();
    m_pupilOf.clear();
    m_lastId = 0;
}

bool ClassRecord::inScope(const ReportStore::Stored &report, const Scope &scope) const
{
    if (!scope.programId.isEmpty() && report.programId != scope.programId)
        return false;
    // Days are the teacher's days: local time, as the filters show them.
    const QDate day = report.received.toLocalTime().date();
    if (scope.from.isValid() && day < scope.from)
        return false;
    if (scope.to.isValid() && day > scope.to)
        return false;
    return true;
}

QList<ClassRecord::Pupil> ClassRecord::pupilsWhere(const QString &programId, const std::vector<bool> *reportsIn) const
{
    struct Gathered
    {
        Pupil pupil;
        // Spellings typed, by how often, and the first time each came.
        QHash<QString, std::pair<int, qsizetype>> typed;
    };
    QHash<QString, Gathered> gathered;
    QStringList order; // identities in the order first met, for ties
    const auto gather = [&](const QString &room, const QString &key) -> Gathered & {
        const QString identity = identityOf(room, key);
        auto found = gathered.find(identity);
        if (found == gathered.end()) {
            found = gathered.insert(identity, {});
            found->pupil.programId = room;
            found->pupil.key = key;
            const QString listed = m_listNames.value(room).value(key);
            found->pupil.onList = !listed.isEmpty();
            found->pupil.name = listed;
            order.append(identity);
        }
        return *found;
    };
    for (auto list = m_listNames.cbegin(); list != m_listNames.cend(); ++list) {
        if (!programId.isEmpty() && list.key() != programId)
            continue;
        for (auto name = list->cbegin(); name != list->cend(); ++name)
            gather(list.key(), name.key());
    }
    for (std::size_t i = 0; i < m_reports.size(); ++i) {
        const ReportStore::Stored &report = m_reports[i];
        if (!programId.isEmpty() && report.programId != programId)
            continue;
        Gathered &entry = gather(report.programId, m_pupilOf[i]);
        auto spelling = entry.typed.find(report.name);
        if (spelling == entry.typed.end())
            spelling = entry.typed.insert(report.name, {0, qsizetype(i)});
        // Only the reports of the scope make a pupil appear; every spelling
        // is still known, so that a filter by the pupil finds them all.
        if (!reportsIn || (*reportsIn)[i])
            ++spelling->first;
    }
    QList<Pupil> pupils;
    for (const QString &identity : std::as_const(order)) {
        Gathered &entry = gathered[identity];
        Pupil &pupil = entry.pupil;
        QList<std::pair<QString, std::pair<int, qsizetype>>> spellings;
        int played = 0;
        for (auto typed = entry.typed.cbegin(); typed != entry.typed.cend(); ++typed) {
            spellings.append({typed.key(), typed.value()});
            played += typed.value().first;
        }
        if (!pupil.onList && played == 0)
            continue;
        // Most used first; the first typed among equals.
        std::sort(spellings.begin(), spellings.end(), [](const auto &a, const auto &b) {
            return a.second.first != b.second.first ? a.second.first > b.second.first
                                                    : a.second.second < b.second.second;
        });
        for (const auto &spelling : spellings)
            pupil.spellings.append(spelling.first);
        if (pupil.onList) {
            // The list's spelling leads when it was typed as it stands.
            const qsizetype own = pupil.spellings.indexOf(pupil.name);
            if (own > 0)
                pupil.spellings.move(own, 0);
            else if (own < 0)
                pupil.spellings.prepend(pupil.name);
        } else {
            pupil.name = pupil.spellings.value(0);
        }
        pupils.append(pupil);
    }
    std::sort(pupils.begin(), pupils.end(), [](const Pupil &a, const Pupil &b) {
        if (a.programId != b.programId)
            return PupilName::lessThan(a.programId, b.programId);
        if (a.onList != b.onList)
            return a.onList;
        return PupilName::lessThan(a.name, b.name);
    });
    return pupils;
}

QList<ClassRecord::Pupil> ClassRecord::pupils(const QString &programId) const
{
    std::vector<bool> all(m_reports.size(), true);
    return pupilsWhere(programId, &all);
}

ClassRecord::Grid ClassRecord::grid(const Scope &scope) const
{
    std::vector<bool> in(m_reports.size());
    QSet<QString> drillsPlayed;
    for (std::size_t i = 0; i < m_reports.size(); ++i) {
        in[i] = inScope(m_reports[i], scope);
        if (in[i])
            drillsPlayed.insert(m_reports[i].drill);
    }
    Grid grid;
    grid.pupils = pupilsWhere(scope.programId, &in);
    grid.drills = QStringList(drillsPlayed.cbegin(), drillsPlayed.cend());
    std::sort(grid.drills.begin(), grid.drills.end(), [](const QString &a, const QString &b) {
        const int orderA = drillOrder(a);
        const int orderB = drillOrder(b);
        return orderA != orderB ? orderA < orderB : PupilName::lessThan(a, b);
    });
    QHash<QString, int> row;
    for (int p = 0; p < grid.pupils.size(); ++p)
        row.insert(identityOf(grid.pupils[p].programId, grid.pupils[p].key), p);
    QHash<QString, int> column;
    for (int d = 0; d < grid.drills.size(); ++d)
        column.insert(grid.drills[d], d);
    grid.cells.assign(grid.pupils.size(), std::vector<Cell>(grid.drills.size()));
    for (std::size_t i = 0; i < m_reports.size(); ++i) {
        if (!in[i])
            continue;
        const ReportStore::Stored &report = m_reports[i];
        Cell &cell = grid.cells[row.value(identityOf(report.programId, m_pupilOf[i]))][column.value(report.drill)];
        ++cell.rounds;
        cell.right += report.score;
        cell.asked += report.outOf;
        if (cell.rounds == 1 || report.score > cell.bestScore) {
            cell.bestScore = report.score;
            cell.bestOutOf = report.outOf;
        }
        // Reports are held in the order kept, so the last one met is the
        // last round.
        cell.lastScore = report.score;
        cell.lastOutOf = report.outOf;
        cell.lastAt = report.received;
    }
    return grid;
}

QList<ClassRecord::Pupil> ClassRecord::notPlayed(const Scope &scope) const
{
    const Grid all = grid(scope);
    QList<Pupil> waiting;
    for (int p = 0; p < all.pupils.size(); ++p) {
        if (all.pupils[p].onList && all.roundsOf(p) == 0)
            waiting.append(all.pupils[p]);
    }
    return waiting;
}

QList<ReportStore::Stored> ClassRecord::reportsOf(const Pupil &pupil, const Scope &scope) const
{
    QList<ReportStore::Stored> reports;
    for (std::size_t i = 0; i < m_reports.size(); ++i) {
        const ReportStore::Stored &report = m_reports[i];
        if (report.programId == pupil.programId && m_pupilOf[i] == pupil.key && inScope(report, scope))
            reports.append(report);
    }
    return reports;
}

QList<ReportStore::PupilDrill> ClassRecord::summary(const Scope &scope, const Pupil *pupil) const
{
    const Grid all = grid(scope);
    // Each pupil's scores per drill in the order received, for the halves
    // of the term and the perfect rounds.
    QHash<QString, std::vector<std::pair<int, int>>> scores;
    for (std::size_t i = 0; i < m_reports.size(); ++i) {
        const ReportStore::Stored &report = m_reports[i];
        if (inScope(report, scope))
            scores[identityOf(report.programId, m_pupilOf[i]) + QLatin1Char('\n') + report.drill].push_back(
                {report.score, report.outOf});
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
            ReportStore::PupilDrill row;
            row.name = who.name;
            row.drill = all.drills[d];
            row.rounds = cell.rounds;
            row.bestScore = cell.bestScore;
            row.lastScore = cell.lastScore;
            row.lastOutOf = cell.lastOutOf;
            const auto &rounds = scores.value(identityOf(who.programId, who.key) + QLatin1Char('\n') + row.drill);
            // The earlier half is the first rounds/2 (none for one round);
            // the later half is the rest.
            const std::size_t half = rounds.size() / 2;
            double earlier = 0;
            double later = 0;
            for (std::size_t r = 0; r < rounds.size(); ++r) {
                const double share = rounds[r].second > 0 ? double(rounds[r].first) / rounds[r].second : 0.0;
                (r < half ? earlier : later) += share;
                if (rounds[r].first == rounds[r].second)
                    ++row.perfectRounds;
            }
            row.laterShare = later / double(rounds.size() - half);
            row.earlierShare = half > 0 ? earlier / double(half) : row.laterShare;
            rows.append(row);
        }
    }
    return rows;
}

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
