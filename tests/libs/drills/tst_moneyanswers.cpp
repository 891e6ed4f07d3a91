/*
 * Data-driven QtTest that opens each money drill on fixed cards through the drill-driver helpers,
 * types one answer and checks the verdict. Each row gives the exercise code, the card on each side
 * (right 0 opens a one-card drill), an optional scripted start for Count Coins' kind choice, the
 * expected question, the field where typing starts, the keys and the expected correction. The test
 * method waits for the opening prompt to be spoken before typing. It then checks the correction,
 * the score, the question count and the last spoken line. An empty correction column means the
 * answer must be taken as right.
 */
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/drillwindow.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"

#include <QtTest>

// The four money drills on the cards their questions are about: the amount
// typed is judged in cents against the drill's value, and a wrong one shows
// and speaks that value in dollars and cents.
class MoneyAnswersTest : public QObject
{
    Q_OBJECT

private slots:
    void theTypedAmountIsJudgedAgainstTheCards_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");     // 0: a one-card drill
        QTest::addColumn<int>("startKind"); // Count Coins: where the kind choice starts
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("firstField"); // where the typing starts
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("correction"); // empty: right

        const QString count = QString::fromLatin1(ExerciseCode::CountCoinsSpecific);
        const QString tailsPennies = QStringLiteral("Enter the value of the tails up pennies.");
        const QString headsQuarters = QStringLiteral("Enter the value of the heads up quarters.");
        const QString d = QStringLiteral("EditField1");
        // Count Coins, card 9: one heads-up and two tails-up pennies.
        QTest::addRow("count, card 9, 0 0 2 is right") << count << 9 << 0 << 2 << tailsPennies << d << "002" << "";
        // Starting the typing at EditField3 leaves the first two fields blank, and Enter reads
        // them as 0, so this is 002, the same two cents as the row above.
        QTest::addRow("count, card 9, 2 in the cents alone is right") << count << 9 << 0 << 2 << tailsPennies << "EditField3" << "2" << "";
        // A lone key lands in EditField1, the dollars place, so 2 reads as 200 cents against the
        // card's 2, and the correction names the card's value.
        QTest::addRow("count, card 9, 2 in the dollars alone is 200 cents")
            << count << 9 << 0 << 2 << tailsPennies << d << "2" << "The correct answer was 2 cents.";
        // With the choice starting at 1 the question turns to the heads-up penny, worth 1 cent;
        // nothing typed reads 0, and a value of 1 takes the singular cent.
        QTest::addRow("count, card 9, nothing typed for one penny says cent")
            << count << 9 << 0 << 1 << "Enter the value of the heads up pennies." << d << "" << "The correct answer was 1 cent.";
        // Count Coins, card 46: six heads-up quarters, wherever the choice starts.
        QTest::addRow("count, card 46, 1 5 0 is right") << count << 46 << 0 << 3 << headsQuarters << d << "150" << "";
        // Card 46 rows start the choice at 3 and at 1 yet expect the same heads-up quarters
        // question; 105 against 150 differs only in the order of the last two keys.
        QTest::addRow("count, card 46, 1 0 5 is wrong")
            << count << 46 << 0 << 1 << headsQuarters << d << "105" << "The correct answer was 1 dollar 50 cents.";
        // Count Coins, card 14: eleven tails-up pennies belong to this drill too.
        QTest::addRow("count, card 14, 0 1 1 is right") << count << 14 << 0 << 1 << tailsPennies << d << "011" << "";
        // 11 typed from EditField1 fills the first two fields and leaves the cents field blank, so
        // it reads 110 cents, not 11.
        QTest::addRow("count, card 14, 1 1 is 110 cents")
            << count << 14 << 0 << 1 << tailsPennies << d << "11" << "The correct answer was 11 cents.";

