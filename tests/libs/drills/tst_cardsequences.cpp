#include "cardfacts.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/drillwindow.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QPointer>
#include <QtTest>

// For one random source, every exercise deals the same cards in the same
// order and asks the same coin kinds, round after round: whatever the
// program does ahead of time while the pupil listens to an answer, the decks'
// rules (no card twice in a cycle, card 14 kept out of Identify Coins, the
// cards over a dollar kept out, a kind other than last time's) play out
// exactly as they did when every card was drawn at the moment its question
// showed. Ending a round early, while the answer's sound plays or while the
// correct answer is on show, leaves the random source where it was, so the
// next round deals as before too.
//
// The expected sequences (cardsequences.txt) were recorded from the program
// at the time every question's cards were still drawn and loaded at the
// moment the question changed, by running this test with
// TILLWISE_RECORD_CARD_SEQUENCES set to a file to write them to.

namespace {

constexpr int kQuestions = 50;

void endThisRound()
{
    Menu::instance().runEnablingPass();
    Menu::instance().item(QStringLiteral("FileEndThisRound"))->trigger();
}

QString kindToken(DrillWindow *drill)
{
    const char *label = drill->roles().questionLabel;
    if (label == nullptr)
        return {};
    const QString question = drill->control<StaticText>(label)->text();
    const int kind = qMax(kindOfIdentifyQuestion(question), kindOfCountQuestion(question));
    return kind > 0 ? QStringLiteral(":%1").arg(kind) : QString();
}

// One question as the pupil meets it: the card on each canvas, read from its
// picture, the kind of coin asked about where the drill asks about one, and
// how many card-draw sounds were heard since the question before.
QString questionToken(DrillWindow *drill, int drawsHeard)
{
    QString token = QString::number(cardOnCanvas(drill, drill->roles().canvases[0]));
    if (drill->roles().canvases.size() == 2)
        token += QLatin1Char('/') + QString::number(cardOnCanvas(drill, drill->roles().canvases[1]));
    return token + kindToken(drill) + QStringLiteral("+%1").arg(drawsHeard);
}

// How a round goes: it ends after the last question, or at End This Round
// just after the answer to the question `endAfter` (1 to 10), while its sound
// still plays or once the correct answer shows.
struct RoundPlan
{
    int endAfter;
};

constexpr RoundPlan kRounds[] = {{10}, {4}, {5}, {10}, {10}, {10}, {10}, {10}};

// Plays rounds of the exercise as a pupil would, one answer in three wrong
// and corrected with OK, and returns the questions met, "|" between rounds.
QStringList playQuestions(TestSession &session, const char *code)
{
    const QString drawSound = QStringLiteral("NextCard.wav");
    QStringList tokens;
    int drawsBefore = 0;
    int asked = 0;
    for (const RoundPlan &round : kRounds) {
        if (!tokens.isEmpty())
            tokens.append(QStringLiteral("|"));
        QPointer<DrillWindow> drill = static_cast<DrillWindow *>(session.beginExercise(code));
        if (drill.isNull()) {
            qWarning("the drill did not open");
            return {};
        }
        for (int question = 1; question <= 10 && asked < kQuestions; ++question, ++asked) {
            // The cards the drill judges by are the ones on show.
            if (mGlobals.iCard1Num != cardOnCanvas(drill, drill->roles().canvases[0])
                || (drill->roles().canvases.size() == 2 && mGlobals.iCard2Num != cardOnCanvas(drill, drill->roles().canvases[1]))) {
                qWarning("question %d shows other cards than the drill judges by", asked + 1);
                return {};
            }
            tokens.append(questionToken(drill, session.timesPlayed(drawSound) - drawsBefore));
            drawsBefore = session.timesPlayed(drawSound);
            const bool wrong = question % 3 == 2;
            const bool endsHere = question == round.endAfter && question < 10;
            // Long enough for End This Round to come while the sound plays.
            session.fakes.audio->playingMs.insert(QStringLiteral("CorrectAnswer.wav"), endsHere ? 2000 : 0);
            giveAnswer(drill, wrong ? wrongAnswer(drill) : rightAnswer(drill));
            if (endsHere) {
                if (!wrong && !drill->isBusy()) {
                    qWarning("the answer's sound had ended before End This Round");
                    return {};
                }
                if (wrong && !waitUntilIdle(drill))
                    return {};
                endThisRound();
                settle();
                ++asked;
                break;
            }
            if (!waitUntilIdle(drill))
                return {};
            if (drill && answerPanelShown(drill))
                click(okButton(drill));
        }
        settle();
        // The last round stops wherever the count of questions is reached.
        if (asked >= kQuestions)
            break;
        if (TillwiseWindow *results = Windows::find(WindowKind::Results)) {
            results->close();
            settle();
        }
        if (!drill.isNull()) {
            qWarning("the round did not end");
            return {};
        }
    }
    return tokens;
}

QHash<QString, QStringList> recordedSequences()
{
    QHash<QString, QStringList> sequences;
    QFile file(QStringLiteral(CARD_SEQUENCES_FILE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sequences;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        sequences.insert(line.left(colon), line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    return sequences;
}

} // namespace

class CardSequencesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyExerciseDealsAsItAlwaysHas_data()
    {
        QTest::addColumn<QString>("code");
        for (const Exercise &exercise : kExercises)
            QTest::addRow("%s", exercise.code) << QString::fromLatin1(exercise.code);
    }

    void everyExerciseDealsAsItAlwaysHas()
    {
        QFETCH(QString, code);
        TestSession session;
        QVERIFY(session.start());
        const QStringList played = playQuestions(session, qPrintable(code));
        QVERIFY(!played.isEmpty());
        QCOMPARE(played.size() - played.count(QStringLiteral("|")), kQuestions);

        const QString recordTo = qEnvironmentVariable("TILLWISE_RECORD_CARD_SEQUENCES");
        if (!recordTo.isEmpty()) {
            QFile file(recordTo);
            QVERIFY(file.open(QIODevice::Append | QIODevice::Text));
            file.write((code + QLatin1Char(':') + played.join(QLatin1Char(' ')) + QLatin1Char('\n')).toUtf8());
            return;
        }
        const QStringList expected = recordedSequences().value(code);
        QVERIFY2(!expected.isEmpty(), "no recorded sequence for this exercise");
        for (qsizetype i = 0; i < qMin(played.size(), expected.size()); ++i) {
            QVERIFY2(played[i] == expected[i], qPrintable(QStringLiteral("at %1: %2 where %3 was dealt before")
                                                               .arg(i + 1).arg(played[i], expected[i])));
        }
        QCOMPARE(played.size(), expected.size());
    }
};

QTEST_MAIN(CardSequencesTest)
#include "tst_cardsequences.moc"
