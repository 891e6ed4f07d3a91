/*
 * Plays drill windows through a test session the way a pupil would. It reads which card each
 * canvas shows by comparing the canvas backdrop with the loaded card pictures, and it recognises
 * the question from the label or opening prompt text. Right and wrong answers are worked out from
 * cardfacts.h. An answer goes in by clicking the answer button whose caption matches, or by typing
 * three digits and pressing PushButton1. The round players read each question, answer it, wait
 * with waitUntilIdle and close the answer panel with OK; a round counts only if the drill window
 * has gone and a Results window is open after the tenth question.
 */
#include "drilldriver.h"

#include "cardfacts.h"
#include "cards/carddeck.h"
#include "cards/cardpicturestore.h"
#include "drills/drillwindow.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QtTest>

#include <array>

DrillWindow *beginOnCards(TestSession &session, const char *code, std::initializer_list<int> deck1,
                          std::initializer_list<int> deck2)
{
    // A session that fails to start yields null, and no cards are queued.
    if (!session.start())
        return nullptr;
    // The cards are appended behind any already queued in the fake random source.
    session.fakes.random->deck1Cards.insert(session.fakes.random->deck1Cards.end(), deck1);
    session.fakes.random->deck2Cards.insert(session.fakes.random->deck2Cards.end(), deck2);
    return static_cast<DrillWindow *>(session.beginExercise(code));
}

double kindChoiceStartingAt(int kind)
{
    // Gives the midpoint of the kind's tenth of [0, 1), clear of both of its edges: kind 1 gives
    // 0.05, kind 3 gives 0.25 and kind 10 gives 0.95.
    return (kind - 1) / 10.0 + 0.05;
}

QString comparisonCaption(std::int32_t comparison)
{
    switch (comparison) {
    case LessThan: return QStringLiteral("<");
    case EqualTo: return QStringLiteral("=");
    case GreaterThan: return QStringLiteral(">");
    default: return QString();
    }
}

namespace {

bool twoCards(DrillWindow *drill)
{
    return drill->roles().canvases.size() == 2;
}

// The canvas of deck 1's card, or of deck 2's.
const char *canvasOf(DrillWindow *drill, int deck)
{
    // Deck numbers count from 1, so deck 1 reads canvases[0]; deck 2 may only be asked for when
    // twoCards holds.
    return drill->roles().canvases[std::size_t(deck - 1)];
}

std::int32_t failedToWorkOut(const QString &why)
{
    // qFail records the failure against this file and line, and rightAnswer returns this -1 as its
    // result.
    QTest::qFail(qPrintable(QStringLiteral("no right answer: ") + why), __FILE__, __LINE__);
    return -1;
}

// What a question asks of the cards on show.
enum class Asks { CountOfKind, ValueOfKind, ValueOfCard, Comparison, Sum, Difference, Unknown };

// The questions that ask about the whole of the cards, as the pupil reads or
// hears them; the questions about one kind of coin are in cardfacts.h.
struct WholeCardQuestion
{
    const char *text;
    Asks asks;
};

// Each text is matched whole and exactly, so any change of wording or punctuation leaves the
// question Unknown.
constexpr WholeCardQuestion kWholeCardQuestions[] = {
    {"Total all coins.", Asks::ValueOfCard},
    {"Greater than, Less than, or equal?", Asks::Comparison},
    {"Add money!", Asks::Sum},
    {"Subtract money!", Asks::Difference},
};

// The question as the pupil meets it: the question label's text where the
// window shows one, else what the window says when it opens.
QString questionOf(DrillWindow *drill)
{
    const DrillRoles &roles = drill->roles();
    if (roles.questionLabel != nullptr)
        return drill->control<StaticText>(roles.questionLabel)->text();
    return QString::fromUtf8(roles.openingPrompt);
}

struct Question
{
    Asks asks = Asks::Unknown;
    int kind = 0; // the coin kind asked about, 1 to 10, for the questions about one kind
};

Question questionAsked(DrillWindow *drill)
{
    const QString text = questionOf(drill);
    // The one-kind questions are tried before the whole-card table, and a zero from either helper
    // means the text is not that sort of question.
    if (const int kind = kindOfIdentifyQuestion(text))
        return {Asks::CountOfKind, kind};
    if (const int kind = kindOfCountQuestion(text))
        return {Asks::ValueOfKind, kind};
    for (const WholeCardQuestion &question : kWholeCardQuestions) {
        if (text == QLatin1String(question.text))
            return {question.asks, 0};
    }
    return {};
}

} // namespace

