// A pupil's progress in the words a teacher and a parent read: how many
// rounds, the best and the last score, and whether the share right has gone
// up or down over the term; and the rounds sorted into drills, oldest first.

#include "board/pupilprogress.h"

#include <QtTest>

namespace {

// Checks the words a teacher and a parent read about a pupil's progress, and how raw rounds become
// per-drill lists. Small helpers build rounds from day offsets and from score strings such as
// "5/10 7/10", and data-driven slots pair each input with the exact sentence expected back. The
// trend cases pin down the rules: fewer than four rounds, halves split with an odd middle going
// later, each round weighted by its own share, and a five-point band counted as steady. Grouping
// cases fix drill order, oldest-first rounds and the inclusive day range.
const QDate kFirstDay(2026, 9, 1);

// A moment `day` days after the first day of term, at 10:00 by default; a different hour lets two
// rounds share a day yet keep an order, so at(0, 9) comes before at(0).
QDateTime at(int day, int hour = 10, int minute = 0)
{
    return QDateTime(kFirstDay.addDays(day), QTime(hour, minute));
}

// "5/10 7/10" as rounds of one drill a day apart, oldest first.
DrillProgress roundsOf(const QString &scores)
{
    DrillProgress progress{QStringLiteral("Count Coins"), {}};
    int day = 0;
    // SkipEmptyParts means doubled spaces add no round, and an empty string gives a drill with no
    // rounds.
    for (const QString &round : scores.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Each token is read as score and out-of, so "7/10" becomes a round of 7 out of 10.
        const QStringList parts = round.split(QLatin1Char('/'));
        // day++ places the rounds on days 0, 1, 2 and so on, which makes the written order the
        // oldest-first order.
        progress.rounds.append({at(day++), progress.drill, parts[0].toInt(), parts[1].toInt()});
    }
    return progress;
}

// The drill names in the order they were grouped, so a test can compare the order alone.
QStringList drillsOf(const QList<DrillProgress> &drills)
{
    QStringList names;
    for (const DrillProgress &d : drills)
        names.append(d.drill);
    return names;
}

} // namespace

class PupilProgressTest : public QObject
{
    Q_OBJECT

private slots:
    void roundsAreCountedInWords_data()
    {
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QString>("words");
        // Zero is worded as "No rounds", not "0 rounds", and only a count of one takes the
        // singular.
        QTest::addRow("none are no rounds") << 0 << QStringLiteral("No rounds");
        QTest::addRow("one is a round, not rounds") << 1 << QStringLiteral("1 round");
        QTest::addRow("three are rounds") << 3 << QStringLiteral("3 rounds");
        QTest::addRow("a busy term's worth") << 112 << QStringLiteral("112 rounds");
    }

    void roundsAreCountedInWords()
    {
        QFETCH(int, rounds);
        QFETCH(QString, words);
        QCOMPARE(roundsText(rounds), words);
    }

    void scoresAreSaidAsBestAndLastOfTheirRound_data()
    {
        QTest::addColumn<bool>("best");
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("outOf");
        QTest::addColumn<QString>("words");
        QTest::addRow("the best of ten") << true << 9 << 10 << QStringLiteral("Best score 9 of 10");
        QTest::addRow("the last of ten") << false << 7 << 10 << QStringLiteral("Last score 7 of 10");
        // A score of zero is still written as a number against its out-of.
        QTest::addRow("a best of nothing right") << true << 0 << 20 << QStringLiteral("Best score 0 of 20");
        QTest::addRow("a perfect last round of twenty") << false << 20 << 20 << QStringLiteral("Last score 20 of 20");
    }

    void scoresAreSaidAsBestAndLastOfTheirRound()
    {
        QFETCH(bool, best);
        QFETCH(int, score);
        QFETCH(int, outOf);
        QFETCH(QString, words);
        QCOMPARE(best ? bestText(score, outOf) : lastText(score, outOf), words);
    }