        const QString total = QString::fromLatin1(ExerciseCode::CountCoinsAnyAmount);
        const QString all = QStringLiteral("Total all coins.");
        QTest::addRow("total, card 9, 0 0 3 is right") << total << 9 << 0 << 0 << all << d << "003" << "";
        QTest::addRow("total, card 9, 3 alone is 300 cents") << total << 9 << 0 << 0 << all << d << "3" << "The correct answer was 3 cents.";
        QTest::addRow("total, card 15, 2 0 0 is right") << total << 15 << 0 << 0 << all << d << "200" << "";
        // Card 15 is worth 200 cents, whole dollars, so a lone 2 in the dollars field reads 200
        // and is right; 020 below reads 20.
        QTest::addRow("total, card 15, 2 alone is right too") << total << 15 << 0 << 0 << all << d << "2" << "";
        QTest::addRow("total, card 15, 0 2 0 is wrong")
            << total << 15 << 0 << 0 << all << d << "020" << "The correct answer was 2 dollars 0 cents.";
        QTest::addRow("total, card 11, 1 0 2 is right") << total << 11 << 0 << 0 << all << d << "102" << "";
        // The value 102 has a zero in the middle, so swapping the last two keys gives 120 and is
        // wrong.
        QTest::addRow("total, card 11, 1 2 0 is wrong")
            << total << 11 << 0 << 0 << all << d << "120" << "The correct answer was 1 dollar 2 cents.";
        QTest::addRow("total, card 47, 1 7 5 is right") << total << 47 << 0 << 0 << all << d << "175" << "";

