#include "cards/cardpicturestore.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/drillwindow.h"
#include "platform/quitting.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/menu.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QtTest>

// The move to the next question, as the pupil meets it: while the answer's
// sound plays nothing of the next question is dealt, heard or shown; then
// its cards come with their draw sounds and their pictures, whatever got
// them ready beforehand. Whatever happens in between (the decks told other
// cards, the card store gone, the window closed) the pupil never sees a card
// other than the one the drill judges by.
namespace {

const QString kDrawSound = QStringLiteral("NextCard.wav");

void endThisRound()
{
    Menu::instance().runEnablingPass();
    Menu::instance().item(QStringLiteral("FileEndThisRound"))->trigger();
}

// Both canvases of a two-card drill, or the one of the others, show the
// pictures of the cards the drill judges by.
bool showsJudgedCards(DrillWindow *drill)
{
    const auto canvases = drill->roles().canvases;
    if (!showsCard(drill, canvases[0], mGlobals.iCard1Num))
        return false;
    return canvases.size() == 1 || showsCard(drill, canvases[1], mGlobals.iCard2Num);
}

void addDrillRows()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("answerRight");
    for (const char *code : {ExerciseCode::IDCurrencyAll, ExerciseCode::CountCoinsGreaterLess, ExerciseCode::SubtractMoneyMoreDollar}) {
        QTest::addRow("%s, a right answer", code) << QByteArray(code) << true;
        QTest::addRow("%s, a wrong answer", code) << QByteArray(code) << false;
    }
}

} // namespace

class QuestionChangeTest : public QObject
{
    Q_OBJECT

private slots:
    void nothingOfTheNextQuestionComesBeforeTheAnswerIsHeard_data() { addDrillRows(); }

    void nothingOfTheNextQuestionComesBeforeTheAnswerIsHeard()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, answerRight);
        TestSession session;
        session.fakes.audio->playingMs.insert(QStringLiteral("CorrectAnswer.wav"), 300);
        session.fakes.audio->playingMs.insert(QStringLiteral("WrongAnswer.wav"), 300);
        QVERIFY(session.start());
        QPointer<DrillWindow> drill = static_cast<DrillWindow *>(session.beginExercise(code.constData()));
        QVERIFY(drill);
        QVERIFY(showsJudgedCards(drill));
        const int left = mGlobals.iCard1Num;
        const int right = mGlobals.iCard2Num;
        const int drawsHeard = session.timesPlayed(kDrawSound);

        giveAnswer(drill, answerRight ? rightAnswer(drill) : wrongAnswer(drill));
        QVERIFY(drill->isBusy());
        QTest::qWait(100);
        QCOMPARE(session.timesPlayed(kDrawSound), drawsHeard);
        QCOMPARE(mGlobals.iCard1Num, left);
        QCOMPARE(mGlobals.iCard2Num, right);
        QVERIFY(showsJudgedCards(drill));

        QVERIFY(waitUntilIdle(drill));
        if (!answerRight) {
            // The correct answer stays on show with the cards it is about.
            QVERIFY(answerPanelShown(drill));
            QTest::qWait(50);
            QCOMPARE(session.timesPlayed(kDrawSound), drawsHeard);
            QCOMPARE(mGlobals.iCard1Num, left);
            QVERIFY(showsJudgedCards(drill));
            click(okButton(drill));
        }
        QVERIFY(session.timesPlayed(kDrawSound) > drawsHeard);
        QVERIFY(mGlobals.iCard1Num != left);
        QVERIFY(showsJudgedCards(drill));
    }

    // A test, or anything else, may tell the decks which card comes next
    // after the answer: the question shows that card, not one thought of
    // before.
    void cardsNamedAfterTheAnswerAreTheOnesShown_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addRow("one card") << QByteArray(ExerciseCode::CountCoinsAnyAmount);
        QTest::addRow("two cards") << QByteArray(ExerciseCode::CountCoinsGreaterLess);
    }

    void cardsNamedAfterTheAnswerAreTheOnesShown()
    {
        QFETCH(QByteArray, code);
        TestSession session;
        DrillWindow *drill = beginOnCards(session, code.constData(), {5}, {6});
        QVERIFY(drill);
        giveAnswer(drill, wrongAnswer(drill));
        QVERIFY(waitUntilIdle(drill));
        session.fakes.random->deck1Cards.push_back(33);
        session.fakes.random->deck2Cards.push_back(34);
        click(okButton(drill));
        QCOMPARE(mGlobals.iCard1Num, 33);
        QCOMPARE(cardOnCanvas(drill, drill->roles().canvases[0]), 33);
        if (drill->roles().canvases.size() == 2) {
            QCOMPARE(mGlobals.iCard2Num, 34);
            QCOMPARE(cardOnCanvas(drill, drill->roles().canvases[1]), 34);
        }
    }

    // The store read at every question may vanish during a round (a
    // damaged installation): the pupil is told at the move to the next
    // question, once, and the program quits, as when a question's pictures
    // were only read at that moment.
    void aStoreGoneDuringTheRoundIsReportedAtTheNextQuestion()
    {
        TestSession session;
        DrillWindow *drill = beginOnCards(session, ExerciseCode::CountCoinsAnyAmount, {5});
        QVERIFY(drill);
        QVERIFY(QFile::remove(session.resourcePath(QStringLiteral("TillwiseResources"))));
        giveAnswer(drill, wrongAnswer(drill));
        QVERIFY(waitUntilIdle(drill));
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
        QVERIFY(!isQuitting());
        click(okButton(drill));
        QCOMPARE(session.fakes.messageBox->shown,
                 QStringList{QString::fromLatin1(kStoreMissingMessage)});
        QCOMPARE(session.fakes.system->quitCount, 1);
    }

    // The round may end while the next question's pictures are being read:
    // the window goes at once and the reading ends on its own, touching
    // nothing of the window (the sanitizer build checks the memory).
    void aWindowMayGoWhileItsNextQuestionIsBeingReady_data()
    {
        QTest::addColumn<bool>("deleteAtOnce");
        QTest::addRow("End This Round") << false;
        QTest::addRow("the window deleted") << true;
    }

    void aWindowMayGoWhileItsNextQuestionIsBeingReady()
    {
        QFETCH(bool, deleteAtOnce);
        for (int round = 0; round < 5; ++round) {
            TestSession session;
            session.fakes.audio->playingMs.insert(QStringLiteral("CorrectAnswer.wav"), 1000);
            QVERIFY(session.start());
            QPointer<DrillWindow> drill = static_cast<DrillWindow *>(session.beginExercise(ExerciseCode::AddMoneyMoreDollar));
            QVERIFY(drill);
            const int drawsHeard = session.timesPlayed(kDrawSound);
            giveAnswer(drill, rightAnswer(drill));
            QVERIFY(drill->isBusy());
            if (deleteAtOnce)
                delete drill.data();
            else
                endThisRound();
            settle();
            QVERIFY(drill.isNull());
            QThreadPool::globalInstance()->waitForDone();
            settle();
            QCOMPARE(session.timesPlayed(kDrawSound), drawsHeard);
        }
    }
};

QTEST_MAIN(QuestionChangeTest)
#include "tst_questionchange.moc"