int cardOnCanvas(DrillWindow *drill, const char *canvas)
{
    // The pictures are the same in every session's package; loading them
    // once keeps a whole round of look-ups cheap.
    static std::array<QImage, kCardsInDeck + 1> pictures;
    const QImage shown = drill->control<Canvas>(canvas)->backdrop();
    if (shown.isNull())
        return 0;
    for (int number = 1; number <= kCardsInDeck; ++number) {
        QImage &picture = pictures[std::size_t(number)];
        // Each picture is loaded on first need, and a null load is tried again on a later call;
        // slot 0 stays unused so the card number indexes the array directly.
        if (picture.isNull())
            picture = mMacLoadPicture(QStringLiteral("Picture%1").arg(number));
        // QImage equality compares pixel data, so cards are matched by picture content, and the
        // first equal picture wins.
        if (!picture.isNull() && picture == shown)
            return number;
    }
    return 0;
}

std::int32_t rightAnswer(DrillWindow *drill)
{
    const bool pair = twoCards(drill);
    const int left = cardOnCanvas(drill, canvasOf(drill, 1));
    const int right = pair ? cardOnCanvas(drill, canvasOf(drill, 2)) : 0;
    // Both cards must be known before the question is read; a one-card drill leaves right at 0 and
    // never checks it.
    if (left == 0 || (pair && right == 0))
        return failedToWorkOut(QStringLiteral("a canvas shows no card picture"));

    const Question question = questionAsked(drill);
    switch (question.asks) {
    case Asks::CountOfKind: return coinsOnCard(left, question.kind);
    case Asks::ValueOfKind:
        // The kind counts from 1 and kCoinKinds from 0; for example, 3 coins of a kind worth 10
        // cents give 30.
        return coinsOnCard(left, question.kind) * kCoinKinds[std::size_t(question.kind - 1)].faceValueCents;
    case Asks::ValueOfCard: return cardValue(left);
    case Asks::Comparison:
        // Returns the Comparison values, which comparisonCaption turns into the caption of the
        // button that gives them.
        if (cardValue(left) < cardValue(right))
            return LessThan;
        return cardValue(left) == cardValue(right) ? EqualTo : GreaterThan;
    case Asks::Sum: return cardValue(left) + cardValue(right);
    case Asks::Difference: return cardValue(left) - cardValue(right);
    case Asks::Unknown: break;
    }
    return failedToWorkOut(QStringLiteral("the question \"%1\" is none of the drills'").arg(questionOf(drill)));
}

std::int32_t wrongAnswer(DrillWindow *drill)
{
    const std::int32_t right = rightAnswer(drill);
    switch (questionAsked(drill).asks) {
    // Rotates among the three comparisons so that the right one never comes back: 1 gives 2, 2
    // gives 3 and 3 gives 1.
    case Asks::Comparison: return right % 3 + 1;
    // The number buttons go up to 9.
    case Asks::CountOfKind: return right == 9 ? 8 : right + 1;
    // The entry takes three digits.
    default: return right == 999 ? 998 : right + 1;
    }
}

QAbstractButton *buttonCaptioned(DrillWindow *drill, const QString &caption)
{
    // Only the answer inputs named in the drill's roles are searched, and the cast skips any that
    // are not buttons.
    for (const char *name : drill->roles().answerInputs) {
        auto *button = qobject_cast<QAbstractButton *>(drill->control<QWidget>(name));
        if (button != nullptr && button->text() == caption)
            return button;
    }
    return nullptr;
}

QAbstractButton *numberButton(DrillWindow *drill, int n)
{
    QAbstractButton *button = buttonCaptioned(drill, QString::number(n));
    if (button == nullptr)
        qFatal("no number button reads %d", n);
    return button;
}

