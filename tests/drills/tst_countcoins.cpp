/*
 * Tests the count-coins drill, where the question names one kind of coin on the card. A scripted
 * random value picks where the kind choice starts, and a queued card fixes the card on show. The
 * tests check that only kinds present on the card are asked, how card 14's asked flag behaves, and
 * when questions and corrections are spoken.
 */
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

wCountCoins *beginWith(TestSession &session, int card, int startKind)
{
    // One random value is scripted at the middle of the start kind's tenth, then the card is
    // queued and the exercise begins.
    session.fakes.random->script.push_back(kindChoiceStartingAt(startKind));
    return static_cast<wCountCoins *>(beginOnCards(session, ExerciseCode::CountCoinsSpecific, {card}));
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
    // Card 28 holds a heads-up nickel, a heads-up and a tails-up dime and a
    // heads-up quarter; wherever the choice starts it lands on one of them.
    void onlyTheKindsOnTheCardAreAsked()
    {
        const QStringList present{"Enter the value of the heads up nickels.", "Enter the value of the heads up dimes.",
                                  "Enter the value of the tails up dimes.", "Enter the value of the heads up quarters."};
        QSet<QString> asked;
        // Each start gets a fresh session. Across the ten starts, all four kinds on the card must
        // be asked.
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
            // Over five questions, card 14's asked flag must be set exactly when card 14 is the
            // card on show.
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
        // A lone 2 reads as 200 cents, which is wrong against the 2-cent answer, so a correction
        // shows.
        typeKeys(QStringLiteral("2"));
        click(drill->control<QAbstractButton>("PushButton1"));
        QVERIFY(waitUntilIdle(drill));
        const QString correction = QStringLiteral("The correct answer was 2 cents.");
        QCOMPARE(session.fakes.speech->spoken, (QStringList{first, correction}));
        click(drill->control<QAbstractButton>("BevelButton11"));
        // BevelButton11 repeats the question and the correction, joined by two spaces.
        QCOMPARE(session.fakes.speech->spoken.last(), first + QStringLiteral("  ") + correction);
        // OK sets the next question, which is spoken at once.
        click(okButton(drill));
        const QString second = question(drill);
        QCOMPARE(session.fakes.speech->spoken.last(), second);
        click(drill->control<QAbstractButton>("BevelButton11"));
        // The entries from index 3 on are the second question spoken by OK and then repeated by
        // the listen button.
        QCOMPARE(session.fakes.speech->spoken.mid(3), (QStringList{second, second}));
    }
};

QTEST_MAIN(CountCoinsTest)
#include "tst_countcoins.moc"
