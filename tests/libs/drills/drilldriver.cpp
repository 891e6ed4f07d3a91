#include "drilldriver.h"

#include "ui/controls.h"
#include "session/sessionstate.h"
#include "ui/windows.h"
#include "cardfacts.h"
#include "cards/carddeck.h"
#include "cards/cardpicturestore.h"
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

#include <array>

DrillWindow *beginOnCards(TestSession &session, const char *code, std::initializer_list<int> deck1,
                          std::initializer_list<int> deck2)
{
    if (!session.start())
        return nullptr;
    session.fakes.random->deck1Cards.insert(session.fakes.random->deck1Cards.end(), deck1);
    session.fakes.random->deck2Cards.insert(session.fakes.random->deck2Cards.end(), deck2);
    return static_cast<DrillWindow *>(session.beginExercise(code));
}

double kindChoiceStartingAt(int kind)
{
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
    return drill->findChild<Canvas *>(QStringLiteral("CanvasCountCoins2")) != nullptr;
}

std::int32_t failedToWorkOut(const QString &why)
{
    QTest::qFail(qPrintable(QStringLiteral("no right answer: ") + why), __FILE__, __LINE__);
    return -1;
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
        if (picture.isNull())
            picture = mMacLoadPicture(QStringLiteral("Picture%1").arg(number));
        if (!picture.isNull() && picture == shown)
            return number;
    }
    return 0;
}

std::int32_t rightAnswer(DrillWindow *drill)
{
    const bool pair = twoCards(drill);
    const int left = cardOnCanvas(drill, pair ? "CanvasCountCoins" : "canvasCountCoins");
    const int right = pair ? cardOnCanvas(drill, "CanvasCountCoins2") : 0;
    if (left == 0 || (pair && right == 0))
        return failedToWorkOut(QStringLiteral("a canvas shows no card picture"));

    if (qobject_cast<wIdentifyCoins *>(drill) || qobject_cast<wCountCoins *>(drill)) {
        const QString question = drill->control<StaticText>("StaticText1")->text();
        const bool identify = qobject_cast<wIdentifyCoins *>(drill) != nullptr;
        const int kind = identify ? kindOfIdentifyQuestion(question) : kindOfCountQuestion(question);
        if (kind == 0)
            return failedToWorkOut(QStringLiteral("the question \"%1\" is none of the drill's").arg(question));
        const int coins = coinsOnCard(left, kind);
        return identify ? coins : coins * kCoinKinds[std::size_t(kind - 1)].faceValueCents;
    }
    if (qobject_cast<wCountAllCoins *>(drill))
        return cardValue(left);
    if (qobject_cast<wGreaterLess *>(drill)) {
        if (cardValue(left) < cardValue(right))
            return LessThan;
        return cardValue(left) == cardValue(right) ? EqualTo : GreaterThan;
    }
    if (qobject_cast<wAddMoney *>(drill))
        return cardValue(left) + cardValue(right);
    return cardValue(left) - cardValue(right);
}

std::int32_t wrongAnswer(DrillWindow *drill)
{
    const std::int32_t right = rightAnswer(drill);
    if (qobject_cast<wGreaterLess *>(drill))
        return right % 3 + 1;
    if (qobject_cast<wIdentifyCoins *>(drill))
        return right == 9 ? 8 : right + 1;
    return right == 999 ? 998 : right + 1;
}

QAbstractButton *buttonCaptioned(DrillWindow *drill, const QString &caption)
{
    const int buttons = qobject_cast<wIdentifyCoins *>(drill) ? 9 : 3;
    for (int n = 1; n <= buttons; ++n) {
        auto *button = drill->control<QAbstractButton>(QByteArray("BevelButton" + QByteArray::number(n)));
        if (button->text() == caption)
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
    if (!waitUntilIdle(drill))
        return QStringLiteral("(still busy)");
    return correctAnswerShown(drill);
}

void giveAnswer(DrillWindow *drill, std::int32_t answer)
{
    const bool identify = qobject_cast<wIdentifyCoins *>(drill) != nullptr;
    if (identify || qobject_cast<wGreaterLess *>(drill)) {
        const QString caption = identify ? QString::number(answer) : comparisonCaption(answer);
        QAbstractButton *button = buttonCaptioned(drill, caption);
        if (button == nullptr) {
            QTest::qFail(qPrintable(QStringLiteral("no button reads \"%1\"").arg(caption)), __FILE__, __LINE__);
            return;
        }
        click(button);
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
    const bool countsOneCard = qobject_cast<wIdentifyCoins *>(drill) || qobject_cast<wCountCoins *>(drill)
                               || qobject_cast<wCountAllCoins *>(drill);
    return drill->control<StaticText>(countsOneCard ? "StaticText4" : "StaticText1");
}

} // namespace

QString correctAnswerShown(DrillWindow *drill)
{
    StaticText *label = correctAnswerLabel(drill);
    return label->isVisible() ? label->text() : QString();
}

bool answerPanelShown(DrillWindow *drill)
{
    return correctAnswerLabel(drill)->isVisible() && okButton(drill)->isVisible() && okButton(drill)->isEnabled();
}

bool answerPanelHidden(DrillWindow *drill)
{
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
    return drill->control<Canvas>(canvas)->backdrop() == mMacLoadPicture(QStringLiteral("Picture%1").arg(cardNumber));
}

bool showsPair(DrillWindow *drill, int left, int right)
{
    return mGlobals.iCard1Num == left && mGlobals.iCard2Num == right && showsCard(drill, "CanvasCountCoins", left)
           && showsCard(drill, "CanvasCountCoins2", right);
}

QList<QList<PairShown>> pairsShownByRound(TestSession &session, const char *code, int rounds)
{
    const QString drawSound = QStringLiteral("NextCard.wav");
    QList<QList<PairShown>> shown;
    for (int round = 0; round < rounds; ++round) {
        const int drawsBefore = session.timesPlayed(drawSound);
        QPointer<DrillWindow> drill = static_cast<DrillWindow *>(session.beginExercise(code));
        if (drill.isNull() || !twoCards(drill))
            return {};
        QList<PairShown> questions;
        for (int question = 0; question < 10; ++question) {
            const PairShown pair{cardOnCanvas(drill, "CanvasCountCoins"), cardOnCanvas(drill, "CanvasCountCoins2"),
                                 session.timesPlayed(drawSound) - drawsBefore};
            if (pair.left == 0 || pair.right == 0)
                return {};
            questions.append(pair);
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
        const bool twoCards = drill->findChild<Canvas *>(QStringLiteral("CanvasCountCoins2")) != nullptr;
        for (int question = 0; question < 10; ++question) {
            if (!showsCard(drill, twoCards ? "CanvasCountCoins" : "canvasCountCoins", mGlobals.iCard1Num)
                || (twoCards && !showsCard(drill, "CanvasCountCoins2", mGlobals.iCard2Num)))
                return {};
            shown.append({mGlobals.iCard1Num, twoCards ? mGlobals.iCard2Num : 0});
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
