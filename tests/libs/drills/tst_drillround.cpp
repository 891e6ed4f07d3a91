/*
 * Covers scoring and the questions-remaining count across ten answers, the answer sounds, the
 * order of speech, ending a round early or quitting while a sound plays, and opening another round
 * after an abandoned one. Helpers start the session and open the Identify Coins window under the
 * all-coins code, answer right or wrong from the card on show, read labels, and trigger the menu's
 * end-round item. The fake audio's playingMs lengthens chosen sounds so that input can arrive
 * while the window is busy. QPointer then shows whether the window was deleted.
 */
#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/widentifycoins.h"
#include "platform/quitting.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/menu.h"
#include "ui/windows.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

// The round every drill shares, driven through the Identify Coins window.
namespace {

wIdentifyCoins *beginIdentify(TestSession &session)
{
    // Returns nullptr if the session fails to start, so no window is opened on a session that
    // never began.
    if (!session.start())
        return nullptr;
    return static_cast<wIdentifyCoins *>(session.beginExercise(ExerciseCode::IDCurrencyAll));
}

// Counted from the card on show, as the pupil counts.
void answerRight(wIdentifyCoins *drill)
{
    giveAnswer(drill, rightAnswer(drill));
}

void answerWrong(wIdentifyCoins *drill)
{
    giveAnswer(drill, wrongAnswer(drill));
}

QString label(wIdentifyCoins *drill, const char *name)
{
    return drill->control<StaticText>(name)->text();
}

void endThisRound()
{
    // Runs the menu's enabling pass before triggering FileEndThisRound. The callers make the drill
    // the active window first.
    Menu::instance().runEnablingPass();
    Menu::instance().item(QStringLiteral("FileEndThisRound"))->trigger();
}

} // namespace

class DrillRoundTest : public QObject
{
    Q_OBJECT

private slots:
    void tenRightAnswersScoreTenAndEndAfterTheLastSound()
    {
        TestSession session;
        QPointer<wIdentifyCoins> drill = beginIdentify(session);
        QVERIFY(drill);
        for (int n = 1; n <= 10; ++n) {
            const int cardBefore = mGlobals.iCard1Num;
            answerRight(drill);
            // After right answer n, the score label reads n and the remaining count reads 10 − n.
            QCOMPARE(label(drill, "StaticText2"), QStringLiteral("Score: %1").arg(n));
            QCOMPARE(label(drill, "StaticText3"), QStringLiteral("Questions Remaining: %1").arg(10 - n));
            QVERIFY(answerPanelHidden(drill));
            QVERIFY(Windows::find(WindowKind::Results) == nullptr); // not before the sound has ended
            // Waiting out the answer sound is what lets the next card come, or, after the tenth
            // answer, the results window.
            QVERIFY(waitUntilIdle(drill));
            // The tenth answer ends the round, so only the first nine are checked for a new card.
            if (n < 10)
                QVERIFY(mGlobals.iCard1Num != cardBefore);
        }
        QCOMPARE(session.timesPlayed(QStringLiteral("CorrectAnswer.wav")), 10);
        QCOMPARE(session.timesPlayed(QStringLiteral("WrongAnswer.wav")), 0);
        QVERIFY(Windows::find(WindowKind::Results));
        QVERIFY(drill.isNull()); // the results window closed it
        QVERIFY(!mGlobals.bIdentifyCoinsWinOpen);
        QCOMPARE(mGlobals.iScore, 10);
    }

