/*
 * Tests the Count Coins drill, which shows one card and asks for the value of one kind of coin
 * showing one face. beginWith scripts the fake random source so that the choice of kind starts at
 * a given kind, then opens the drill on a fixed card; question reads the prompt from the window.
 * The tests cover which kinds get asked, how answers are scored and corrected, how card 14's asked
 * flag follows the card on show, and when the questions are spoken.
 */
#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/wcountcoins.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QtTest>

namespace {

// The scripted start is queued before the window opens, because the question is already set once
// beginOnCards returns. Start kinds run from 1 to 10 in these tests.
wCountCoins *beginWith(TestSession &session, int card, int startKind)
{
    session.fakes.random->script.push_back(kindChoiceStartingAt(startKind));
    return static_cast<wCountCoins *>(beginOnCards(session, ExerciseCode::CountCoinsSpecific, {card}));
}

// In this window, StaticText1 carries the question.
QString question(wCountCoins *drill)
{
    return drill->control<StaticText>("StaticText1")->text();
}

} // namespace

class CountCoinsTest : public QObject
{
    Q_OBJECT

private slots:
    // Card 28 holds a heads-up nickel, a heads-up and a tails-up dime and a
    // heads-up quarter; wherever the choice starts it lands on one of them.
    void onlyTheKindsOnTheCardAreAsked()
    {
        const QStringList present{"Enter the value of the heads up nickels.", "Enter the value of the heads up dimes.",
                                  "Enter the value of the tails up dimes.", "Enter the value of the heads up quarters."};
        QSet<QString> asked;
        // Each start kind gets a session of its own, so neither the scripted draw nor the deck
        // state of one pass can reach the next.
        for (int start = 1; start <= 10; ++start) {
            TestSession session;
            wCountCoins *drill = beginWith(session, 28, start);
            QVERIFY(drill);
            QVERIFY2(present.contains(question(drill)), qPrintable(question(drill)));
            asked.insert(question(drill));
        }
        // Four distinct questions show that every kind on the card can be reached from some start,
        // and not merely that no absent kind is asked.
        QCOMPARE(asked.size(), 4);
    }

    // Each of the ten kinds in turn, on a card where the kind's count differs
    // from the other face's: the question names the kind, and only the value
    // of those coins in the picture scores.
    void eachKindIsAskedAndJudgedAtItsValue_data()
    {
        // Columns: the card, the scripted start kind, the expected question, the value in cents of
        // that kind on the card, and the correction that is both shown and spoken. Above 99 cents
        // the correction is given in dollars and cents: 175 reads "1 dollar 75 cents" and 100
        // reads "1 dollar 0 cents".
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("startKind");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("cents");
        QTest::addColumn<QString>("correction");
        // Card 13: 4 heads-up and 3 tails-up pennies.
        QTest::addRow("card 13 heads up pennies") << 13 << 1 << "Enter the value of the heads up pennies." << 4
                                                  << "The correct answer was 4 cents.";
        // The start kinds run in pairs, odd for heads up and even for tails up, through pennies,
        // nickels, dimes, quarters and half dollars; so 2 is tails-up pennies.
        QTest::addRow("card 13 tails up pennies") << 13 << 2 << "Enter the value of the tails up pennies." << 3
                                                  << "The correct answer was 3 cents.";
        // Card 16: 4 heads-up and 2 tails-up nickels.
        QTest::addRow("card 16 heads up nickels") << 16 << 3 << "Enter the value of the heads up nickels." << 20
                                                  << "The correct answer was 20 cents.";
        // At five cents each, 4 heads-up nickels give 20 and 2 tails-up nickels give 10.
        QTest::addRow("card 16 tails up nickels") << 16 << 4 << "Enter the value of the tails up nickels." << 10
                                                  << "The correct answer was 10 cents.";
        // Card 12: 2 heads-up and 6 tails-up dimes.
        QTest::addRow("card 12 heads up dimes") << 12 << 5 << "Enter the value of the heads up dimes." << 20
                                                << "The correct answer was 20 cents.";
        // At ten cents each, 2 heads-up dimes give 20 and 6 tails-up dimes give 60.
        QTest::addRow("card 12 tails up dimes") << 12 << 6 << "Enter the value of the tails up dimes." << 60
                                                << "The correct answer was 60 cents.";
        // Card 47: 7 heads-up quarters; card 42: 3 tails-up quarters and 4 pennies.
        QTest::addRow("card 47 heads up quarters") << 47 << 7 << "Enter the value of the heads up quarters." << 175
                                                   << "The correct answer was 1 dollar 75 cents.";
        // Card 42's pennies are a different kind, so only its 3 tails-up quarters count: 3 × 25 =
        // 75.
        QTest::addRow("card 42 tails up quarters") << 42 << 8 << "Enter the value of the tails up quarters." << 75
                                                   << "The correct answer was 75 cents.";
        // Card 20: 2 heads-up and 1 tails-up half dollar.
        QTest::addRow("card 20 heads up half dollars") << 20 << 9 << "Enter the value of the heads up half dollars." << 100
                                                       << "The correct answer was 1 dollar 0 cents.";
        // One tails-up half dollar gives 50 cents; the two heads-up ones give 100, which the
        // correction reads as 1 dollar 0 cents.
        QTest::addRow("card 20 tails up half dollars") << 20 << 10 << "Enter the value of the tails up half dollars." << 50
                                                       << "The correct answer was 50 cents.";
    }

