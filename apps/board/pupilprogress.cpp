#include "board/pupilprogress.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The mean of the rounds' shares right, as the class summary takes it, so
// that the two pages a teacher holds side by side agree. Rounds that asked
// nothing (the board never stores one) have no share to add.
std::optional<double> meanShare(QList<PupilRound>::const_iterator begin, QList<PupilRound>::const_iterator end)
{
    double sum = 0;
    int counted = 0;
    for (auto it = begin; it != end; ++it) {
        if (it->outOf < 1)
            continue;
        sum += double(it->score) / it->outOf;
        ++counted;
    }
    if (counted == 0)
        return std::nullopt;
    return sum / counted;
}

int wholePercent(double share)
{
    return int(std::floor(share * 100 + 0.5));
}

} // namespace

int DrillProgress::best() const
{
    int highest = 0;
    for (const PupilRound &round : rounds)
        highest = std::max(highest, round.score);
    return highest;
}

const PupilRound &DrillProgress::bestRound() const
{
    Q_ASSERT(!rounds.isEmpty());
    // max_element keeps the first of equals: the day the best was first reached.
    return *std::max_element(rounds.begin(), rounds.end(),
                             [](const PupilRound &a, const PupilRound &b) { return a.score < b.score; });
}

const PupilRound &DrillProgress::last() const
{
    Q_ASSERT(!rounds.isEmpty());
    return rounds.last();
}

QList<DrillProgress> progressByDrill(QList<PupilRound> rounds, const QStringList &drillOrder)
{
    std::stable_sort(rounds.begin(), rounds.end(),
                     [](const PupilRound &a, const PupilRound &b) { return a.received < b.received; });
    QList<DrillProgress> drills;
    for (const PupilRound &round : rounds) {
        auto at = std::find_if(drills.begin(), drills.end(),
                               [&](const DrillProgress &d) { return d.drill == round.drill; });
        if (at == drills.end()) {
            drills.append(DrillProgress{round.drill, {}});
            at = drills.end() - 1;
        }
        at->rounds.append(round);
    }
    const auto place = [&](const QString &drill) {
        const qsizetype index = drillOrder.indexOf(drill);
        return index < 0 ? drillOrder.size() : index;
    };
    std::stable_sort(drills.begin(), drills.end(), [&](const DrillProgress &a, const DrillProgress &b) {
        const qsizetype pa = place(a.drill);
        const qsizetype pb = place(b.drill);
        if (pa != pb)
            return pa < pb;
        // Unlisted drills by name as a reader sorts them, case aside first.
        const int byName = QString::compare(a.drill, b.drill, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.drill < b.drill;
    });
    return drills;
}

QList<DrillProgress> withinDays(const QList<DrillProgress> &drills, QDate from, QDate to)
{
    QList<DrillProgress> kept;
    for (const DrillProgress &drill : drills) {
        DrillProgress inside{drill.drill, {}};
        for (const PupilRound &round : drill.rounds) {
            const QDate day = round.received.toLocalTime().date();
            if ((!from.isValid() || day >= from) && (!to.isValid() || day <= to))
                inside.rounds.append(round);
        }
        if (!inside.rounds.isEmpty())
            kept.append(inside);
    }
    return kept;
}

int percentRight(const PupilRound &round)
{
    if (round.outOf < 1)
        return -1;
    return wholePercent(double(round.score) / round.outOf);
}

QString roundsText(int rounds)
{
    if (rounds <= 0)
        return QStringLiteral("No rounds");
    if (rounds == 1)
        return QStringLiteral("1 round");
    return QStringLiteral("%1 rounds").arg(rounds);
}

QString bestText(int score, int outOf)
{
    return QStringLiteral("Best score %1 of %2").arg(score).arg(outOf);
}

QString lastText(int score, int outOf)
{
    return QStringLiteral("Last score %1 of %2").arg(score).arg(outOf);
}

QString trendWords(int rounds, double earlierShare, double laterShare)
{
    if (rounds <= 0)
        return QStringLiteral("no rounds yet");
    if (rounds == 1)
        return QStringLiteral("one round so far");
    // With fewer rounds a half is a single round, and one good or bad day
    // would be called a trend; a parent would read too much into it.
    if (rounds < kRoundsForATrend)
        return QStringLiteral("%1 rounds so far").arg(rounds);
    const int from = wholePercent(earlierShare);
    const int to = wholePercent(laterShare);
    // Five points is one question in a round of twenty: a difference that
    // small is a good or bad day, not a change a parent should hear about.
    const QString direction = to - from > kSteadyWithinPoints    ? QStringLiteral("rising")
                              : from - to > kSteadyWithinPoints ? QStringLiteral("falling")
                                                                : QStringLiteral("steady");
    return QStringLiteral("%1% to %2% (%3)").arg(from).arg(to).arg(direction);
}

QString trendWords(const DrillProgress &progress)
{
    const qsizetype rounds = progress.rounds.size();
    if (rounds < kRoundsForATrend)
        return trendWords(int(rounds), 0, 0);
    // The halves split as the class summary splits them: an odd middle
    // round counts with the later half.
    const auto middle = progress.rounds.begin() + rounds / 2;
    const std::optional<double> earlier = meanShare(progress.rounds.begin(), middle);
    const std::optional<double> later = meanShare(middle, progress.rounds.end());
    if (!earlier || !later)
        return QStringLiteral("%1 rounds so far").arg(rounds);
    return trendWords(int(rounds), *earlier, *later);
}
