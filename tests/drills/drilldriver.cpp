/*
 * Helpers that play the drill windows through their design-named controls and the shared mGlobals
 * state. A test starts the session, can queue cards in decks 1 and 2, and then begins an exercise.
 * The helpers work out right and wrong answers from the cards on show, answer with buttons or
 * typed amounts, and read back the correction label and the answer panel. cardsShownInRounds
 * combines these to play whole rounds and record every card shown.
 */
#include "drilldriver.h"

#include "app/controls.h"
#include "app/sessionstate.h"
#include "app/windows.h"
#include "cards/carddeck.h"
#include "cards/cardpicturestore.h"
#include "drills/kindchoice.h"
#include "drills/waddmoney.h"
#include "drills/wcountallcoins.h"
#include "drills/wcountcoins.h"
#include "drills/wgreaterless.h"
#include "drills/widentifycoins.h"
#include "drills/wsubtractmoney.h"
#include "testsession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QtTest>

// The session must be started before cards are queued, and cards must be queued before
// beginExercise so that the drill's opening draws can use them. Returns null when the session
// cannot start.
DrillWindow *beginOnCards(TestSession &session, const char *code, std::initializer_list<int> deck1,
                          std::initializer_list<int> deck2)
{
    if (!session.start())
        return nullptr;
    forceNextCards(1, deck1);
    forceNextCards(2, deck2);
    return static_cast<DrillWindow *>(session.beginExercise(code));
}

// Gives the middle of the kind's tenth of the range 0 to 1. For example, kind 1 gives 0.05 and
// kind 3 gives 0.25.
double kindChoiceStartingAt(int kind)
{
    return (kind - 1) / 10.0 + 0.05;
}

// Checks the drill type in turn. Kind counts are indexed from 1, so the face value comes from
// index kind - 1. The greater/less branch compares card 1 with card 2, and any drill not matched
// above gets card 1 minus card 2.
std::int32_t rightAnswer(DrillWindow *drill)
{
    if (auto *identify = qobject_cast<wIdentifyCoins *>(drill))
        return kindCount(identify->kindAsked());
    if (auto *count = qobject_cast<wCountCoins *>(drill))
        return kindCount(count->kindAsked()) * kKindFaceValues[std::size_t(count->kindAsked() - 1)];
    if (qobject_cast<wCountAllCoins *>(drill))
        return mGlobals.iCard1Value;
    if (qobject_cast<wGreaterLess *>(drill)) {
        if (mGlobals.iCard1Value < mGlobals.iCard2Value)
            return wGreaterLess::Less;
        return mGlobals.iCard1Value == mGlobals.iCard2Value ? wGreaterLess::Equal : wGreaterLess::Greater;
    }
    if (qobject_cast<wAddMoney *>(drill))
        return mGlobals.iCard1Value + mGlobals.iCard2Value;
    return mGlobals.iCard1Value - mGlobals.iCard2Value;
}

// For greater/less, right % 3 + 1 differs from right for any right of 1, 2 or 3 (1 gives 2, 2
// gives 3, 3 gives 1). A count of 9 steps down to 8 because button 10 is the identify drill's OK
// button. An amount of 999, the most that three fields can hold, steps down to 998.
std::int32_t wrongAnswer(DrillWindow *drill)
{
    const std::int32_t right = rightAnswer(drill);
    if (qobject_cast<wGreaterLess *>(drill))
        return right % 3 + 1;
    if (qobject_cast<wIdentifyCoins *>(drill))
        return right == 9 ? 8 : right + 1;
    return right == 999 ? 998 : right + 1;
}