void typeKeys(const QString &keys, bool keypad)
{
    for (const QChar key : keys) {
        QWidget *focus = QApplication::focusWidget();
        // With no widget focused, the remaining keys are dropped without any failure.
        if (focus == nullptr)
            return;
        QTest::keyClick(focus, key.toLatin1(), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    }
}

void enterAmount(DrillWindow *drill, const QString &keys)
{
    typeKeys(keys);
    click(drill->control<QAbstractButton>("PushButton1"));
}

QString correctionAfterEntering(DrillWindow *drill, const QString &keys)
{
    enterAmount(drill, keys);
    // A drill still busy after the wait reports this fixed text instead of the label.
    if (!waitUntilIdle(drill))
        return QStringLiteral("(still busy)");
    return correctAnswerShown(drill);
}

void giveAnswer(DrillWindow *drill, std::int32_t answer)
{
    // A drill answered with buttons has one captioned with every answer it
    // takes; the others take the amount typed into the money entry.
    const Asks asks = questionAsked(drill).asks;
    // Comparison answers look for a button reading <, = or >, and every other answer looks for its
    // decimal number.
    const QString caption = asks == Asks::Comparison ? comparisonCaption(answer) : QString::number(answer);
    if (QAbstractButton *button = buttonCaptioned(drill, caption)) {
        click(button);
        return;
    }
    if (drill->findChild<EditField *>() == nullptr) {
        QTest::qFail(qPrintable(QStringLiteral("no button reads \"%1\"").arg(caption)), __FILE__, __LINE__);
        return;
    }
    // The amount is zero-padded to three digits: 45 becomes 045 and 7 becomes 007.
    enterAmount(drill, QStringLiteral("%1").arg(answer, 3, 10, QLatin1Char('0')));
}

QAbstractButton *okButton(DrillWindow *drill)
{
    return drill->control<QAbstractButton>(drill->roles().okButton);
}

namespace {

StaticText *correctAnswerLabel(DrillWindow *drill)
{
    return drill->control<StaticText>(drill->roles().correctAnswerLabel);
}

} // namespace

QString correctAnswerShown(DrillWindow *drill)
{
    StaticText *label = correctAnswerLabel(drill);
    return label->isVisible() ? label->text() : QString();
}

bool answerPanelShown(DrillWindow *drill)
{
    // OK must also be enabled, because a visible but disabled OK could not close the panel.
    return correctAnswerLabel(drill)->isVisible() && okButton(drill)->isVisible() && okButton(drill)->isEnabled();
}

bool answerPanelHidden(DrillWindow *drill)
{
    // Only visibility counts here; whether OK is enabled is not checked.
    return !correctAnswerLabel(drill)->isVisible() && !okButton(drill)->isVisible();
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
    // Loads the picture again on every call, without the cache that cardOnCanvas keeps, and
    // compares pixels.
    return drill->control<Canvas>(canvas)->backdrop() == mMacLoadPicture(QStringLiteral("Picture%1").arg(cardNumber));
}

bool showsPair(DrillWindow *drill, int left, int right)
{
    return mGlobals.iCard1Num == left && mGlobals.iCard2Num == right && twoCards(drill)
           && showsCard(drill, canvasOf(drill, 1), left) && showsCard(drill, canvasOf(drill, 2), right);
}

QList<QList<PairShown>> pairsShownByRound(TestSession &session, const char *code, int rounds)
{
    const QString drawSound = QStringLiteral("NextCard.wav");
    QList<QList<PairShown>> shown;
    for (int round = 0; round < rounds; ++round) {
        // The count is taken before the exercise begins, so drawsHeard includes the draws made for
        // the first question.
        const int drawsBefore = session.timesPlayed(drawSound);
        QPointer<DrillWindow> drill = static_cast<DrillWindow *>(session.beginExercise(code));
        if (drill.isNull() || !twoCards(drill))
            return {};
        QList<PairShown> questions;
        for (int question = 0; question < 10; ++question) {
            const PairShown pair{cardOnCanvas(drill, canvasOf(drill, 1)), cardOnCanvas(drill, canvasOf(drill, 2)),
                                 session.timesPlayed(drawSound) - drawsBefore};
            if (pair.left == 0 || pair.right == 0)
                return {};
            questions.append(pair);
            // Questions 0, 2, 4, 6 and 8 get a wrong answer and the rest the right one, five of
            // each per round.
            giveAnswer(drill, question % 2 == 0 ? wrongAnswer(drill) : rightAnswer(drill));
            if (!waitUntilIdle(drill))
                return {};
            // The QPointer is checked first because the window may close itself after the tenth
            // answer.
            if (drill && answerPanelShown(drill))
                click(okButton(drill));
        }
        settle();
        TillwiseWindow *results = Windows::find(WindowKind::Results);
        // A round has run through only when the drill window is gone and a Results window is open;
        // the results are closed so that the next round can start.
        if (!drill.isNull() || results == nullptr)
            return {};
        results->close();
        settle();
        shown.append(questions);
    }
    return shown;
}

QList<QPair<int, int>> cardsShownInRounds(TestSession &session, const char *code, int rounds)
{
    QList<QPair<int, int>> shown;
    for (int round = 0; round < rounds; ++round) {
        QPointer<DrillWindow> drill = static_cast<DrillWindow *>(session.beginExercise(code));
        if (drill.isNull())
            return {};
        const bool pair = twoCards(drill);
        for (int question = 0; question < 10; ++question) {
            if (!showsCard(drill, canvasOf(drill, 1), mGlobals.iCard1Num)
                || (pair && !showsCard(drill, canvasOf(drill, 2), mGlobals.iCard2Num)))
                return {};
            // One-card drills record 0 for the right card.
            shown.append({mGlobals.iCard1Num, pair ? mGlobals.iCard2Num : 0});
            giveAnswer(drill, question % 2 == 0 ? wrongAnswer(drill) : rightAnswer(drill));
            if (!waitUntilIdle(drill))
                return {};
            if (drill && answerPanelShown(drill))
                click(okButton(drill));
        }
        settle();
        TillwiseWindow *results = Windows::find(WindowKind::Results);
        if (!drill.isNull() || results == nullptr)
            return {};
        results->close();
        settle();
    }
    return shown;
}