    void eachKindIsAskedAndJudgedAtItsValue()
    {
        QFETCH(int, card);
        QFETCH(int, startKind);
        QFETCH(QString, asked);
        QFETCH(int, cents);
        QFETCH(QString, correction);
        // Each row runs twice, in fresh sessions: once with the exact value, and once one cent
        // over, which must score 0 and bring up the correction.
        for (const bool answeredRight : {true, false}) {
            TestSession session;
            wCountCoins *drill = beginWith(session, card, startKind);
            QVERIFY(drill);
            // The card is checked first, so that a wrong question cannot be explained by the drill
            // having drawn some other card.
            QCOMPARE(cardOnCanvas(drill, "canvasCountCoins"), card);
            QCOMPARE(question(drill), asked);
            giveAnswer(drill, answeredRight ? cents : cents + 1);
            QVERIFY(waitUntilIdle(drill));
            QCOMPARE(drill->control<StaticText>("StaticText2")->text(),
                     answeredRight ? QStringLiteral("Score: 1") : QStringLiteral("Score: 0"));
            // After a right answer, correctAnswerShown yields an empty string.
            QCOMPARE(correctAnswerShown(drill), answeredRight ? QString() : correction);
            if (!answeredRight)
                QVERIFY(session.fakes.speech->spoken.contains(correction));
        }
    }

    void cardFourteenIsLeftInTheDeck()
    {
        TestSession session;
        QVERIFY(session.start());
        auto *drill = static_cast<wCountCoins *>(session.beginExercise(ExerciseCode::CountCoinsSpecific));
        QVERIFY(drill);
        for (int n = 0; n < 5; ++n) {
            // Checked before each of five answers: card 14's asked flag is set exactly when card
            // 14 is on show, and is cleared again once another card replaces it.
            QCOMPARE(mGlobals.bBeenAsked1[14], mGlobals.iCard1Num == 14);
            giveAnswer(drill, rightAnswer(drill));
            QVERIFY(waitUntilIdle(drill));
        }
    }

    // Every question is spoken as it is set, the first by the timer; the
    // listen button repeats it, with the correction while that shows.
    void theQuestionsAreSpokenAsTheyAreSet()
    {
        TestSession session;
        wCountCoins *drill = beginWith(session, 9, 2);
        QVERIFY(drill);
        const QString first = question(drill);
        // QTRY_COMPARE polls until the timer has spoken, instead of expecting speech the moment
        // the window opens.
        QTRY_COMPARE(session.fakes.speech->spoken, QStringList{first});
        // A single digit fills only the dollar field, so it is judged as two dollars against an
        // answer of 2 cents, and is wrong.
        typeKeys(QStringLiteral("2"));
        click(drill->control<QAbstractButton>("PushButton1"));
        QVERIFY(waitUntilIdle(drill));
        const QString correction = QStringLiteral("The correct answer was 2 cents.");
        QCOMPARE(session.fakes.speech->spoken, (QStringList{first, correction}));
        click(drill->control<QAbstractButton>("BevelButton11"));
        // The two are spoken as one utterance, joined by two spaces.
        QCOMPARE(session.fakes.speech->spoken.last(), first + QStringLiteral("  ") + correction);
        click(okButton(drill));
        const QString second = question(drill);
        QCOMPARE(session.fakes.speech->spoken.last(), second);
        click(drill->control<QAbstractButton>("BevelButton11"));
        // mid(3) skips the first question, the correction and the first listen. OK sets and speaks
        // the second question, and listen with no correction shown repeats it alone.
        QCOMPARE(session.fakes.speech->spoken.mid(3), (QStringList{second, second}));
    }
};

QTEST_MAIN(CountCoinsTest)
#include "tst_countcoins.moc"