void typeKeys(const QString &keys, bool keypad)
{
    // The focus is read again before each key because the money entry moves it as characters are
    // typed. The helper stops early if nothing has focus.
    for (const QChar key : keys) {
        QWidget *focus = QApplication::focusWidget();
        if (focus == nullptr)
            return;
        QTest::keyClick(focus, key.toLatin1(), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    }
}

void enterAmount(DrillWindow *drill, const QString &keys)
{
    typeKeys(keys);
    // PushButton1 is the Enter button that reads the typed fields.
    click(drill->control<QAbstractButton>("PushButton1"));
}

QString correctionAfterEntering(DrillWindow *drill, const QString &keys)
{
    enterAmount(drill, keys);
    // A drill that never goes idle returns a text that no correction string matches, so the
    // comparison in the test fails instead of reading a label that is still changing.
    if (!waitUntilIdle(drill))
        return QStringLiteral("(still busy)");
    return correctAnswerShown(drill);
}

void giveAnswer(DrillWindow *drill, std::int32_t answer)
{
    // These two drills take the answer as a click on BevelButton<answer>. The others type it
    // zero-padded to three digits, so 9 becomes "009" and 175 stays "175".
    if (qobject_cast<wIdentifyCoins *>(drill) || qobject_cast<wGreaterLess *>(drill)) {
        click(drill->control<QAbstractButton>(QByteArray("BevelButton" + QByteArray::number(answer))));
        return;
    }
    enterAmount(drill, QStringLiteral("%1").arg(answer, 3, 10, QLatin1Char('0')));
}

QAbstractButton *okButton(DrillWindow *drill)
{
    if (qobject_cast<wGreaterLess *>(drill))
        return drill->control<QAbstractButton>("BevelButton4");
    if (qobject_cast<wAddMoney *>(drill) || qobject_cast<wSubtractMoney *>(drill))
        return drill->control<QAbstractButton>("PushButton2");
    return drill->control<QAbstractButton>("BevelButton10");
}

namespace {

StaticText *correctAnswerLabel(DrillWindow *drill)
{
    // Drills that count one card show the correction in StaticText4, and the two-card drills show
    // it in StaticText1.
    const bool countsOneCard = qobject_cast<wIdentifyCoins *>(drill) || qobject_cast<wCountCoins *>(drill)
                               || qobject_cast<wCountAllCoins *>(drill);
    return drill->control<StaticText>(countsOneCard ? "StaticText4" : "StaticText1");
}

} // namespace

QString correctAnswerShown(DrillWindow *drill)
{
    StaticText *label = correctAnswerLabel(drill);
    // A hidden label gives an empty string, which is what the tests expect after a right answer.
    return label->isVisible() ? label->text() : QString();
}

bool answerPanelShown(DrillWindow *drill)
{
    // The panel counts as shown only if the label is visible and the OK button is both visible and
    // enabled.
    return correctAnswerLabel(drill)->isVisible() && okButton(drill)->isVisible() && okButton(drill)->isEnabled();
}

QStringList moneyFields(DrillWindow *drill)
{
    QStringList texts;
    for (const char *name : {"EditField1", "EditField2", "EditField3"})
        texts.append(drill->control<EditField>(name)->text());
    return texts;
}

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
}

bool showsCard(DrillWindow *drill, const char *canvas, int cardNumber)
{
    return drill->control<Canvas>(canvas)->backdrop() == mMacLoadPicture(QStringLiteral("Picture%1").arg(cardNumber));
}

bool showsPair(DrillWindow *drill, int left, int right)
{
    // Both the globals and both canvases must show the same pair.
    return mGlobals.iCard1Num == left && mGlobals.iCard2Num == right && showsCard(drill, "CanvasCountCoins", left)
           && showsCard(drill, "CanvasCountCoins2", right);
}

// Plays the given number of ten-question rounds. Even-numbered questions get a wrong answer and
// odd-numbered ones a right answer. For each question it records card 1 and card 2, or 0 for a
// one-card drill. Any mismatch or stall returns an empty list.
QList<QPair<int, int>> cardsShownInRounds(TestSession &session, const char *code, int rounds)
{
    QList<QPair<int, int>> shown;
    for (int round = 0; round < rounds; ++round) {
        // QPointer goes null once the drill window is deleted, which the check after the round
        // relies on.
        QPointer<DrillWindow> drill = static_cast<DrillWindow *>(session.beginExercise(code));
        if (drill.isNull())
            return {};
        // A second canvas marks a two-card drill. The one-card drills name their single canvas
        // with a lowercase c.
        const bool twoCards = drill->findChild<Canvas *>(QStringLiteral("CanvasCountCoins2")) != nullptr;
        for (int question = 0; question < 10; ++question) {
            if (!showsCard(drill, twoCards ? "CanvasCountCoins" : "canvasCountCoins", mGlobals.iCard1Num)
                || (twoCards && !showsCard(drill, "CanvasCountCoins2", mGlobals.iCard2Num)))
                return {};
            shown.append({mGlobals.iCard1Num, twoCards ? mGlobals.iCard2Num : 0});
            giveAnswer(drill, question % 2 == 0 ? wrongAnswer(drill) : rightAnswer(drill));
            if (!waitUntilIdle(drill))
                return {};
            // After the last answer the window may already be gone, so the pointer is tested
            // before the panel is read. A shown panel is dismissed with OK to move on.
            if (drill && answerPanelShown(drill))
                click(okButton(drill));
        }
        settle();
        TillwiseWindow *results = Windows::find(WindowKind::Results);
        // A finished round must have removed the drill and opened the results window.
        if (!drill.isNull() || results == nullptr)
            return {};
        results->close();
        settle();
    }
    return shown;
}
