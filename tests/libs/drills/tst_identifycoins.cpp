#include "cardfacts.h"
#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/kindchoice.h"
#include "drills/widentifycoins.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QtTest>

namespace {

// The random value that makes deck 1's draw come out as this card.
double drawingCard(int number)
{
    return (number - 0.5) / kCardsInDeck;
}

// What card `number` shows of each kind, kind 1 first, with the face the
// rule leaves out read as none.
KindCounts countsOnTable(int number, FaceRule rule)
{
    const CardFacts &card = cardFacts(number);
    KindCounts counts{};
    for (int i = 0; i < 10; ++i) {
        const bool headsUp = i % 2 == 0;
        const bool zeroed = (rule == FaceRule::HeadsUpOnly && !headsUp) || (rule == FaceRule::TailsUpOnly && headsUp);
        counts[std::size_t(i)] = zeroed ? 0 : card.counts[std::size_t(i)];
    }
    return counts;
}

wIdentifyCoins *beginWith(TestSession &session, const char *code, std::initializer_list<int> cards)
{
    if (!session.start())
        return nullptr;
    session.fakes.random->deck1Cards.insert(session.fakes.random->deck1Cards.end(), cards);
    return static_cast<wIdentifyCoins *>(session.beginExercise(code));
}

QString question(wIdentifyCoins *drill)
{
    return drill->control<StaticText>("StaticText1")->text();
}

int cardShown(DrillWindow *drill)
{
    return cardOnCanvas(drill, "canvasCountCoins");
}

QString scoreShown(DrillWindow *drill)
{
    return drill->control<StaticText>("StaticText2")->text();
}

} // namespace

class IdentifyCoinsTest : public QObject
{
    Q_OBJECT

private slots:
    // The kind choice walks up from a random kind to one the card has,
    // avoids starting where the last question did, starts at the pennies on
    // its fourth attempt and keeps the one-face drills to their face.
    void theKindChoiceFollowsItsRules_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("lastKind");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("drawsUsed");

