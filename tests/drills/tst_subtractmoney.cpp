/*
 * Drives the subtract-money drill end to end through a TestSession. Each test starts the app,
 * queues the cards the two decks hand out and opens the exercise by its code. It then types keys
 * and clicks, and checks the card numbers and values in mGlobals, the pictures shown, the score,
 * the spoken words and the correction shown. The data-driven cases cover right and wrong answers
 * under both exercise codes. The other tests pin down how pairs are drawn again at the opening,
 * after a right answer and after a wrong one.
 */
#include "app/controls.h"
#include "app/sessionstate.h"
#include "app/windows.h"
#include "cards/carddeck.h"
#include "cards/cardtable.h"
#include "drills/wsubtractmoney.h"
#include "exercises/exercisecatalogue.h"
#include "drilldriver.h"
#include "testsession.h"

#include <QAbstractButton>
#include <QPointer>
#include <QtTest>

namespace {

// Returns null when the session fails to start, so every caller QVERIFYs the result. The left
// cards are queued on deck 1 and the right cards on deck 2 before the exercise opens, so its
// opening draws take them in order. The cast assumes the code names a subtract-money exercise.
wSubtractMoney *beginWith(TestSession &session, const char *code, std::initializer_list<int> left,
                          std::initializer_list<int> right)
{
    if (!session.start())
        return nullptr;
    forceNextCards(1, left);
    forceNextCards(2, right);
    return static_cast<wSubtractMoney *>(session.beginExercise(code));
}

// Types the keys into whichever field has focus, then presses PushButton1 to submit; an empty
// string submits with nothing typed.
void enter(DrillWindow *drill, const QString &keys)
{
    typeKeys(keys);
    click(drill->control<QAbstractButton>("PushButton1"));
}

} // namespace

