/*
 * Tests the greater, less or equal drill on pairs of cards chosen with beginOnCards. One test
 * presses each comparison button on a fixed pair and checks the score, the stored answer code and
 * the spoken or shown correction. A second checks that the OK button starts out shown but
 * disabled, and that after a wrong answer it enables, then hides again on the next question. A
 * third plays nine random questions and checks that a continue never keeps either picture.
 */
#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/wgreaterless.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QtTest>

namespace {

// Finds the button by its object name, the code appended to "BevelButton": code 3 gives
// "BevelButton3".
QAbstractButton *comparisonButton(DrillWindow *drill, int code)
{
    return drill->control<QAbstractButton>(QByteArray("BevelButton" + QByteArray::number(code)));
}

} // namespace

class GreaterLessTest : public QObject
{
    Q_OBJECT

private slots:
    void theLeftCardIsComparedWithTheRightOne_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("rightCaption");
        QTest::addColumn<QString>("correction");
        // Card values in cents: 9 is 3, 15 is 200, 28 is 50, 2 and 23 are
        // 42, 34 and 48 are 90, 24 is 104, 11 is 102.
        QTest::addRow("card 9 is less than card 15") << 9 << 15 << "<" << "The correct answer was less than.";
        QTest::addRow("card 15 is more than card 9") << 15 << 9 << ">" << "The correct answer was greater than.";
        // Equality is tested both with one card on both sides and with two different cards of the
        // same value.
        QTest::addRow("the same card on both sides") << 28 << 28 << "=" << "The correct answer was equal.";
        QTest::addRow("cards 2 and 23 are worth 42 cents each") << 2 << 23 << "=" << "The correct answer was equal.";
        // The larger card number is on the left here, so equality does not depend on the order of
        // the cards.
        QTest::addRow("cards 34 and 48 are worth 90 cents each") << 48 << 34 << "=" << "The correct answer was equal.";
        // Only two cents apart, so the comparison has to use the full card values: 104 is greater
        // than 102.
        QTest::addRow("two cents apart") << 24 << 11 << ">" << "The correct answer was greater than.";
        QTest::addRow("two cents apart the other way") << 11 << 24 << "<" << "The correct answer was less than.";
    }

    // Each of the three buttons is pressed by its caption, as the pupil
    // finds it, on the same pair: only the right comparison scores, the
    // others show and speak the correct one.
    void theLeftCardIsComparedWithTheRightOne()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QString, rightCaption);
        QFETCH(QString, correction);
        const QStringList captions{"<", "=", ">"}; // their comparison codes are 1, 2 and 3
        for (int code = 1; code <= 3; ++code) {
            const QString caption = captions[code - 1];
            const bool isRight = caption == rightCaption;
            // A new session for each button, so every press starts from a score of 0 on the same
            // pair.
            TestSession session;
            DrillWindow *drill = beginOnCards(session, ExerciseCode::CountCoinsGreaterLess, {left}, {right});
            QVERIFY(drill);
            QVERIFY(showsPair(drill, left, right));
            // Waits until the drill has spoken its prompt, so the last spoken line checked below
            // comes after it.
            QTRY_VERIFY(!session.fakes.speech->spoken.isEmpty());
            QAbstractButton *button = buttonCaptioned(drill, caption);
            QVERIFY2(button, qPrintable(caption));
            click(button);
            QCOMPARE(drill->control<StaticText>("StaticText2")->text(),
                     isRight ? QStringLiteral("Score: 1") : QStringLiteral("Score: 0"));
            QCOMPARE(mGlobals.iScore, isRight ? 1 : 0);
            // The drill records the code of the button pressed; pressing "=" stores 2.
            QCOMPARE(drill->iAnswerIs, code);
            QVERIFY(waitUntilIdle(drill));
            QCOMPARE(correctAnswerShown(drill), isRight ? QString() : correction);
            // When the answer is right the prompt stays the last line spoken; when it is wrong the
            // correction is spoken after it.
            QCOMPARE(session.fakes.speech->spoken.last(),
                     isRight ? QStringLiteral("Greater than, Less than, or equal?") : correction);
        }
    }

    // The OK button shows, disabled, from the opening; the first continue
    // step hides it like the answer panel's OK of any drill.
    void okShowsDisabledUntilTheFirstContinue()
    {
        TestSession session;
        // Two cards per side, so the first continue has a second pair, 13 and 25, to show.
        DrillWindow *drill = beginOnCards(session, ExerciseCode::CountCoinsGreaterLess, {9, 13}, {15, 25});
        QVERIFY(drill);
        QAbstractButton *ok = okButton(drill);
        QVERIFY(ok->isVisible());
        QVERIFY(!ok->isEnabled());
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        // Neither clicking the disabled OK nor pressing Return may move the drill on: card 9 stays
        // and the total is still 10.
        click(ok);
        pressReturn(drill);
        QCOMPARE(mGlobals.iCard1Num, 9);
        QCOMPARE(mGlobals.iTotalQuestions, 10);

        // Equal is wrong for 3 cents against 200, so the correction appears and OK becomes
        // enabled.
        click(comparisonButton(drill, wGreaterLess::Equal));
        QVERIFY(waitUntilIdle(drill));
        QVERIFY(ok->isVisible());
        QVERIFY(ok->isEnabled());
        // While the correction is up, none of the three comparison buttons takes an answer.
        for (int code = 1; code <= 3; ++code)
            QVERIFY(!comparisonButton(drill, code)->isEnabled());
        click(ok);
        QVERIFY(ok->isHidden());
        QVERIFY(!ok->isEnabled());
        // Both pictures are new, and neither repeats the one it replaces.
        QVERIFY(showsPair(drill, 13, 25));
    }

    void aContinueNeverRepeatsEitherPicture()
    {
        TestSession session;
        QVERIFY(session.start());
        auto *drill = static_cast<DrillWindow *>(session.beginExercise(ExerciseCode::CountCoinsGreaterLess));
        QVERIFY(drill);
        // Nine answers leave a tenth question on screen, so every check reads a new pair while the
        // drill is still open.
        for (int question = 0; question < 9; ++question) {
            const int left = mGlobals.iCard1Num;
            const int right = mGlobals.iCard2Num;
            // Even questions are answered wrong and odd ones right, so 1, 3, 5 and 7 score and the
            // total is 4.
            giveAnswer(drill, question % 2 == 0 ? wrongAnswer(drill) : rightAnswer(drill));
            QVERIFY(waitUntilIdle(drill));
            // The panel appears only after a wrong answer, and Return continues from it.
            if (answerPanelShown(drill))
                pressReturn(drill);
            QVERIFY(mGlobals.iCard1Num != left);
            QVERIFY(mGlobals.iCard2Num != right);
            QVERIFY(showsPair(drill, mGlobals.iCard1Num, mGlobals.iCard2Num));
        }
        QCOMPARE(mGlobals.iScore, 4);
    }
};

QTEST_MAIN(GreaterLessTest)
#include "tst_greaterless.moc"
