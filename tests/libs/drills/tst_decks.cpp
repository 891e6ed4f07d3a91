#include "cardfacts.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "testsession.h"

#include <QSet>
#include <QtTest>

// The two decks as the pupil meets them in the two-card drills: each side's
// cards come from a deck of its own, and a deck shows no card twice until it
// has been through all fifty. A round starts with both decks full.
class DecksTest : public QObject
{
    Q_OBJECT

private slots:
    void neitherSideShowsACardTwiceBeforeItsDeckIsUsedUp_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addRow("greater, less or equal") << QString::fromLatin1(ExerciseCode::CountCoinsGreaterLess);
        QTest::addRow("adding coins less than a dollar") << QString::fromLatin1(ExerciseCode::AddMoneyLessDollar);
        QTest::addRow("adding coins") << QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar);
        QTest::addRow("subtracting coins less than a dollar") << QString::fromLatin1(ExerciseCode::SubtractMoneyLessDollar);
        QTest::addRow("subtracting coins") << QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar);
    }

    void neitherSideShowsACardTwiceBeforeItsDeckIsUsedUp()
    {
        QFETCH(QString, code);
        TestSession session;
        QVERIFY(session.start());
        constexpr int kRounds = 10;
        // Every other answer is wrong, so each way the drills draw a pair is used.
        const QList<QList<PairShown>> rounds = pairsShownByRound(session, qPrintable(code), kRounds);
        QCOMPARE(rounds.size(), kRounds);

        int judged[2] = {0, 0};
        for (int r = 0; r < rounds.size(); ++r) {
            const QList<PairShown> &questions = rounds[r];
            for (const int side : {0, 1}) {
                const auto card = [&](int q, int whichSide) { return whichSide == 0 ? questions[q].left : questions[q].right; };
                QSet<int> shownBefore;
                // Each time the other side shows a new card, at least one of
                // the draws heard was the other deck's.
                int otherDeckDraws = 0;
                for (int q = 0; q < questions.size(); ++q) {
                    if (q == 0 || card(q, 1 - side) != card(q - 1, 1 - side))
                        ++otherDeckDraws;
                    // Until this deck has drawn fifty cards in the round it
                    // cannot have started again; after that a card may come back.
                    if (questions[q].drawsHeard - otherDeckDraws > kCardsInDeck)
                        break;
                    QVERIFY2(!shownBefore.contains(card(q, side)),
                             qPrintable(QStringLiteral("round %1, question %2: card %3 shown on the %4 a second time")
                                            .arg(r + 1).arg(q + 1).arg(card(q, side))
                                            .arg(side == 0 ? QStringLiteral("left") : QStringLiteral("right"))));
                    shownBefore.insert(card(q, side));
                    ++judged[side];
                }
            }
        }
        qInfo("questions judged: left %d, right %d of %d", judged[0], judged[1], kRounds * 10);
        // Nearly every question falls within its decks' first fifty cards.
        for (const int side : {0, 1})
            QVERIFY2(judged[side] >= kRounds * 10 * 9 / 10, qPrintable(QStringLiteral("only %1 questions judged").arg(judged[side])));
    }
};

QTEST_MAIN(DecksTest)
#include "tst_decks.moc"
