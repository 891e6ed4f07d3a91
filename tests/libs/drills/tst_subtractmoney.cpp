#include "cardfacts.h"
#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/wsubtractmoney.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QPointer>
#include <QtTest>

class SubtractMoneyTest : public QObject
{
    Q_OBJECT

private slots:
    // At the opening, and after a right answer, both sides are drawn again
    // until the left card is worth at least as much as the right one.
    void bothSidesAreDrawnAgainUntilTheLeftIsWorthMore()
    {
        TestSession session;
        // 9 (3) less 13 (52) fails, then 25 (6) less 28 (50) fails, then 13 less 25 stands.
        DrillWindow *drill = beginOnCards(session, ExerciseCode::SubtractMoneyMoreDollar, {9, 25, 13, 2}, {13, 28, 25, 23});
        QVERIFY(drill);
        QVERIFY(showsPair(drill, 13, 25));
        QCOMPARE(session.timesPlayed(QStringLiteral("NextCard.wav")), 6);
        enterAmount(drill, QStringLiteral("046"));
        QVERIFY(waitUntilIdle(drill));
        QVERIFY(showsPair(drill, 2, 23));
    }

    void underTheLessThanADollarCodeASideOverADollarIsDrawnAgain()
    {
        TestSession session;
        DrillWindow *drill = beginOnCards(session, ExerciseCode::SubtractMoneyLessDollar, {15, 46, 13}, {4, 25});
        QVERIFY(drill);
        QVERIFY(showsPair(drill, 13, 25));
        QCOMPARE(session.timesPlayed(QStringLiteral("NextCard.wav")), 5);
    }

    // After a wrong answer the left card is drawn once and the right one
    // until it is worth no more: with card 9, the cheapest, on the left,
    // only card 9 can stand on the right.
    void afterAWrongAnswerOnlyTheRightSideIsDrawnAgain()
    {
        TestSession session;
        DrillWindow *drill = beginOnCards(session, ExerciseCode::SubtractMoneyMoreDollar, {13, 9}, {25, 28, 21});
        QVERIFY(drill);
        enterAmount(drill, QStringLiteral("999"));
        QVERIFY(waitUntilIdle(drill));
        QVERIFY(answerPanelShown(drill));
        const int drawsBefore = session.timesPlayed(QStringLiteral("NextCard.wav"));
        click(okButton(drill));
        QVERIFY(showsPair(drill, 9, 9));
        // One left draw; on the right 28 and 21 and whatever came before 9.
        QVERIFY(session.timesPlayed(QStringLiteral("NextCard.wav")) >= drawsBefore + 4);
        QCOMPARE(moneyFields(drill), (QStringList{"", "", ""}));
        QCOMPARE(focusName(), QStringLiteral("EditField1"));
        enterAmount(drill, QString());
        QCOMPARE(mGlobals.iScore, 1);
    }

    void theLeftCardIsNeverWorthLessThanTheRightOne_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("mostCents");
        QTest::addRow("less than a dollar") << QString::fromLatin1(ExerciseCode::SubtractMoneyLessDollar) << 99;
        QTest::addRow("any amount") << QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar) << 200;
    }

    void theLeftCardIsNeverWorthLessThanTheRightOne()
    {
        QFETCH(QString, code);
        QFETCH(int, mostCents);
        TestSession session;
        QVERIFY(session.start());
        // Every other answer is wrong, so both ways of drawing a pair are used.
        const QList<QPair<int, int>> shown = cardsShownInRounds(session, qPrintable(code), 15);
        QCOMPARE(shown.size(), 150);
        for (const auto &[left, right] : shown) {
            const QString pair = QStringLiteral("%1 and %2").arg(left).arg(right);
            QVERIFY2(cardValue(left) >= cardValue(right), qPrintable(pair));
            QVERIFY2(cardValue(left) <= mostCents, qPrintable(pair));
        }
    }
};

QTEST_MAIN(SubtractMoneyTest)
#include "tst_subtractmoney.moc"
