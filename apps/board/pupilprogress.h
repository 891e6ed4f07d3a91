#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One round of one drill as a pupil's report gave it.
struct PupilRound
{
    QDateTime received;
    QString drill;
    int score = 0;
    int outOf = 0;
};

// A pupil's rounds of one drill over the days chosen, oldest first. Never
// empty as progressByDrill() makes it.
struct DrillProgress
{
    QString drill;
    QList<PupilRound> rounds;

    // The highest score; 0 with no rounds.
    int best() const;
    // The earliest round with the highest score, for its "of N". Not to be
    // asked of a drill with no rounds.
    const PupilRound &bestRound() const;
    // The newest round. Not to be asked of a drill with no rounds.
    const PupilRound &last() const;
};

// The rounds grouped by drill, each drill's rounds oldest first (rounds
// received at the same moment stay in the order given). Drills named in
// `drillOrder` come in that order, the others after them by name; a drill
// with no rounds is left out.
QList<DrillProgress> progressByDrill(QList<PupilRound> rounds, const QStringList &drillOrder = {});

// Only the rounds received on the days from `from` to `to`, both included,
// by the board's clock; drills left with none are dropped. A date that is
// not valid leaves that end open.
QList<DrillProgress> withinDays(const QList<DrillProgress> &drills, QDate from, QDate to);

// A round's share right as a whole percent, rounded half up; -1 for a round
// that asked nothing.
int percentRight(const PupilRound &round);

// The words the board and the parents' pages use for a drill's progress.
QString roundsText(int rounds);                      // "1 round", "3 rounds", "No rounds"
QString bestText(int score, int outOf);              // "Best score 9 of 10"
QString lastText(int score, int outOf);              // "Last score 7 of 10"
// The same words from a count of rounds and the mean share right (0 to 1)
// of their earlier and later halves, as the class summary has them.
QString trendWords(int rounds, double earlierShare, double laterShare);
QString trendWords(const DrillProgress &progress);   // "60% to 85% (rising)"

// The fewest rounds that show a trend, and how far apart (in percentage
// points) the two halves may be and still be called steady.
inline constexpr int kRoundsForATrend = 4;
inline constexpr int kSteadyWithinPoints = 5;