    void theTrendComparesTheFirstHalfOfTheRoundsWithTheSecond_data()
    {
        QTest::addColumn<QString>("scores");
        QTest::addColumn<QString>("words");
        // With a single round the sentence is "one round so far", whatever its score, so no
        // percentages are shown.
        QTest::addRow("one round is one round so far")
            << QStringLiteral("7/10") << QStringLiteral("one round so far");
        QTest::addRow("one round with nothing right is one round, not zero to zero percent")
            << QStringLiteral("0/10") << QStringLiteral("one round so far");
        QTest::addRow("one perfect round is one round, not a hundred to a hundred percent")
            << QStringLiteral("10/10") << QStringLiteral("one round so far");
        // Two and three rounds are reported by their count, so a trend needs at least four rounds.
        QTest::addRow("two rounds are too few, however far apart")
            << QStringLiteral("1/10 10/10") << QStringLiteral("2 rounds so far");
        QTest::addRow("three rounds are too few")
            << QStringLiteral("2/10 5/10 9/10") << QStringLiteral("3 rounds so far");
        // (50 + 70) / 2 = 60 and (80 + 90) / 2 = 85.
        QTest::addRow("four rounds going up are rising")
            << QStringLiteral("5/10 7/10 8/10 9/10") << QStringLiteral("60% to 85% (rising)");
        QTest::addRow("four rounds going down are falling")
            << QStringLiteral("9/10 9/10 6/10 7/10") << QStringLiteral("90% to 65% (falling)");
        // 6 and 7 of 10 average 65%, and 7 and 7 average 70%; a rise of 5 points is still steady.
        QTest::addRow("a rise of five points is steady")
            << QStringLiteral("6/10 7/10 7/10 7/10") << QStringLiteral("65% to 70% (steady)");
        // 30 of 50 is 60% and 33 of 50 is 66%; a difference of 6 points is past the steady band.
        QTest::addRow("a rise of six points is rising")
            << QStringLiteral("30/50 30/50 33/50 33/50") << QStringLiteral("60% to 66% (rising)");
        QTest::addRow("a fall of five points is steady")
            << QStringLiteral("16/20 16/20 15/20 15/20") << QStringLiteral("80% to 75% (steady)");
        QTest::addRow("a fall of six points is falling")
            << QStringLiteral("40/50 40/50 37/50 37/50") << QStringLiteral("80% to 74% (falling)");
        QTest::addRow("a perfect term is steady at the top")
            << QStringLiteral("10/10 10/10 10/10 10/10") << QStringLiteral("100% to 100% (steady)");
        // Earlier 40 and 60; later 100, 100 and 100. Were the middle round
        // earlier, the first half would be 67%.
        QTest::addRow("an odd middle round counts with the later half")
            << QStringLiteral("4/10 6/10 10/10 10/10 10/10") << QStringLiteral("50% to 100% (rising)");
        // 1 of 2 and 10 of 10 are 50% and 100%: 75%. Counted as questions,
        // the first half would be 11 of 12, 92%.
        QTest::addRow("a short round weighs as much as a long one")
            << QStringLiteral("1/2 10/10 5/10 5/10") << QStringLiteral("75% to 50% (falling)");
        // 5 of 8 is 62.5%, which is shown as 63%.
        QTest::addRow("a half percent is rounded up")
            << QStringLiteral("5/8 5/8 5/8 5/8") << QStringLiteral("63% to 63% (steady)");
    }

    // Each string becomes one drill's rounds a day apart, so the halves follow the written order.
    void theTrendComparesTheFirstHalfOfTheRoundsWithTheSecond()
    {
        QFETCH(QString, scores);
        QFETCH(QString, words);
        QCOMPARE(trendWords(roundsOf(scores)), words);
    }

    // Two rounds reach 9, on days 1 and 3; bestRound gives the earlier one, and last gives the
    // newest round, day 4's 7. A drill with no rounds has a best of 0.
    void theBestIsTheHighestScoreAndTheLastTheNewestRound()
    {
        const DrillProgress progress = roundsOf(QStringLiteral("6/10 9/10 4/10 9/10 7/10"));
        QCOMPARE(progress.best(), 9);
        // The day it was first reached.
        QCOMPARE(progress.bestRound().received, at(1));
        QCOMPARE(progress.last().score, 7);
        QCOMPARE(progress.last().received, at(4));
        QCOMPARE(DrillProgress().best(), 0);
    }

    void roundsAreGroupedByDrillOldestFirst_data()
    {
        QTest::addColumn<QStringList>("drillOrder");
        QTest::addColumn<QStringList>("drills");
        // Without an order the names sort regardless of case, which puts "add money" before "Count
        // Coins".
        QTest::addRow("by name when no order is given")
            << QStringList() << QStringList({"add money", "Count Coins", "Identify Coins (all)"});
        QTest::addRow("in the board's order of drills")
            << QStringList({"Identify Coins (all)", "Count Coins", "add money"})
            << QStringList({"Identify Coins (all)", "Count Coins", "add money"});
        // Names in the order that have no rounds make no drill, as with "Subtract Money"; drills
        // missing from the order follow the listed ones, sorted by name.
        QTest::addRow("drills the order does not know come after it, by name")
            << QStringList({"Subtract Money", "Identify Coins (all)"})
            << QStringList({"Identify Coins (all)", "add money", "Count Coins"});
    }

