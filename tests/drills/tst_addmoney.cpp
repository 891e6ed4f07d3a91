/*
 * Tests the add-money drill. They check how the typed total of two cards is judged in cents, the
 * window title under each exercise code, the redrawing of any card worth a dollar or more under
 * the less-than-a-dollar code, and a 20-round sweep of the cards shown. The cards are queued in
 * decks 1 and 2 before the exercise begins, and answers are typed into the three-field entry and
 * read with PushButton1.
 */
#include "app/controls.h"
#include "app/sessionstate.h"
#include "app/windows.h"
#include "cards/carddeck.h"
#include "cards/cardtable.h"
#include "drills/waddmoney.h"
#include "exercises/exercisecatalogue.h"
#include "drilldriver.h"
#include "testsession.h"

#include <QAbstractButton>
#include <QPointer>
#include <QtTest>

namespace {

// The same as beginOnCards, but typed as the add-money window. It returns null if the session
// cannot start.
wAddMoney *beginWith(TestSession &session, const char *code, std::initializer_list<int> left,
                     std::initializer_list<int> right)
{
    if (!session.start())
        return nullptr;
    forceNextCards(1, left);
    forceNextCards(2, right);
    return static_cast<wAddMoney *>(session.beginExercise(code));
}

void enter(DrillWindow *drill, const QString &keys)
{
    typeKeys(keys);
    click(drill->control<QAbstractButton>("PushButton1"));
}

// The cards of both sides in a number of whole rounds, every answer right.
QList<QPair<int, int>> pairsShownInRounds(TestSession &session, const char *code, int rounds)
{
    // Any card that does not match its canvas, or any drill that stays busy, ends the sweep with
    // an empty list.
    QList<QPair<int, int>> shown;
    for (int round = 0; round < rounds; ++round) {
        QPointer<DrillWindow> drill = static_cast<DrillWindow *>(session.beginExercise(code));
        if (drill.isNull())
            return {};
        for (int question = 0; question < 10; ++question) {
            if (!showsCard(drill, "CanvasCountCoins", mGlobals.iCard1Num)
                || !showsCard(drill, "CanvasCountCoins2", mGlobals.iCard2Num))
                return {};
            shown.append({mGlobals.iCard1Num, mGlobals.iCard2Num});
            // The fifth question of each round is answered wrong, so each round dismisses one
            // correction panel through OK.
            giveAnswer(drill, question == 4 ? wrongAnswer(drill) : rightAnswer(drill));
            if (!waitUntilIdle(drill))
                return {};
            if (drill && answerPanelShown(drill))
                click(okButton(drill));
        }
        // The results window is closed, if it is shown, before the next round begins the exercise
        // again.
        if (TillwiseWindow *results = Windows::find(WindowKind::Results))
            results->close();
        settle();
    }
    return shown;
}

} // namespace

