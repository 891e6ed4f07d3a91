/*
 * Plays one round of ten questions for each exercise code inside its own TestSession, answering
 * each question right or wrong as the row's list says. The data function gives the code, the
 * pattern of answers and the practice line the results window must show. For each question the
 * test checks the countdown, gives the answer and waits for the drill to go idle. After a wrong
 * answer it expects the answer panel and clicks OK before going on. At the end it checks the drill
 * has closed, the score and practice line, that Results is the only window open, and how often
 * each sound was played.
 */
#include "drilldriver.h"
#include "drills/drillwindow.h"
#include "results/wresults.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QPointer>
#include <QtTest>

// A whole round of every exercise, from the selection window's Begin to the
// results window, as a pupil plays it: some answers right, some wrong and
// corrected, the tenth one either way.
class FullRoundsTest : public QObject
{
    Q_OBJECT

private slots:
    void aRoundRunsFromBeginToTheResults_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<bool>>("answersRight");
        QTest::addColumn<QString>("practiceLine");
        // R and W keep each row to one line; every list holds ten entries, question 0 first.
        const bool R = true;
        const bool W = false;
        QTest::addRow("heads up coins") << "IDCurrencyHeadsUp" << QList<bool>{R, R, W, R, R, R, R, R, R, R}
                                        << "while practicing heads up coin identification.";
        QTest::addRow("tails up coins") << "IDCurrencyTailsUp" << QList<bool>{W, R, R, R, R, R, R, R, R, W}
                                        << "while practicing tails up coin identification.";
        // A row with every answer right, so the score reaches the full ten.
        QTest::addRow("mixed coins") << "IDCurrencyAll" << QList<bool>{R, R, R, R, R, R, R, R, R, R}
                                     << "while practicing coin identification.";
        QTest::addRow("specific coins") << "CountCoinsSpecific" << QList<bool>{R, W, R, W, R, R, R, R, R, R}
                                        << "while practicing totaling specific coins.";
        QTest::addRow("total less than a dollar") << "CountCoinsLessDollar" << QList<bool>{R, R, R, R, R, R, R, R, R, W}
                                                  << "while practicing totaling coins less than a dollar.";
        QTest::addRow("total any amount") << "CountCoinsAnyAmount" << QList<bool>{W, W, W, R, R, R, R, R, R, R}
                                          << "while practicing totaling mixed coins.";
        QTest::addRow("greater or less") << "CountCoinsGreaterLess" << QList<bool>{R, W, R, R, W, R, R, W, R, R}
                                         << "while practicing greater, less than, or equal to.";
        QTest::addRow("add less than a dollar") << "AddMoneyLessDollar" << QList<bool>{R, R, R, R, W, R, R, R, R, R}
                                                << "while practicing adding coins less than a dollar.";
        // A row with every answer wrong, so the score is 0 and OK closes the last correction.
        QTest::addRow("add any amount") << "AddMoneyMoreDollar" << QList<bool>{W, W, W, W, W, W, W, W, W, W}
                                        << "while practicing adding coins.";
        QTest::addRow("subtract less than a dollar") << "SubtractMoneyLessDollar" << QList<bool>{R, W, W, R, R, R, R, R, R, R}
                                                     << "while practicing subtracting coins less than a dollar.";
        QTest::addRow("subtract any amount") << "SubtractMoneyMoreDollar" << QList<bool>{W, R, W, R, W, R, W, R, W, R}
                                             << "while practicing subtracting coins.";
    }

    void aRoundRunsFromBeginToTheResults()
    {
        QFETCH(QString, code);
        QFETCH(QList<bool>, answersRight);
        QFETCH(QString, practiceLine);
        TestSession session;
        QVERIFY(session.start());
        QPointer<DrillWindow> drill = static_cast<DrillWindow *>(session.beginExercise(qPrintable(code)));
        QVERIFY(drill);
        // The global must hold the code just begun.
        QCOMPARE(mGlobals.sExerciseString, code);
        for (int question = 0; question < 10; ++question) {
            QVERIFY(drill);
            // The count runs down: question 0 expects 10 and question 9 expects 1.
            QCOMPARE(drill->control<StaticText>("StaticText3")->text(), QStringLiteral("Questions Remaining: %1").arg(10 - question));
            const bool right = answersRight[question];
            giveAnswer(drill, right ? rightAnswer(drill) : wrongAnswer(drill));
            QVERIFY(waitUntilIdle(drill));
            // Results may be open only straight after a right tenth answer; after a wrong tenth
            // answer it must wait until the correction's OK has been clicked.
            QVERIFY(Windows::find(WindowKind::Results) == nullptr || (right && question == 9));
            if (!right) {
                QVERIFY(answerPanelShown(drill));
                click(okButton(drill));
                // Lets pending events run so the next question is set up before the loop checks it
                // again.
                settle();
            }
        }
        QVERIFY(drill.isNull());
        auto *results = static_cast<wResults *>(Windows::find(WindowKind::Results));
        QVERIFY(results);
        // For example, the heads up row has nine trues, so it expects "You scored 9 out of 10".
        QCOMPARE(results->control<StaticText>("StaticText1")->text(), QStringLiteral("You scored %1 out of 10").arg(answersRight.count(true)));
        QCOMPARE(results->control<StaticText>("StaticText2")->text(), practiceLine);
        QCOMPARE(openWindowTitles(), QStringList{QStringLiteral("Results")});
        // Each right answer plays one CorrectAnswer.wav and each wrong one a WrongAnswer.wav; the
        // alternating subtract row expects five of each.
        QCOMPARE(session.timesPlayed(QStringLiteral("CorrectAnswer.wav")), answersRight.count(true));
        QCOMPARE(session.timesPlayed(QStringLiteral("WrongAnswer.wav")), answersRight.count(false));
    }
};

QTEST_MAIN(FullRoundsTest)
#include "tst_fullrounds.moc"