class SubtractMoneyTest : public QObject
{
    Q_OBJECT

private slots:
    void theRightCardIsTakenFromTheLeftOne_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("correction"); // empty: right
        const QString less = QString::fromLatin1(ExerciseCode::SubtractMoneyLessDollar);
        const QString more = QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar);
        // Card 13 (52 cents) less card 25 (6 cents).
        QTest::addRow("cards 13 and 25, 0 4 6 is right") << less << 13 << 25 << "046" << "";
        // With only two keys the answer is read as 460 cents, so the leading 0 in 046 matters even
        // though 52 - 6 = 46.
        QTest::addRow("cards 13 and 25, 4 6 is 460 cents") << less << 13 << 25 << "46" << "The correct answer was 46 cents.";
        // Card 15 (200 cents) less card 9 (3 cents).
        QTest::addRow("cards 15 and 9, 1 9 7 is right") << more << 15 << 9 << "197" << "";
        // 200 - 3 = 197 cents, which is shown and spoken back as 1 dollar 97 cents; 203 is the
        // sum, not the difference.
        QTest::addRow("cards 15 and 9, 2 0 3 is wrong") << more << 15 << 9 << "203" << "The correct answer was 1 dollar 97 cents.";
        // Equal values: nothing left over.
        QTest::addRow("the same card, 0 0 0 is right") << less << 28 << 28 << "000" << "";
        // An empty entry counts as zero, so it is right whenever the two cards are worth the same.
        QTest::addRow("the same card, nothing typed is right") << more << 28 << 28 << "" << "";
        QTest::addRow("cards 2 and 23, nothing typed is right") << less << 2 << 23 << "" << "";
        QTest::addRow("cards 34 and 48, 0 0 0 is right") << more << 34 << 48 << "000" << "";
        // Cards 34 and 48 are worth the same, so even 1 cent is wrong, and the correction is 0
        // cents.
        QTest::addRow("cards 34 and 48, 0 0 1 is wrong") << more << 34 << 48 << "001" << "The correct answer was 0 cents.";
    }

    void theRightCardIsTakenFromTheLeftOne()
    {
        QFETCH(QString, code);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QString, keys);
        QFETCH(QString, correction);
        TestSession session;
        wSubtractMoney *drill = beginWith(session, qPrintable(code), {left}, {right});
        QVERIFY(drill);
        // The queued pair stands at once because the left card is worth at least the right, so no
        // second draw takes its place.
        QCOMPARE(mGlobals.iCard1Num, left);
        QCOMPARE(mGlobals.iCard2Num, right);
        QVERIFY(showsCard(drill, "CanvasCountCoins", left));
        QVERIFY(showsCard(drill, "CanvasCountCoins2", right));
        // QTRY retries until the greeting has been spoken, since it may come after the window
        // opens.
        QTRY_COMPARE(session.fakes.speech->spoken, QStringList{"Subtract money!"});
        enter(drill, keys);
        // The score is read straight after submitting; the correction is compared only once the
        // drill is idle.
        QCOMPARE(mGlobals.iScore, correction.isEmpty() ? 1 : 0);
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(correctAnswerShown(drill), correction);
        // A wrong answer speaks the correction right after the greeting, with nothing in between.
        if (!correction.isEmpty())
            QCOMPARE(session.fakes.speech->spoken, (QStringList{"Subtract money!", correction}));
    }

    void theTitleSaysWhenTheCardsStayUnderADollar_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addRow("less than a dollar") << QString::fromLatin1(ExerciseCode::SubtractMoneyLessDollar)
                                            << "Tillwise - Subtract Money (less than a dollar)";
        QTest::addRow("any amount") << QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar) << "Tillwise - Subtract Money";
    }

    void theTitleSaysWhenTheCardsStayUnderADollar()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        TestSession session;
        QVERIFY(session.start());
        DrillWindow *drill = static_cast<DrillWindow *>(session.beginExercise(qPrintable(code)));
        QVERIFY(drill);
        // Only the less-than-a-dollar code adds its limit to the title.
        QCOMPARE(drill->windowTitle(), title);
    }

    // At the opening, and after a right answer, both sides are drawn again
    // until the left card is worth at least as much as the right one.
    void bothSidesAreDrawnAgainUntilTheLeftIsWorthMore()
    {
        TestSession session;
        // 9 (3) less 13 (52) fails, then 25 (6) less 28 (50) fails, then 13 less 25 stands.
        wSubtractMoney *drill = beginWith(session, ExerciseCode::SubtractMoneyMoreDollar, {9, 25, 13, 2}, {13, 28, 25, 23});
        QVERIFY(drill);
        QCOMPARE(mGlobals.iCard1Num, 13);
        QCOMPARE(mGlobals.iCard2Num, 25);
        QVERIFY(showsCard(drill, "CanvasCountCoins", 13));
        QVERIFY(showsCard(drill, "CanvasCountCoins2", 25));
        // Six NextCard.wav plays mean three pairs, one sound per side drawn: both rejected pairs
        // are drawn in full before 13 and 25 stand.
        QCOMPARE(session.timesPlayed(QStringLiteral("NextCard.wav")), 6);
        enter(drill, QStringLiteral("046"));
        QVERIFY(waitUntilIdle(drill));
        // After the right answer 46, both sides are drawn again from what is left in the queues,
        // and 2 and 23 stand at once.
        QCOMPARE(mGlobals.iCard1Num, 2);
        QCOMPARE(mGlobals.iCard2Num, 23);
    }

    void underTheLessThanADollarCodeASideOverADollarIsDrawnAgain()
    {
        TestSession session;
        // Card 15 is worth 200 cents, over the limit for this code.
        wSubtractMoney *drill = beginWith(session, ExerciseCode::SubtractMoneyLessDollar, {15, 46, 13}, {4, 25});
        QVERIFY(drill);
        QCOMPARE(mGlobals.iCard1Num, 13);
        QCOMPARE(mGlobals.iCard2Num, 25);
        // Five draws: three on the left, passing over 15 and 46, and two on the right, passing
        // over 4, before 13 and 25 stand.
        QCOMPARE(session.timesPlayed(QStringLiteral("NextCard.wav")), 5);
    }

    // After a wrong answer the left card is drawn once and the right one
    // until it is worth no more: with card 9, the cheapest, on the left,
    // only card 9 can stand on the right.
    void afterAWrongAnswerOnlyTheRightSideIsDrawnAgain()
    {
        TestSession session;
        wSubtractMoney *drill = beginWith(session, ExerciseCode::SubtractMoneyMoreDollar, {13, 9}, {25, 28, 21});
        QVERIFY(drill);
        // 999 is wrong for 13 less 25, whose answer is 46.
        enter(drill, QStringLiteral("999"));
        QVERIFY(waitUntilIdle(drill));
        QVERIFY(answerPanelShown(drill));
        // Draws are counted from here on, so the opening draws are left out.
        const int drawsBefore = session.timesPlayed(QStringLiteral("NextCard.wav"));
        // Pressing OK on the correction panel is what draws the new pair.
        click(okButton(drill));
        QCOMPARE(mGlobals.iCard1Num, 9);
        QCOMPARE(mGlobals.iCard2Num, 9);
        QVERIFY(showsCard(drill, "CanvasCountCoins", 9));
        QVERIFY(showsCard(drill, "CanvasCountCoins2", 9));
        // One left draw; on the right 28 and 21 and whatever came before 9.
        QVERIFY(session.timesPlayed(QStringLiteral("NextCard.wav")) >= drawsBefore + 4);
        // The three answer fields are emptied and focus goes back to the first, ready for the next
        // answer.
        QCOMPARE(moneyFields(drill), (QStringList{"", "", ""}));
        QCOMPARE(focusName(), QStringLiteral("EditField1"));
        // 9 less 9 is 0, so submitting nothing scores 1.
        enter(drill, QString());
        QCOMPARE(mGlobals.iScore, 1);
    }

    void theLeftCardIsNeverWorthLessThanTheRightOne_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("mostCents");
        // The cap is 99 cents under the less-than-a-dollar code and 200 cents otherwise.
        QTest::addRow("less than a dollar") << QString::fromLatin1(ExerciseCode::SubtractMoneyLessDollar) << 99;
        QTest::addRow("any amount") << QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar) << 200;
    }

    void theLeftCardIsNeverWorthLessThanTheRightOne()
    {
        QFETCH(QString, code);
        QFETCH(int, mostCents);
        TestSession session;
        QVERIFY(session.start());
        int pairs = 0;
        for (int round = 0; round < 15; ++round) {
            // A QPointer, because the window may be deleted after its last question; the pointer
            // then reads null instead of dangling, which the check before answerPanelShown relies
            // on.
            QPointer<DrillWindow> drill = static_cast<DrillWindow *>(session.beginExercise(qPrintable(code)));
            QVERIFY(drill);
            for (int question = 0; question < 10; ++question) {
                // Checked on every question, whichever way the pair was drawn.
                QVERIFY(mGlobals.iCard1Value >= mGlobals.iCard2Value);
                // The failure message names the card number, so a card over the cap can be found.
                QVERIFY2(mGlobals.iCard1Value <= mostCents, qPrintable(QString::number(mGlobals.iCard1Num)));
                QVERIFY2(mGlobals.iCard2Value <= mostCents, qPrintable(QString::number(mGlobals.iCard2Num)));
                QVERIFY(showsCard(drill, "CanvasCountCoins", mGlobals.iCard1Num));
                QVERIFY(showsCard(drill, "CanvasCountCoins2", mGlobals.iCard2Num));
                ++pairs;
                // Every other answer is wrong, so both ways of drawing are used.
                giveAnswer(drill, question % 2 == 0 ? wrongAnswer(drill) : rightAnswer(drill));
                QVERIFY(waitUntilIdle(drill));
                if (drill && answerPanelShown(drill))
                    click(okButton(drill));
            }
            // After ten questions a Results window must exist. It is closed and events are settled
            // before the next round begins the exercise afresh.
            settle();
            QVERIFY(Windows::find(WindowKind::Results));
            Windows::find(WindowKind::Results)->close();
            settle();
        }
        // 15 rounds of 10 questions each give 150 pairs, so no round ended early.
        QCOMPARE(pairs, 150);
    }
};

QTEST_MAIN(SubtractMoneyTest)
#include "tst_subtractmoney.moc"