    // An answer arriving while the sound of the last one plays must not be
    // judged, neither then nor after the sound.
    void inputDuringAnAnswerSoundJudgesNothing()
    {
        TestSession session;
        // Both answer sounds last 150 ms, so the window is still busy when the clicks below
        // arrive.
        session.fakes.audio->playingMs.insert(QStringLiteral("CorrectAnswer.wav"), 150);
        session.fakes.audio->playingMs.insert(QStringLiteral("WrongAnswer.wav"), 150);
        wIdentifyCoins *drill = beginIdentify(session);
        const int firstCard = mGlobals.iCard1Num;
        answerRight(drill);
        QVERIFY(drill->isBusy());
        for (int n = 1; n <= 9; ++n)
            click(numberButton(drill, n));
        pressReturn(drill);
        QCOMPARE(mGlobals.iTotalQuestions, 9);
        QCOMPARE(mGlobals.iCard1Num, firstCard); // the next question waits for the sound
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(mGlobals.iTotalQuestions, 9);
        QCOMPARE(mGlobals.iScore, 1);
        QVERIFY(mGlobals.iCard1Num != firstCard);

        // During the wrong answer's sound the OK button shows but takes nothing.
        const int secondCard = mGlobals.iCard1Num;
        answerWrong(drill);
        QVERIFY(drill->isBusy());
        // BevelButton10 is the answer panel's OK. Neither clicking it nor pressing Return during
        // the wrong answer's sound may dismiss the panel or draw a card.
        click(drill->control<QPushButton>("BevelButton10"));
        pressReturn(drill);
        QVERIFY(answerPanelShown(drill));
        QVERIFY(waitUntilIdle(drill));
        QVERIFY(answerPanelShown(drill));
        QCOMPARE(mGlobals.iCard1Num, secondCard);
        // Two answers have been judged. The wrong one counts even though the panel still waits for
        // OK.
        QCOMPARE(mGlobals.iTotalQuestions, 8);
    }

    void theSpokenTextsComeInOrder()
    {
        TestSession session;
        wIdentifyCoins *drill = beginIdentify(session);
        const QString first = label(drill, "StaticText1");
        QVERIFY(session.fakes.speech->spoken.isEmpty()); // the timer speaks it, a moment later
        QTRY_COMPARE(session.fakes.speech->spoken, QStringList{first});
        QVERIFY(mGlobals.bReadyToSpeak);

        answerRight(drill);
        QVERIFY(waitUntilIdle(drill));
        const QString second = label(drill, "StaticText1");
        QCOMPARE(session.fakes.speech->spoken, (QStringList{first, second}));

        answerWrong(drill);
        QVERIFY(waitUntilIdle(drill));
        const QString correction = drill->control<StaticText>("StaticText4")->text();
        QVERIFY(correction.startsWith(QStringLiteral("The correct answer was ")));
        // Once its sound ends, a wrong answer speaks the text of the correction label.
        QCOMPARE(session.fakes.speech->spoken.last(), correction);

        click(drill->control<QPushButton>("BevelButton11"));
        // While the correction shows, listen repeats the question and the correction, joined by
        // two spaces.
        QCOMPARE(session.fakes.speech->spoken.last(), second + QStringLiteral("  ") + correction);
        click(drill->control<QPushButton>("BevelButton10"));
        const QString third = label(drill, "StaticText1");
        click(drill->control<QPushButton>("BevelButton11"));
        // mid(3) skips the first question, the second question and the correction. OK then speaks
        // the third question, and listen with no correction shown repeats it alone.
        QCOMPARE(session.fakes.speech->spoken.mid(3), (QStringList{second + QStringLiteral("  ") + correction, third, third}));
    }

    void endThisRoundGoesBackToTheSelectionWithoutResults()
    {
        TestSession session;
        QPointer<wIdentifyCoins> drill = beginIdentify(session);
        answerRight(drill);
        QVERIFY(waitUntilIdle(drill));
        // The played log is cleared so that only the sounds of ending the round are compared, and
        // those must be the beep alone.
        session.fakes.audio->log.played.clear();
        QApplication::setActiveWindow(drill);
        endThisRound();
        settle();
        QVERIFY(drill.isNull());
        QCOMPARE(session.played(), QStringList{QStringLiteral("myBeep.wav")});
        QCOMPARE(openWindowTitles(), QStringList{QStringLiteral("Exercise Selection")});
        // Even after a right answer, ending early leaves the score at 0 and the count at 10, with
        // no results window.
        QCOMPARE(mGlobals.iScore, 0);
        QCOMPARE(mGlobals.iTotalQuestions, 10);
        QVERIFY(!mGlobals.bIdentifyCoinsWinOpen);
    }