        const QString addLess = QString::fromLatin1(ExerciseCode::AddMoneyLessDollar);
        const QString addMore = QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar);
        // Add Money, cards 9 and 25: 3 and 6 cents.
        QTest::addRow("add, cards 9 and 25, 0 0 9 is right") << addLess << 9 << 25 << 0 << "" << d << "009" << "";
        QTest::addRow("add, cards 9 and 25, 9 alone is 900 cents")
            << addLess << 9 << 25 << 0 << "" << d << "9" << "The correct answer was 9 cents.";
        // Nothing typed reads 0 cents against 9, so it is wrong here, unlike the equal-value
        // subtract rows below.
        QTest::addRow("add, cards 9 and 25, nothing typed is wrong")
            << addLess << 9 << 25 << 0 << "" << d << "" << "The correct answer was 9 cents.";
        // Add Money, cards 28 and 28: 50 cents each, one from each deck.
        QTest::addRow("add, cards 28 and 28, 1 0 0 is right") << addLess << 28 << 28 << 0 << "" << d << "100" << "";
        // This row opens the more-than-a-dollar drill on the same cards; the 100-cent total is
        // unchanged, and a lone 1 in the dollars field reads 100.
        QTest::addRow("add, cards 28 and 28, 1 alone is right too") << addMore << 28 << 28 << 0 << "" << d << "1" << "";
        QTest::addRow("add, cards 28 and 28, 0 1 0 is wrong")
            << addLess << 28 << 28 << 0 << "" << d << "010" << "The correct answer was 1 dollar 0 cents.";
        // Add Money, card 15 on both sides: the largest total.
        QTest::addRow("add, cards 15 and 15, 4 0 0 is right") << addMore << 15 << 15 << 0 << "" << d << "400" << "";
        // 399 is one cent short of 400, the sum of two 200-cent cards.
        QTest::addRow("add, cards 15 and 15, 3 9 9 is wrong")
            << addMore << 15 << 15 << 0 << "" << d << "399" << "The correct answer was 4 dollars 0 cents.";
        QTest::addRow("add, cards 15 and 9, 2 0 3 is right") << addMore << 15 << 9 << 0 << "" << d << "203" << "";

        const QString subLess = QString::fromLatin1(ExerciseCode::SubtractMoneyLessDollar);
        const QString subMore = QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar);
        // Subtract Money, card 13 (52 cents) less card 25 (6 cents).
        QTest::addRow("subtract, cards 13 and 25, 0 4 6 is right") << subLess << 13 << 25 << 0 << "" << d << "046" << "";
        QTest::addRow("subtract, cards 13 and 25, 4 6 is 460 cents")
            << subLess << 13 << 25 << 0 << "" << d << "46" << "The correct answer was 46 cents.";
        // Subtract Money, card 15 (200 cents) less card 9 (3 cents).
        QTest::addRow("subtract, cards 15 and 9, 1 9 7 is right") << subMore << 15 << 9 << 0 << "" << d << "197" << "";
        QTest::addRow("subtract, cards 15 and 9, 2 0 3 is wrong")
            << subMore << 15 << 9 << 0 << "" << d << "203" << "The correct answer was 1 dollar 97 cents.";
        // Subtract Money, equal values: nothing left over.
        QTest::addRow("subtract, the same card, 0 0 0 is right") << subLess << 28 << 28 << 0 << "" << d << "000" << "";
        // A blank entry reads 0 just as 000 does; equal cards leave a difference of 0, so it is
        // right.
        QTest::addRow("subtract, the same card, nothing typed is right") << subMore << 28 << 28 << 0 << "" << d << "" << "";
        // This row passes only if cards 2 and 23 have equal values, as 34 and 48 must below.
        QTest::addRow("subtract, cards 2 and 23, nothing typed is right") << subLess << 2 << 23 << 0 << "" << d << "" << "";
        QTest::addRow("subtract, cards 34 and 48, 0 0 0 is right") << subMore << 34 << 48 << 0 << "" << d << "000" << "";
        // The 0-cent correction takes the plural cents.
        QTest::addRow("subtract, cards 34 and 48, 0 0 1 is wrong")
            << subMore << 34 << 48 << 0 << "" << d << "001" << "The correct answer was 0 cents.";
    }

    void theTypedAmountIsJudgedAgainstTheCards()
    {
        QFETCH(QString, code);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, startKind);
        QFETCH(QString, question);
        QFETCH(QString, firstField);
        QFETCH(QString, keys);
        QFETCH(QString, correction);
        TestSession session;
        // Only Count Coins rows queue a value in the fake random script; the other rows leave it
        // unscripted.
        if (startKind > 0)
            session.fakes.random->script.push_back(kindChoiceStartingAt(startKind));
        // Two-card drills take one card from each list; a one-card drill gets only the left list.
        DrillWindow *drill = right > 0 ? beginOnCards(session, qPrintable(code), {left}, {right})
                                       : beginOnCards(session, qPrintable(code), {left});
        QVERIFY(drill);
        // The one-card canvas name differs from the first two-card canvas only in the case of its
        // first letter, so right picks the name.
        QVERIFY(showsCard(drill, right > 0 ? "CanvasCountCoins" : "canvasCountCoins", left));
        if (right > 0)
            QVERIFY(showsCard(drill, "CanvasCountCoins2", right));
        // Two-card rows have an empty question column, so their StaticText1 is not checked.
        if (!question.isEmpty())
            QCOMPARE(drill->control<StaticText>("StaticText1")->text(), question);
        // The answer comes after the opening prompt, as a pupil's would.
        QTRY_COMPARE(session.fakes.speech->spoken.size(), 1);
        // Focus is set explicitly so a row can start typing in EditField3 instead of the dollars
        // field.
        drill->control<EditField>(qPrintable(firstField))->setFocus();
        QCOMPARE(correctionAfterEntering(drill, keys), correction);
        // One answer scores 1 or 0, and the question count reads 9 after it.
        QCOMPARE(mGlobals.iScore, correction.isEmpty() ? 1 : 0);
        QCOMPARE(mGlobals.iTotalQuestions, 9);
        // A right answer must speak no correction; a wrong one must speak exactly the expected
        // correction as its last utterance.
        if (correction.isEmpty())
            QVERIFY(session.fakes.speech->spoken.filter(QStringLiteral("The correct answer")).isEmpty());
        else
            QCOMPARE(session.fakes.speech->spoken.last(), correction);
    }
};

QTEST_MAIN(MoneyAnswersTest)
#include "tst_moneyanswers.moc"
