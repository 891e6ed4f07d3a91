#include "app/controls.h"
#include "app/sessionstate.h"
#include "cards/carddeck.h"
#include "drills/wcountcoins.h"
#include "exercises/exercisecatalogue.h"
#include "drilldriver.h"
#include "testsession.h"

#include <QAbstractButton>
#include <QtTest>

namespace {

// The random value that makes the kind choice start at `kind`.
double startingAt(int kind)
{
    return (kind - 1) / 10.0 + 0.05;
}

wCountCoins *beginWith(TestSession &session, int card, int startKind)
{
    if (!session.start())
        return nullptr;
    forceNextCards(1, {card});
    session.fakes.random->script.push_back(startingAt(startKind));
    return static_cast<wCountCoins *>(session.beginExercise(ExerciseCode::CountCoinsSpecific));
}

QString question(wCountCoins *drill)
{
    return drill->control<StaticText>("StaticText1")->text();
}

} // namespace

class CountCoinsTest : public QObject
{
    Q_OBJECT

private slots:
    // The value asked is the count of one kind times its face value, typed
    // as dollars and cents; fields left empty count as 0.
    void theValueOfOneKindIsJudgedInCents_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("startKind");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("firstField"); // where the typing starts
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("correction"); // empty: right

        const QString tailsPennies = QStringLiteral("Enter the value of the tails up pennies.");
        const QString headsQuarters = QStringLiteral("Enter the value of the heads up quarters.");
        // Card 9: one heads-up and two tails-up pennies.
        QTest::addRow("card 9, 0 0 2 is right") << 9 << 2 << tailsPennies << "EditField1" << "002" << "";
        QTest::addRow("card 9, 2 in the cents alone is right") << 9 << 2 << tailsPennies << "EditField3" << "2" << "";
        QTest::addRow("card 9, 2 in the dollars alone is 200 cents")
            << 9 << 2 << tailsPennies << "EditField1" << "2" << "The correct answer was 2 cents.";
        QTest::addRow("card 9, nothing for one penny says cent")
            << 9 << 1 << "Enter the value of the heads up pennies." << "EditField1" << ""
            << "The correct answer was 1 cent.";
        // Card 46: six heads-up quarters, whatever kind the choice starts at.
        QTest::addRow("card 46, 1 5 0 is right") << 46 << 3 << headsQuarters << "EditField1" << "150" << "";
        QTest::addRow("card 46, 1 0 5 is wrong")
            << 46 << 1 << headsQuarters << "EditField1" << "105" << "The correct answer was 1 dollar 50 cents.";
        // Card 14 belongs to this drill too: eleven tails-up pennies.
        QTest::addRow("card 14, 0 1 1 is right") << 14 << 1 << tailsPennies << "EditField1" << "011" << "";
        QTest::addRow("card 14, 1 1 is 110 cents")
            << 14 << 1 << tailsPennies << "EditField1" << "11" << "The correct answer was 11 cents.";
    }

    void theValueOfOneKindIsJudgedInCents()
    {
        QFETCH(int, card);
        QFETCH(int, startKind);
        QFETCH(QString, question);
        QFETCH(QString, firstField);
        QFETCH(QString, keys);
        QFETCH(QString, correction);
        TestSession session;
        wCountCoins *drill = beginWith(session, card, startKind);
        QVERIFY(drill);
        QCOMPARE(mGlobals.iCard1Num, card);
        QCOMPARE(::question(drill), question);
        QVERIFY(showsCard(drill, "canvasCountCoins", card));
        drill->control<EditField>(qPrintable(firstField))->setFocus();
        typeKeys(keys);
        click(drill->control<QAbstractButton>("PushButton1"));
        QCOMPARE(mGlobals.iScore, correction.isEmpty() ? 1 : 0);
        QCOMPARE(mGlobals.iTotalQuestions, 9);
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(correctAnswerShown(drill), correction);
        if (!correction.isEmpty())
            QCOMPARE(session.fakes.speech->spoken.last(), correction);
    }

    // Card 28 holds a heads-up nickel, a heads-up and a tails-up dime and a
    // heads-up quarter; wherever the choice starts it lands on one of them.
    void onlyTheKindsOnTheCardAreAsked()
    {
        const QStringList present{"Enter the value of the heads up nickels.", "Enter the value of the heads up dimes.",
                                  "Enter the value of the tails up dimes.", "Enter the value of the heads up quarters."};
        QSet<QString> asked;
        for (int start = 1; start <= 10; ++start) {
            TestSession session;
            wCountCoins *drill = beginWith(session, 28, start);
            QVERIFY(drill);
            QVERIFY2(present.contains(question(drill)), qPrintable(question(drill)));
            asked.insert(question(drill));
        }
        QCOMPARE(asked.size(), 4);
    }

    void cardFourteenIsLeftInTheDeck()
    {
        TestSession session;
        QVERIFY(session.start());
        auto *drill = static_cast<wCountCoins *>(session.beginExercise(ExerciseCode::CountCoinsSpecific));
        QVERIFY(drill);
        for (int n = 0; n < 5; ++n) {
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
        QTRY_COMPARE(session.fakes.speech->spoken, QStringList{first});
        typeKeys(QStringLiteral("2"));
        click(drill->control<QAbstractButton>("PushButton1"));
        QVERIFY(waitUntilIdle(drill));
        const QString correction = QStringLiteral("The correct answer was 2 cents.");
        QCOMPARE(session.fakes.speech->spoken, (QStringList{first, correction}));
        click(drill->control<QAbstractButton>("BevelButton11"));
        QCOMPARE(session.fakes.speech->spoken.last(), first + QStringLiteral("  ") + correction);
        click(okButton(drill));
        const QString second = question(drill);
        QCOMPARE(session.fakes.speech->spoken.last(), second);
        click(drill->control<QAbstractButton>("BevelButton11"));
        QCOMPARE(session.fakes.speech->spoken.mid(3), (QStringList{second, second}));
    }
};

QTEST_MAIN(CountCoinsTest)
#include "tst_countcoins.moc"