    // Whatever closes the window while an answer's sound plays ends the round
    // there: nothing runs on the closed window afterwards.
    void closingDuringAnAnswerSoundEndsTheRoundThere_data()
    {
        QTest::addColumn<bool>("rightAnswer");
        QTest::addColumn<bool>("quit");
        QTest::addRow("end this round during the right answer's sound") << true << false;
        QTest::addRow("end this round during the wrong answer's sound") << false << false;
        QTest::addRow("quitting during the right answer's sound") << true << true;
        QTest::addRow("quitting during the wrong answer's sound") << false << true;
    }

    void closingDuringAnAnswerSoundEndsTheRoundThere()
    {
        QFETCH(bool, rightAnswer);
        QFETCH(bool, quit);
        TestSession session;
        // 100 ms sounds keep the window busy through the close. The later qWait(250) outlasts
        // them, so anything due at the end of the sound would have run.
        session.fakes.audio->playingMs.insert(QStringLiteral("CorrectAnswer.wav"), 100);
        session.fakes.audio->playingMs.insert(QStringLiteral("WrongAnswer.wav"), 100);
        QPointer<wIdentifyCoins> drill = beginIdentify(session);
        for (int n = 1; n < 10; ++n) {
            answerRight(drill);
            QVERIFY(waitUntilIdle(drill));
        }
        const int spoken = session.fakes.speech->spoken.size();
        // The tenth answer is given and the window closes during its sound, which rules out both
        // the results window and a spoken correction.
        rightAnswer ? answerRight(drill) : answerWrong(drill);
        QVERIFY(drill->isBusy());
        QApplication::setActiveWindow(drill);
        if (quit)
            QTest::keyClick(drill, Qt::Key_Q, Qt::ControlModifier);
        else
            endThisRound();
        QTest::qWait(250);
        settle();
        QVERIFY(drill.isNull());
        QVERIFY(Windows::find(WindowKind::Results) == nullptr);
        QCOMPARE(session.fakes.speech->spoken.size(), spoken); // no correction spoken for a closed window
        QCOMPARE(openWindowTitles(), quit ? QStringList() : QStringList{QStringLiteral("Exercise Selection")});
    }

    void theRoundStartsAfreshAfterAnAbandonedOne()
    {
        TestSession session;
        QPointer<wIdentifyCoins> drill = beginIdentify(session);
        answerRight(drill);
        QVERIFY(waitUntilIdle(drill));
        QApplication::setActiveWindow(drill);
        endThisRound();
        settle();
        // The new round uses a different identify code, tails up only, and must start with a fresh
        // score, a fresh count and a nearly fresh deck.
        auto *again = static_cast<wIdentifyCoins *>(session.beginExercise(ExerciseCode::IDCurrencyTailsUp));
        QVERIFY(again);
        QCOMPARE(label(again, "StaticText2"), QStringLiteral("Score: 0"));
        QCOMPARE(label(again, "StaticText3"), QStringLiteral("Questions Remaining: 10"));
        int asked = 0;
        // Cards 1 to 50 are counted; index 0 of bBeenAsked1 is not.
        for (int n = 1; n <= 50; ++n)
            asked += mGlobals.bBeenAsked1[std::size_t(n)] ? 1 : 0;
        QVERIFY(asked <= 3); // card 14, the card shown, and cards the face filter passed over
        QCOMPARE(again->iLastCoinSelected % 2, 0);
    }
};

QTEST_MAIN(DrillRoundTest)
#include "tst_drillround.moc"