    void roundsAreGroupedByDrillOldestFirst()
    {
        QFETCH(QStringList, drillOrder);
        QFETCH(QStringList, drills);
        const QString count = QStringLiteral("Count Coins");
        const QString identify = QStringLiteral("Identify Coins (all)");
        const QString add = QStringLiteral("add money");
        // As they might arrive: out of order, drills mixed, two Count Coins
        // rounds received in the same second.
        const QList<PupilRound> rounds = {
            {at(5), count, 9, 10},    {at(0), identify, 3, 10}, {at(2), count, 6, 10},
            {at(5), count, 8, 10},    {at(1), add, 2, 5},       {at(0, 9), count, 4, 10},
            {at(3), identify, 7, 10},
        };
        // The rounds arrive unsorted, so the grouping itself has to order them by time.
        const QList<DrillProgress> grouped = progressByDrill(rounds, drillOrder);
        QCOMPARE(drillsOf(grouped), drills);

        // Every group holds only rounds of its own drill.
        for (const DrillProgress &d : grouped) {
            for (const PupilRound &r : d.rounds)
                QCOMPARE(r.drill, d.drill);
        }
        const auto scoresOf = [&](const QString &drill) {
            QList<int> scores;
            for (const DrillProgress &d : grouped) {
                if (d.drill == drill) {
                    for (const PupilRound &r : d.rounds)
                        scores.append(r.score);
                }
            }
            return scores;
        };
        // The 9:00 round on day 0 comes first, then day 2. The two day-5 rounds share a second and
        // keep their input order, 9 then 8.
        QCOMPARE(scoresOf(count), QList<int>({4, 6, 9, 8}));
        QCOMPARE(scoresOf(identify), QList<int>({3, 7}));
        QCOMPARE(scoresOf(add), QList<int>({2}));
    }

    void roundsReceivedOutOfOrderStillShowTheRightTrend()
    {
        // Received 9, 8, 7, 5 on later and later days, listed newest first.
        const QList<PupilRound> rounds = {
            {at(9), QStringLiteral("Count Coins"), 9, 10},
            {at(6), QStringLiteral("Count Coins"), 8, 10},
            {at(3), QStringLiteral("Count Coins"), 7, 10},
            {at(0), QStringLiteral("Count Coins"), 5, 10},
        };
        // With no order given, the single drill is grouped as it is named.
        const QList<DrillProgress> grouped = progressByDrill(rounds);
        QCOMPARE(grouped.size(), 1);
        // Sorted oldest first the scores are 5, 7, 8 and 9, so the halves are (50 + 70) / 2 = 60
        // and (80 + 90) / 2 = 85. The last score is 9, the newest round, even though it was listed
        // first.
        QCOMPARE(trendWords(grouped.first()), QStringLiteral("60% to 85% (rising)"));
        QCOMPARE(lastText(grouped.first().last().score, grouped.first().last().outOf),
                 QStringLiteral("Last score 9 of 10"));
    }

    void noRoundsMakeNoDrills()
    {
        // An order naming a drill does not create an empty drill when there are no rounds.
        QVERIFY(progressByDrill({}, {QStringLiteral("Count Coins")}).isEmpty());
    }

    void onlyTheRoundsOfTheDaysChosenAreKept_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<int>>("kept"); // the scores
        // Both end days count in full: 00:00 on the first day and 23:59:59 on the last are kept,
        // while 23:59 the day before and 00:00 the day after are dropped.
        QTest::addRow("both days included, to their first and last minute")
            << QDate(2026, 9, 1) << QDate(2026, 12, 11) << QList<int>({2, 3});
        // An invalid QDate leaves that side of the range open.
        QTest::addRow("an open start keeps everything before the last day")
            << QDate() << QDate(2026, 12, 11) << QList<int>({1, 2, 3});
        QTest::addRow("an open end keeps everything from the first day")
            << QDate(2026, 9, 1) << QDate() << QList<int>({2, 3, 4});
        QTest::addRow("a single day") << QDate(2026, 12, 11) << QDate(2026, 12, 11) << QList<int>({3});
        // October holds no rounds, so the result is empty rather than a drill with no rounds.
        QTest::addRow("days with no rounds keep no drill") << QDate(2026, 10, 1) << QDate(2026, 10, 31) << QList<int>();
    }

    void onlyTheRoundsOfTheDaysChosenAreKept()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<int>, kept);
        const QString drill = QStringLiteral("Count Coins");
        const QList<DrillProgress> drills = progressByDrill({
            {QDateTime(QDate(2026, 8, 31), QTime(23, 59)), drill, 1, 10},
            {QDateTime(QDate(2026, 9, 1), QTime(0, 0)), drill, 2, 10},
            {QDateTime(QDate(2026, 12, 11), QTime(23, 59, 59)), drill, 3, 10},
            {QDateTime(QDate(2026, 12, 12), QTime(0, 0)), drill, 4, 10},
        });
        const QList<DrillProgress> within = withinDays(drills, from, to);
        QList<int> scores;
        for (const DrillProgress &d : within) {
            // withinDays drops any drill left with no rounds, so every drill that remains holds at
            // least one.
            QVERIFY(!d.rounds.isEmpty());
            for (const PupilRound &r : d.rounds)
                scores.append(r.score);
        }
        QCOMPARE(scores, kept);
    }
};

QTEST_MAIN(PupilProgressTest)
#include "tst_pupilprogress.moc"