class AddMoneyTest : public QObject
{
    Q_OBJECT

private slots:
    void theTwoCardsAreAddedInCents_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("keys");
        // The expected corrections come from amountText, which words the right total in dollars
        // and cents.
        QTest::addColumn<QString>("correction"); // empty: right
        const QString less = QString::fromLatin1(ExerciseCode::AddMoneyLessDollar);
        const QString more = QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar);
        // Cards 9 and 25: 3 and 6 cents.
        QTest::addRow("cards 9 and 25, 0 0 9 is right") << less << 9 << 25 << "009" << "";
        // A lone 9 fills only the dollar field and reads as 900 cents, against a total of 9 cents.
        QTest::addRow("cards 9 and 25, 9 alone is 900 cents") << less << 9 << 25 << "9" << "The correct answer was 9 cents.";
        // Cards 28 and 28: 50 cents each, one from each deck.
        QTest::addRow("cards 28 and 28, 1 0 0 is right") << less << 28 << 28 << "100" << "";
        // A lone 1 reads as 100 cents, which is the total of 50 and 50, so it is right under
        // either code.
        QTest::addRow("cards 28 and 28, 1 alone is right too") << more << 28 << 28 << "1" << "";
        // 010 reads as 10 cents.
        QTest::addRow("cards 28 and 28, 0 1 0 is wrong") << less << 28 << 28 << "010" << "The correct answer was 1 dollar 0 cents.";
        // Card 15 on both sides: the largest total.
        QTest::addRow("cards 15 and 15, 4 0 0 is right") << more << 15 << 15 << "400" << "";
        QTest::addRow("cards 15 and 15, 3 9 9 is wrong") << more << 15 << 15 << "399" << "The correct answer was 4 dollars 0 cents.";
        // Card 15 is worth 200 cents (half of the 400 above) and card 9 is worth 3, so 203 is the
        // total.
        QTest::addRow("cards 15 and 9, 2 0 3 is right") << more << 15 << 9 << "203" << "";
        // An empty entry reads as 0 cents, against the 9-cent total.
        QTest::addRow("nothing typed is always wrong") << less << 9 << 25 << "" << "The correct answer was 9 cents.";
    }

    void theTwoCardsAreAddedInCents()
    {
        QFETCH(QString, code);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QString, keys);
        QFETCH(QString, correction);
        TestSession session;
        wAddMoney *drill = beginWith(session, qPrintable(code), {left}, {right});
        QVERIFY(drill);
        QCOMPARE(mGlobals.iCard1Num, left);
        QCOMPARE(mGlobals.iCard2Num, right);
        QVERIFY(showsCard(drill, "CanvasCountCoins", left));
        QVERIFY(showsCard(drill, "CanvasCountCoins2", right));
        // The first question is spoken by a timer, so QTRY waits for it before any key is typed.
        QTRY_COMPARE(session.fakes.speech->spoken, QStringList{"Add money!"});
        enter(drill, keys);
        // The score is checked right after Enter and before the drill goes idle, so the answer is
        // judged at the click.
        QCOMPARE(mGlobals.iScore, correction.isEmpty() ? 1 : 0);
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(correctAnswerShown(drill), correction);
        if (!correction.isEmpty())
            QCOMPARE(session.fakes.speech->spoken, (QStringList{"Add money!", correction}));
    }

    void theTitleSaysWhenTheCardsStayUnderADollar_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addRow("less than a dollar") << QString::fromLatin1(ExerciseCode::AddMoneyLessDollar)
                                            << "Tillwise - Add Money (less than a dollar)";
        QTest::addRow("any amount") << QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar) << "Tillwise - Add Money";
    }

    void theTitleSaysWhenTheCardsStayUnderADollar()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        TestSession session;
        QVERIFY(session.start());
        DrillWindow *drill = static_cast<DrillWindow *>(session.beginExercise(qPrintable(code)));
        QVERIFY(drill);
        QCOMPARE(drill->windowTitle(), title);
    }

    // A side whose card is worth a dollar or more draws again from its own
    // deck; the left card stands before the right one is drawn.
    void aCardOverADollarIsDrawnAgainOnItsSide()
    {
        TestSession session;
        // The left deck offers 4, 15, 9 and 46, and the right deck offers 47, 25 and 28. Cards 4
        // and 15 are passed over on the left and 47 on the right, so 9 and 25 show. That makes
        // five draws: three on the left and two on the right.
        wAddMoney *drill = beginWith(session, ExerciseCode::AddMoneyLessDollar, {4, 15, 9, 46}, {47, 25, 28});
        QVERIFY(drill);
        QCOMPARE(mGlobals.iCard1Num, 9);
        QCOMPARE(mGlobals.iCard2Num, 25);
        QVERIFY(showsCard(drill, "CanvasCountCoins", 9));
        QVERIFY(showsCard(drill, "CanvasCountCoins2", 25));
        QCOMPARE(session.timesPlayed(QStringLiteral("NextCard.wav")), 5);
        // After an answer the same rule follows the fresh draws.
        enter(drill, QStringLiteral("009"));
        QVERIFY(waitUntilIdle(drill));
        // After the answer, 28 is drawn on the right, and the queued 46 is passed over on the
        // left.
        QCOMPARE(mGlobals.iCard2Num, 28);
        QVERIFY(mGlobals.iCard1Value < 100);
        QVERIFY(mGlobals.iCard1Num != 46);
    }

    void underAnyAmountTheFirstCardDrawnStands()
    {
        TestSession session;
        // Each side draws once. The typed 289 is the total of cards 4 and 47.
        wAddMoney *drill = beginWith(session, ExerciseCode::AddMoneyMoreDollar, {4}, {47});
        QVERIFY(drill);
        QCOMPARE(mGlobals.iCard1Num, 4);
        QCOMPARE(mGlobals.iCard2Num, 47);
        QCOMPARE(session.timesPlayed(QStringLiteral("NextCard.wav")), 2);
        enter(drill, QStringLiteral("289"));
        QCOMPARE(mGlobals.iScore, 1);
    }

    void underTheLessThanADollarCodeNoCardOverADollarShowsOnEitherSide()
    {
        TestSession session;
        QVERIFY(session.start());
        // Twenty rounds of ten questions give 200 pairs, and every side is checked against its
        // value in the card table.
        const QList<QPair<int, int>> shown = pairsShownInRounds(session, ExerciseCode::AddMoneyLessDollar, 20);
        QCOMPARE(shown.size(), 200);
        for (const auto &[left, right] : shown) {
            QVERIFY2(coinCard(left).valueCents < 100, qPrintable(QString::number(left)));
            QVERIFY2(coinCard(right).valueCents < 100, qPrintable(QString::number(right)));
        }
    }
};

QTEST_MAIN(AddMoneyTest)
#include "tst_addmoney.moc"