        const int any = int(FaceRule::AnyFace);
        const int heads = int(FaceRule::HeadsUpOnly);
        const int tails = int(FaceRule::TailsUpOnly);
        // Card 10: one tails-up penny, two heads-up and one tails-up nickel.
        QTest::addRow("a kind the card lacks moves up to the next one it has") << 10 << any << 0 << QList<int>{1} << 2 << 1;
        QTest::addRow("a kind the card has is asked") << 10 << any << 0 << QList<int>{3} << 3 << 1;
        QTest::addRow("above the highest kind the attempt fails and another is made")
            << 10 << any << 0 << QList<int>{5, 4} << 4 << 2;
        QTest::addRow("the last question's kind is never the starting point")
            << 10 << any << 3 << QList<int>{3, 3, 4} << 4 << 3;
        QTest::addRow("the fourth attempt starts at the pennies")
            << 10 << any << 0 << QList<int>{9, 7, 10, 8} << 2 << 4;
        // Card 9: one heads-up and two tails-up pennies.
        QTest::addRow("heads up only redraws a tails-up kind") << 9 << heads << 0 << QList<int>{2, 4, 1} << 1 << 3;
        QTest::addRow("tails up only redraws a heads-up kind") << 9 << tails << 0 << QList<int>{1, 2} << 2 << 2;
        QTest::addRow("tails up redraws even the fourth attempt's pennies")
            << 9 << tails << 0 << QList<int>{5, 6, 7, 8, 9, 10, 1, 2} << 2 << 8;
        QTest::addRow("from the sixth attempt a failed attempt is remembered as the last kind")
            << 9 << tails << 0 << QList<int>{4, 6, 8, 4, 6, 10, 8, 4, 10, 2} << 2 << 10;
        // Card 47: seven heads-up quarters only.
        QTest::addRow("a card of one kind is asked about that kind") << 47 << any << 7 << QList<int>{1} << 7 << 1;
    }

    void theKindChoiceFollowsItsRules()
    {
        QFETCH(int, card);
        QFETCH(int, rule);
        QFETCH(int, lastKind);
        QFETCH(QList<int>, draws);
        QFETCH(int, kind);
        QFETCH(int, drawsUsed);
        const KindCounts counts = countsOnTable(card, FaceRule(rule));
        FakeRandomSource random;
        for (int k : draws)
            random.script.push_back(kindChoiceStartingAt(k));
        const KindChoice choice = chooseKind(counts, lastKind, FaceRule(rule), random);
        QCOMPARE(choice.kind, kind);
        QCOMPARE(random.drawn, drawsUsed);
        QVERIFY(counts[std::size_t(choice.kind - 1)] > 0);
    }

    void theChoiceIsAlwaysAKindTheCardHasOnTheFaceAsked()
    {
        FakeRandomSource random;
        for (FaceRule rule : {FaceRule::AnyFace, FaceRule::HeadsUpOnly, FaceRule::TailsUpOnly}) {
            for (int number = 1; number <= kCardsInDeck; ++number) {
                const KindCounts counts = countsOnTable(number, rule);
                int last = 0;
                for (int question = 0; question < 20; ++question) {
                    bool askable = false;
                    for (int count : counts)
                        askable = askable || count > 0;
                    if (!askable)
                        break; // the deck never hands out such a card under this rule
                    const KindChoice choice = chooseKind(counts, last, rule, random);
                    QVERIFY2(counts[std::size_t(choice.kind - 1)] > 0, qPrintable(QStringLiteral("card %1").arg(number)));
                    if (rule == FaceRule::HeadsUpOnly)
                        QCOMPARE(choice.kind % 2, 1);
                    if (rule == FaceRule::TailsUpOnly)
                        QCOMPARE(choice.kind % 2, 0);
                    last = choice.lastCoinSelected;
                }
            }
        }
    }

    void eachCodeAsksTheQuestionsItsCardAllows_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("card");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<int>("answerOfFirst");
        QTest::addRow("card 9 heads up") << ExerciseCode::IDCurrencyHeadsUp << 9
                                         << QStringList{"Count the heads up pennies."} << 1;
        QTest::addRow("card 9 tails up") << ExerciseCode::IDCurrencyTailsUp << 9
                                         << QStringList{"Count the tails up pennies."} << 2;
        QTest::addRow("card 47 heads up") << ExerciseCode::IDCurrencyHeadsUp << 47
                                          << QStringList{"Count the heads up quarters."} << 7;
        QTest::addRow("card 47 mixed") << ExerciseCode::IDCurrencyAll << 47 << QStringList{"Count the heads up quarters."} << 7;
        QTest::addRow("card 10 mixed") << ExerciseCode::IDCurrencyAll << 10
                                       << QStringList{"Count the tails up pennies.", "Count the heads up nickels.",
                                                      "Count the tails up nickels."}
                                       << -1;
    }

    void eachCodeAsksTheQuestionsItsCardAllows()
    {
        QFETCH(QString, code);
        QFETCH(int, card);
        QFETCH(QStringList, questions);
        QFETCH(int, answerOfFirst);
        for (int round = 0; round < 8; ++round) {
            TestSession session;
            session.fakes.random->script.push_back(round / 8.0); // a different start for the kind choice
            wIdentifyCoins *drill = beginWith(session, qPrintable(code), {card});
            QVERIFY(drill);
            QCOMPARE(mGlobals.iCard1Num, card);
            QVERIFY2(questions.contains(question(drill)), qPrintable(question(drill)));
            if (answerOfFirst >= 0) {
                QCOMPARE(kindCount(kindOfCode(drill->sCoinSelectedIs)), answerOfFirst);
                click(numberButton(drill, answerOfFirst));
                QCOMPARE(mGlobals.iScore, 1);
            }
        }
    }

    void cardFourteenIsNeverShown_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addRow("heads up") << ExerciseCode::IDCurrencyHeadsUp;
        QTest::addRow("tails up") << ExerciseCode::IDCurrencyTailsUp;
        QTest::addRow("mixed") << ExerciseCode::IDCurrencyAll;
    }

    // Card 14's eleven pennies have no button; the drill keeps it out of
    // every round, from the first question on.
    void cardFourteenIsNeverShown()
    {
        QFETCH(QString, code);
        TestSession session;
        QVERIFY(session.start());
        QSet<int> shown;
        for (int round = 0; round < 12; ++round) {
            auto *drill = static_cast<wIdentifyCoins *>(session.beginExercise(qPrintable(code)));
            QVERIFY(drill);
            for (int question = 0; question < 10; ++question) {
                shown.insert(cardShown(drill));
                QVERIFY(!mGlobals.bBeenAsked1[14] || mGlobals.iCard1Num != 14);
                giveAnswer(drill, rightAnswer(drill));
                QVERIFY(waitUntilIdle(drill));
                QCOMPARE(mGlobals.iScore, question + 1);
            }
            QVERIFY(Windows::find(WindowKind::Results));
            Windows::find(WindowKind::Results)->close();
            settle();
        }
        QVERIFY(!shown.contains(14));
        QVERIFY(shown.size() > 20);
    }

    void cardFourteenIsPassedOverWhereTheDeckWouldDrawIt_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("cards");      // shown instead, question by question
        QTest::addColumn<QList<int>>("startKinds"); // one draw each for the kind on those cards
        QTest::addRow("heads up") << ExerciseCode::IDCurrencyHeadsUp << QList<int>{10, 9, 16} << QList<int>{3, 1, 3};
        QTest::addRow("tails up") << ExerciseCode::IDCurrencyTailsUp << QList<int>{10, 16, 13} << QList<int>{2, 4, 2};
        QTest::addRow("mixed") << ExerciseCode::IDCurrencyAll << QList<int>{10, 9, 16} << QList<int>{3, 1, 4};
    }

    // The random source is made to land on card 14 for the first question,
    // and again right after the deck has been used up and cleared, which
    // wipes the mark the opening made: the drill marks card 14 again before
    // every later draw. (Heads up only, the deck passes over card 14 anyway,
    // as it has no heads-up coin.)
    void cardFourteenIsPassedOverWhereTheDeckWouldDrawIt()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, cards);
        QFETCH(QList<int>, startKinds);
        TestSession session;
        QVERIFY(session.start());
        session.fakes.random->script = {drawingCard(14), drawingCard(cards[0]), kindChoiceStartingAt(startKinds[0]),
                                        drawingCard(cards[1]), kindChoiceStartingAt(startKinds[1]),
                                        drawingCard(14), drawingCard(cards[2]), kindChoiceStartingAt(startKinds[2])};
        auto *drill = static_cast<wIdentifyCoins *>(session.beginExercise(qPrintable(code)));
        QVERIFY(drill);
        QVERIFY(cardShown(drill) != 14);
        QCOMPARE(cardShown(drill), cards[0]);

        // As if the round had used the deck up: the next draw clears it.
        for (int number = 1; number <= kCardsInDeck; ++number)
            mGlobals.bBeenAsked1[std::size_t(number)] = true;
        giveAnswer(drill, rightAnswer(drill));
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(cardShown(drill), cards[1]);

        giveAnswer(drill, rightAnswer(drill));
        QVERIFY(waitUntilIdle(drill));
        QVERIFY(cardShown(drill) != 14);
        QCOMPARE(cardShown(drill), cards[2]);
        QCOMPARE(scoreShown(drill), QStringLiteral("Score: 2"));
        QVERIFY(session.fakes.random->script.empty()); // every draw went as scripted
    }

    // Each of the ten kinds in turn, on a card where the kind's count differs
    // from the other face's: the question names the kind, and only the count
    // of that kind in the picture scores.
    void eachKindIsAskedAndJudgedAsThePupilCounts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("startKind");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("correction");

        const QString mixed = QString::fromLatin1(ExerciseCode::IDCurrencyAll);
        const QString heads = QString::fromLatin1(ExerciseCode::IDCurrencyHeadsUp);
        const QString tails = QString::fromLatin1(ExerciseCode::IDCurrencyTailsUp);
        struct Case
        {
            const char *name;
            int card;
            int startKind;
            const char *question;
            int answer;
            const char *correction;
        };
        // Card 13: 4 heads-up and 3 tails-up pennies; card 16: 4 and 2
        // nickels; card 12: 2 and 6 dimes; card 15: 6 and 2 quarters;
        // card 20: 2 and 1 half dollars; card 47: seven heads-up quarters
        // and nothing else.
        const Case cases[] = {
            {"card 13 heads up pennies", 13, 1, "Count the heads up pennies.", 4, "The correct answer was 4."},
            {"card 13 tails up pennies", 13, 2, "Count the tails up pennies.", 3, "The correct answer was 3."},
            {"card 16 heads up nickels", 16, 3, "Count the heads up nickels.", 4, "The correct answer was 4."},
            {"card 16 tails up nickels", 16, 4, "Count the tails up nickels.", 2, "The correct answer was 2."},
            {"card 12 heads up dimes", 12, 5, "Count the heads up dimes.", 2, "The correct answer was 2."},
            {"card 12 tails up dimes", 12, 6, "Count the tails up dimes.", 6, "The correct answer was 6."},
            {"card 15 heads up quarters", 15, 7, "Count the heads up quarters.", 6, "The correct answer was 6."},
            {"card 15 tails up quarters", 15, 8, "Count the tails up quarters.", 2, "The correct answer was 2."},
            {"card 20 heads up half dollars", 20, 9, "Count the heads up half dollars.", 2, "The correct answer was 2."},
            {"card 20 tails up half dollars", 20, 10, "Count the tails up half dollars.", 1, "The correct answer was 1."},
            {"card 47 heads up quarters", 47, 7, "Count the heads up quarters.", 7, "The correct answer was 7."},
        };
        for (const Case &c : cases) {
            const bool headsUp = c.startKind % 2 == 1;
            QTest::addRow("%s, mixed", c.name) << mixed << c.card << c.startKind << c.question << c.answer
                                                << QString::fromLatin1(c.correction);
            QTest::addRow("%s, %s only", c.name, headsUp ? "heads up" : "tails up")
                << (headsUp ? heads : tails) << c.card << c.startKind << c.question << c.answer
                << QString::fromLatin1(c.correction);
        }
    }

    void eachKindIsAskedAndJudgedAsThePupilCounts()
    {
        QFETCH(QString, code);
        QFETCH(int, card);
        QFETCH(int, startKind);
        QFETCH(QString, asked);
        QFETCH(int, answer);
        QFETCH(QString, correction);
        for (const bool answeredRight : {true, false}) {
            TestSession session;
            session.fakes.random->script.push_back(kindChoiceStartingAt(startKind));
            DrillWindow *drill = beginOnCards(session, qPrintable(code), {card});
            QVERIFY(drill);
            QCOMPARE(cardShown(drill), card);
            QCOMPARE(drill->control<StaticText>("StaticText1")->text(), asked);
            giveAnswer(drill, answeredRight ? answer : answer + 1);
            QVERIFY(waitUntilIdle(drill));
            QCOMPARE(scoreShown(drill), answeredRight ? QStringLiteral("Score: 1") : QStringLiteral("Score: 0"));
            QCOMPARE(correctAnswerShown(drill), answeredRight ? QString() : correction);
            if (!answeredRight)
                QVERIFY(session.fakes.speech->spoken.contains(correction));
        }
    }

    // A new question does not start its kind choice where the last question's
    // ended, so the pupil is asked about something else where the card allows
    // it. Count Coins chooses its kind the same way.
    void theNextQuestionStartsAwayFromTheKindJustAsked_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("firstQuestion");
        QTest::addColumn<QString>("secondQuestion");
        QTest::addRow("identify coins") << ExerciseCode::IDCurrencyAll << "Count the heads up nickels."
                                        << "Count the tails up nickels.";
        QTest::addRow("count coins") << ExerciseCode::CountCoinsSpecific << "Enter the value of the heads up nickels."
                                     << "Enter the value of the tails up nickels.";
    }

    void theNextQuestionStartsAwayFromTheKindJustAsked()
    {
        QFETCH(QString, code);
        QFETCH(QString, firstQuestion);
        QFETCH(QString, secondQuestion);
        TestSession session;
        // Card 16 has heads-up and tails-up nickels; card 10 those and a
        // tails-up penny. The second question's first draw would start at
        // the heads-up nickels again, the draw after it at the tails-up ones.
        session.fakes.random->script = {kindChoiceStartingAt(3), kindChoiceStartingAt(3), kindChoiceStartingAt(4)};
        DrillWindow *drill = beginOnCards(session, qPrintable(code), {16, 10});
        QVERIFY(drill);
        QCOMPARE(drill->control<StaticText>("StaticText1")->text(), firstQuestion);
        giveAnswer(drill, rightAnswer(drill));
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(scoreShown(drill), QStringLiteral("Score: 1"));
        QCOMPARE(cardShown(drill), 10);
        QCOMPARE(drill->control<StaticText>("StaticText1")->text(), secondQuestion);
        QVERIFY(session.fakes.random->script.empty());
    }
};

QTEST_MAIN(IdentifyCoinsTest)
#include "tst_identifycoins.moc"
