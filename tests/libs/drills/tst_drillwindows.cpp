/*
 * Checks the six drill windows under their exercise codes: each design at opening, where the
 * off-screen OK lies, the layout of the money entry, fonts, the sign between the cards, which
 * button Return presses, and how wrong, right and tenth answers change the panel, the inputs and
 * the card. Helpers sort codes into identify, comparison and money drills, list each kind's answer
 * inputs, and find where a label's text is drawn by scanning its grabbed pixels. Every test opens
 * a fresh TestSession and reads the shared mGlobals state for the card on show, the score, the
 * questions left and the open-window flags.
 */
#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/drillwindow.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QPointer>
#include <QtTest>

#include <algorithm>
#include <limits>

// What the six windows of the identifying, counting, comparing, adding and
// subtracting drills share with the round, each in its own design: the
// opening, the prompt, which button Return presses, the answer panel and the
// last answer.
namespace {

// Opens the window through beginOnCards with no cards given, for tests that do not depend on which
// card is shown.
DrillWindow *begin(TestSession &session, const QString &code)
{
    return beginOnCards(session, qPrintable(code), {});
}

bool isIdentifyDrill(const QString &code)
{
    // The three identify codes all open the Identify Coins window and share its number buttons.
    return code == QLatin1String(ExerciseCode::IDCurrencyAll) || code == QLatin1String(ExerciseCode::IDCurrencyHeadsUp)
           || code == QLatin1String(ExerciseCode::IDCurrencyTailsUp);
}

bool isMoneyDrill(const QString &code)
{
    // A money drill is anything that is neither an identify code nor greater-less. That covers
    // both counting drills and add and subtract, at either amount, so a new code falls in here
    // unless it is listed above.
    return !isIdentifyDrill(code) && code != QLatin1String(ExerciseCode::CountCoinsGreaterLess);
}

QStringList answerInputs(const QString &code)
{
    // Money drills answer through three digit fields and Enter, identify drills through nine
    // number buttons, and the comparison drill through three buttons.
    if (isMoneyDrill(code))
        return {"EditField1", "EditField2", "EditField3", "PushButton1"};
    if (isIdentifyDrill(code))
        return {"BevelButton1", "BevelButton2", "BevelButton3", "BevelButton4", "BevelButton5",
                "BevelButton6", "BevelButton7", "BevelButton8", "BevelButton9"};
    return {"BevelButton1", "BevelButton2", "BevelButton3"};
}

bool inputEnabled(DrillWindow *drill, const QString &code)
{
    // True only when every input is enabled. all and none can only both be false when the inputs
    // are mixed, which warns and counts as not enabled.
    bool all = true;
    bool none = true;
    for (const QString &name : answerInputs(code)) {
        const bool enabled = drill->control<QWidget>(qPrintable(name))->isEnabled();
        all = all && enabled;
        none = none && !enabled;
    }
    if (all == none)
        qWarning("the answer inputs are partly enabled");
    return all;
}

QString questionsLabel(DrillWindow *drill)
{
    // StaticText3 carries the questions-remaining count in every drill window.
    return drill->control<StaticText>("StaticText3")->text();
}

QString scoreLabel(DrillWindow *drill)
{
    // StaticText2 carries the score in every drill window.
    return drill->control<StaticText>("StaticText2")->text();
}

// The drill windows the session counts as open.
QStringList openDrillWindows()
{
    // Built from the session's open flags, so it reports which windows the session believes are
    // open, not which widgets exist.
    QStringList open;
    if (mGlobals.bIdentifyCoinsWinOpen)
        open.append(QStringLiteral("identify coins"));
    if (mGlobals.bCountCoinsWinOpen)
        open.append(QStringLiteral("count coins"));
    if (mGlobals.bCountAllCoinsWinOpen)
        open.append(QStringLiteral("count all coins"));
    if (mGlobals.bGreaterLessWinOpen)
        open.append(QStringLiteral("greater less"));
    if (mGlobals.bAddMoneyWinOpen)
        open.append(QStringLiteral("add money"));
    if (mGlobals.bSubtractWinOpen)
        open.append(QStringLiteral("subtract money"));
    return open;
}

void addSixWindows()
{
    // One row per window, using the all-coins or over-a-dollar code. The caller must declare a
    // single QString column named code first.
    QTest::addRow("identify coins") << QString::fromLatin1(ExerciseCode::IDCurrencyAll);
    QTest::addRow("count coins") << QString::fromLatin1(ExerciseCode::CountCoinsSpecific);
    QTest::addRow("count all coins") << QString::fromLatin1(ExerciseCode::CountCoinsAnyAmount);
    QTest::addRow("greater less") << QString::fromLatin1(ExerciseCode::CountCoinsGreaterLess);
    QTest::addRow("add money") << QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar);
    QTest::addRow("subtract money") << QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar);
}

// Where a label's text is drawn, in its parent's coordinates: the pixels
// that differ from the label's top left corner, which is bare.
QRect inkOf(QWidget *label)
{
    const QImage image = label->grab().toImage();
    // The grab is measured in device pixels. Dividing by the ratio maps the box back to widget
    // pixels: at ratio 2, pixel column 40 becomes 20.
    const qreal ratio = image.devicePixelRatio();
    const QRgb ground = image.pixel(0, 0);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != ground)
                ink |= QRect(x, y, 1, 1);
        }
    }
    // With no differing pixel nothing was drawn, so the null rect comes back untranslated and
    // callers check for it.
    if (ink.isNull())
        return ink;
    const QRect scaled(QPoint(int(ink.left() / ratio), int(ink.top() / ratio)),
                       QPoint(int(ink.right() / ratio), int(ink.bottom() / ratio)));
    // Translated by pos() into the parent's coordinates, so it compares directly with sibling
    // geometries.
    return scaled.translated(label->pos());
}

// Some row of pixels crosses every one of the rectangles.
bool onOneLine(const QList<QRect> &rects)
{
    // Intersects the vertical extents: the lowest bottom and the highest top bound the rows that
    // every rect shares. Rows 10–30 and 20–40 share 20–30, while 10–15 and 20–40 share none. An
    // empty list counts as one line.
    int top = std::numeric_limits<int>::min();
    int bottom = std::numeric_limits<int>::max();
    for (const QRect &rect : rects) {
        top = std::max(top, rect.top());
        bottom = std::min(bottom, rect.bottom());
    }
    return top <= bottom;
}

bool overlapVertically(const QRect &a, const QRect &b)
{
    // Bounds are inclusive, so rects that touch on one row count as overlapping.
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

using Fonts = QList<QPair<QString, QPair<QString, int>>>;

} // namespace

class DrillWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    // Every window opens on cards 25 (a tails-up penny and a heads-up
    // nickel, 6 cents) and, in the two-card drills, 9 (3 cents) on the right:
    // no drill has a reason to draw again at the opening.
    void eachWindowOpensInItsDesign_data()
    {
        // Each row gives the code, then the window's expected title, surface size, background,
        // canvases, whether it has a listen button, the questions it may ask, whether OK shows
        // from the opening, and its open flag.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QStringList>("canvases");
        QTest::addColumn<bool>("listens");
        QTest::addColumn<QStringList>("questions"); // what the question label may ask; none where there is no such label
        QTest::addColumn<bool>("okShown");          // the answer panel's OK shows, disabled, from the opening
        QTest::addColumn<QString>("openFlag");
        const QStringList identifying{"Count the tails up pennies.", "Count the heads up nickels."};
        // The counting window asks for the value of one of card 25's two kinds, so either prompt
        // is accepted.
        const QStringList counting{"Enter the value of the tails up pennies.", "Enter the value of the heads up nickels."};
        const QStringList totalling{"Total all coins."};
        const QStringList oneCard{"canvasCountCoins"};
        const QStringList twoCards{"CanvasCountCoins", "CanvasCountCoins2"};
        // Each design keeps its own green, and the background is compared exactly, so these three
        // values cannot stand in for one another.
        const QColor lighterGreen(0xae, 0xe4, 0xa9);
        const QColor countingGreen(0xac, 0xe2, 0xa7);
        const QColor pairGreen(0xad, 0xe2, 0xa8);
        for (const char *code : {ExerciseCode::IDCurrencyAll, ExerciseCode::IDCurrencyHeadsUp, ExerciseCode::IDCurrencyTailsUp}) {
            // Card 25's coins show one face each: a one-face drill asks about its face only.
            QStringList asked = identifying;
            // The code is a char pointer, so it is compared against QLatin1String and not by
            // pointer.
            if (code == QLatin1String(ExerciseCode::IDCurrencyHeadsUp))
                asked = QStringList{identifying.last()};
            if (code == QLatin1String(ExerciseCode::IDCurrencyTailsUp))
                asked = QStringList{identifying.first()};
            QTest::addRow("identify coins, %s", code)
                << QString::fromLatin1(code) << "Tillwise - Identify Coins" << QSize(755, 400) << lighterGreen << oneCard << true
                << asked << false << "identify coins";
        }
        QTest::addRow("count coins") << QString::fromLatin1(ExerciseCode::CountCoinsSpecific) << "Tillwise - Count Coins"
                                     << QSize(750, 393) << countingGreen << oneCard << true << counting << false << "count coins";
        QTest::addRow("count all coins") << QString::fromLatin1(ExerciseCode::CountCoinsAnyAmount) << "Tillwise - Count All Coins"
                                         << QSize(740, 397) << countingGreen << oneCard << true << totalling << false
                                         << "count all coins";
        // The pair drills have no question label, hence the empty questions list. Of them, greater
        // less alone shows its OK from the opening.
        QTest::addRow("greater less") << QString::fromLatin1(ExerciseCode::CountCoinsGreaterLess)
                                      << "Tillwise - Greater Than, Less Than, or Equal" << QSize(965, 474) << pairGreen << twoCards
                                      << false << QStringList{} << true << "greater less";
        QTest::addRow("add money") << QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar) << "Tillwise - Add Money"
                                   << QSize(953, 455) << pairGreen << twoCards << false << QStringList{} << false << "add money";
        QTest::addRow("subtract money") << QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar)
                                        << "Tillwise - Subtract Money" << QSize(955, 459) << pairGreen << twoCards << false
                                        << QStringList{} << false << "subtract money";
        // The less-than-a-dollar codes say so in the title.
        QTest::addRow("count all coins, less than a dollar")
            << QString::fromLatin1(ExerciseCode::CountCoinsLessDollar) << "Tillwise - Count All Coins" << QSize(740, 397)
            << countingGreen << oneCard << true << totalling << false << "count all coins";
        // The less-than-a-dollar count code keeps the plain title, while add and subtract name
        // their limit in theirs.
        QTest::addRow("add money, less than a dollar")
            << QString::fromLatin1(ExerciseCode::AddMoneyLessDollar) << "Tillwise - Add Money (less than a dollar)"
            << QSize(953, 455) << pairGreen << twoCards << false << QStringList{} << false << "add money";
        QTest::addRow("subtract money, less than a dollar")
            << QString::fromLatin1(ExerciseCode::SubtractMoneyLessDollar) << "Tillwise - Subtract Money (less than a dollar)"
            << QSize(955, 459) << pairGreen << twoCards << false << QStringList{} << false << "subtract money";
    }

    void eachWindowOpensInItsDesign()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        QFETCH(QColor, background);
        QFETCH(QStringList, canvases);
        QFETCH(bool, listens);
        QFETCH(QStringList, questions);
        QFETCH(bool, okShown);
        QFETCH(QString, openFlag);
        TestSession session;
        // Card 25 goes first, and card 9 is listed separately for the right-hand canvas of the
        // two-card drills.
        DrillWindow *drill = beginOnCards(session, qPrintable(code), {25}, {9});
        QVERIFY(drill);
        QCOMPARE(drill->windowTitle(), title);
        QCOMPARE(drill->surface()->size(), size);
        // With the minimum and maximum both equal to the current size, the window cannot be
        // resized.
        QCOMPARE(drill->size(), drill->minimumSize());
        QCOMPARE(drill->size(), drill->maximumSize());
        QVERIFY(!(drill->windowFlags() & Qt::WindowCloseButtonHint));
        // Exactly one open flag may be set, and it must be this window's own.
        QCOMPARE(openDrillWindows(), QStringList{openFlag});
        QCOMPARE(drill->surface()->palette().color(QPalette::Window), background);
        QCOMPARE(scoreLabel(drill), QStringLiteral("Score: 0"));
        QCOMPARE(questionsLabel(drill), QStringLiteral("Questions Remaining: 10"));
        if (!questions.isEmpty()) {
            const QString asked = drill->control<StaticText>("StaticText1")->text();
            QVERIFY2(questions.contains(asked), qPrintable(asked));
        }
        QVERIFY(!answerPanelShown(drill));
        QCOMPARE(okButton(drill)->isVisible(), okShown);
        // OK is disabled at opening whether it shows or not.
        QVERIFY(!okButton(drill)->isEnabled());
        QVERIFY(inputEnabled(drill, code));
        // One card drawn for each canvas, each shown.
        QCOMPARE(session.timesPlayed(QStringLiteral("NextCard.wav")), canvases.size());
        for (const QString &canvas : canvases) {
            // Every canvas holds a 450 × 350 backdrop and is named for screen readers.
            QCOMPARE(drill->control<Canvas>(qPrintable(canvas))->backdrop().size(), QSize(450, 350));
            QCOMPARE(drill->control<Canvas>(qPrintable(canvas))->accessibleName(), QStringLiteral("Coin card"));
        }
        QVERIFY(showsCard(drill, qPrintable(canvases.first()), 25));
        if (canvases.size() == 2)
            QVERIFY(showsCard(drill, qPrintable(canvases.last()), 9));
        if (listens)
            QCOMPARE(drill->control<QAbstractButton>("BevelButton11")->accessibleName(), QStringLiteral("Listen"));
        // The correct-answer label is red in every drill.
        const QColor red(0xed, 0x18, 0x1e);
        // The correction is StaticText4 in the one-card windows and StaticText1 in the pair
        // windows, which have no question label.
        StaticText *correct = drill->control<StaticText>(canvases.size() == 1 ? "StaticText4" : "StaticText1");
        QCOMPARE(correct->palette().color(QPalette::WindowText), red);
        QVERIFY(correct->isHidden());
    }

    // Where Return reaches an OK of its own, that button lies below the
    // window's edge: it takes Return and is never seen.
    void theOffscreenOkIsNeverSeen_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("top");
        // top is the button's y position in the window. Each value is at or below the height of
        // the surface, as checked below.
        QTest::addRow("identify coins") << QString::fromLatin1(ExerciseCode::IDCurrencyAll) << "PushButton1" << 480;
        QTest::addRow("count coins") << QString::fromLatin1(ExerciseCode::CountCoinsSpecific) << "PushButton2" << 607;
        QTest::addRow("count all coins") << QString::fromLatin1(ExerciseCode::CountCoinsAnyAmount) << "PushButton2" << 428;
        QTest::addRow("greater less") << QString::fromLatin1(ExerciseCode::CountCoinsGreaterLess) << "PushButton1" << 622;
    }

    void theOffscreenOkIsNeverSeen()
    {
        QFETCH(QString, code);
        QFETCH(QString, button);
        QFETCH(int, top);
        TestSession session;
        DrillWindow *drill = begin(session, code);
        QVERIFY(drill);
        const QRect place = drill->control<QWidget>(qPrintable(button))->geometry();
        QCOMPARE(place.top(), top);
        // Lying wholly below the surface means no part of the button can be seen.
        QVERIFY(place.top() >= drill->surface()->height());
        QVERIFY(!drill->surface()->rect().intersects(place));
    }

    // The price tag reads as one amount: the $ sign, the dollar field, the
    // point and the two cents fields, left to right on one line inside the
    // white box, none over another, with Enter beside the box. Each field
    // tells a screen reader which digit it takes.
    void theMoneyEntryReadsAsOnePriceTag_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addRow("count coins") << QString::fromLatin1(ExerciseCode::CountCoinsSpecific);
        QTest::addRow("count all coins") << QString::fromLatin1(ExerciseCode::CountCoinsAnyAmount);
        QTest::addRow("add money") << QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar);
        QTest::addRow("subtract money") << QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar);
    }

    void theMoneyEntryReadsAsOnePriceTag()
    {
        QFETCH(QString, code);
        TestSession session;
        DrillWindow *drill = begin(session, code);
        QVERIFY(drill);
        // In all four money windows, StaticText6 is the dollar sign, StaticText5 the point and
        // PushButton1 Enter.
        auto *sign = drill->control<StaticText>("StaticText6");
        auto *point = drill->control<StaticText>("StaticText5");
        auto *enter = drill->control<QAbstractButton>("PushButton1");
        QCOMPARE(sign->text(), QStringLiteral("$"));
        QCOMPARE(point->text(), QStringLiteral("."));
        QCOMPARE(enter->text(), QStringLiteral("Enter"));
        const QStringList spoken{"Dollars", "Tens of cents", "Cents"};
        int i = 0;
        for (const char *name : {"EditField1", "EditField2", "EditField3"}) {
            auto *field = drill->control<EditField>(name);
            // One digit per field, with no frame, centred, and empty at opening. Each field's
            // accessible name says which place it holds.
            QCOMPARE(field->maxLength(), 1);
            QVERIFY(!field->hasFrame());
            QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QCOMPARE(field->text(), QString());
            QCOMPARE(field->accessibleName(), spoken[i++]);
        }
        // The first digit can be typed at once, whatever control comes
        // first in the window (in Count All Coins the listen button).
        QCOMPARE(focusName(), QStringLiteral("EditField1"));

        // The signs as drawn, the fields as the places digits are typed in.
        const QRect box = drill->control<QWidget>("Rectangle1")->geometry();
        const QRect dollarSign = inkOf(sign);
        const QRect decimalPoint = inkOf(point);
        QVERIFY(!dollarSign.isNull());
        QVERIFY(!decimalPoint.isNull());
        const QList<QPair<const char *, QRect>> inOrder{
            {"$", dollarSign},
            {"dollars", drill->control<QWidget>("EditField1")->geometry()},
            {".", decimalPoint},
            {"tens of cents", drill->control<QWidget>("EditField2")->geometry()},
            {"cents", drill->control<QWidget>("EditField3")->geometry()},
        };
        QList<QRect> line;
        // Each item must lie inside the box and begin to the right of where the item before it
        // ends, so the order $, dollars, point, tens, cents holds with no overlap.
        for (qsizetype n = 0; n < inOrder.size(); ++n) {
            const auto &[what, rect] = inOrder[n];
            QVERIFY2(box.contains(rect), what);
            if (n > 0)
                QVERIFY2(inOrder[n - 1].second.right() < rect.left(), what);
            line.append(rect);
        }
        QVERIFY(box.contains(sign->geometry()));
        QVERIFY(box.contains(point->geometry()));
        // The signs' whole label boxes join the rects, so the shared row must cross the labels
        // themselves, not only their ink.
        line.append({sign->geometry(), point->geometry()});
        QVERIFY(onOneLine(line));
        QVERIFY(!box.intersects(enter->geometry()));
        // Enter lies wholly to the right of the box yet shares some rows with it, so it sits
        // beside the box.
        QVERIFY(box.right() < enter->geometry().left());
        QVERIFY(overlapVertically(box, enter->geometry()));
    }

    // At the standard size of 12 every window shows 24-point digits and an
    // 18-point Enter; the comparison buttons and the signs are larger still.
    void theAppearanceGivesEachControlItsSize_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Fonts>("fonts");
        // Builds one entry: a control's name with its font family and pixel size.
        const auto f = [](const char *name, const char *family, int size) {
            return qMakePair(QString::fromLatin1(name), qMakePair(QString::fromLatin1(family), size));
        };
        const Fonts counting{f("StaticText1", "Geneva", 18),   f("StaticText2", "Geneva", 18), f("StaticText3", "Geneva", 18),
                             f("StaticText4", "Geneva", 18),   f("PushButton1", "Geneva", 18), f("BevelButton10", "Geneva", 18),
                             f("EditField1", "Geneva", 24),    f("EditField2", "Geneva", 24),  f("EditField3", "Geneva", 24),
                             f("StaticText6", "Geneva", 24),   f("StaticText5", "Charcoal", 18),
                             f("BevelButton11", "Charcoal", 12), f("PushButton2", "Charcoal", 12)};
        const Fonts pair{f("StaticText1", "Geneva", 18), f("StaticText2", "Geneva", 18), f("StaticText3", "Geneva", 18),
                         f("PushButton1", "Geneva", 18), f("PushButton2", "Geneva", 18), f("StaticText4", "Geneva", 48),
                         f("EditField1", "Geneva", 24),  f("EditField2", "Geneva", 24),  f("EditField3", "Geneva", 24),
                         f("StaticText6", "Geneva", 24), f("StaticText5", "Charcoal", 18)};
        // Not const, because the nine number buttons are appended to it below.
        Fonts identifying{f("StaticText1", "Geneva", 18), f("StaticText2", "Geneva", 18), f("StaticText3", "Geneva", 18),
                          f("StaticText4", "Geneva", 18), f("BevelButton10", "Geneva", 18),
                          f("BevelButton11", "Charcoal", 12), f("PushButton1", "Charcoal", 12)};
        for (const char *number : {"BevelButton1", "BevelButton2", "BevelButton3", "BevelButton4", "BevelButton5",
                                   "BevelButton6", "BevelButton7", "BevelButton8", "BevelButton9"})
            identifying.append(f(number, "Geneva", 18));
        QTest::addRow("identify coins") << QString::fromLatin1(ExerciseCode::IDCurrencyAll) << identifying;
        QTest::addRow("count coins") << QString::fromLatin1(ExerciseCode::CountCoinsSpecific) << counting;
        QTest::addRow("count all coins") << QString::fromLatin1(ExerciseCode::CountCoinsAnyAmount) << counting;
        QTest::addRow("greater less") << QString::fromLatin1(ExerciseCode::CountCoinsGreaterLess)
                                      << Fonts{f("StaticText1", "Geneva", 18),  f("StaticText2", "Geneva", 18),
                                               f("StaticText3", "Geneva", 18),  f("BevelButton4", "Geneva", 18),
                                               f("BevelButton1", "Geneva", 32), f("BevelButton2", "Geneva", 32),
                                               f("BevelButton3", "Geneva", 32), f("PushButton1", "Charcoal", 12)};
        QTest::addRow("add money") << QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar) << pair;
        QTest::addRow("subtract money") << QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar) << pair;
    }

    void theAppearanceGivesEachControlItsSize()
    {
        QFETCH(QString, code);
        QFETCH(Fonts, fonts);
        TestSession session;
        DrillWindow *drill = begin(session, code);
        QVERIFY(drill);
        for (const auto &[name, font] : fonts) {
            const QFont actual = drill->control<QWidget>(qPrintable(name))->font();
            // Sizes are compared as the pixel size of each control's font, and a failure names the
            // control with what it actually has.
            QVERIFY2(actual.family() == font.first && actual.pixelSize() == font.second,
                     qPrintable(QStringLiteral("%1: %2 %3").arg(name, actual.family()).arg(actual.pixelSize())));
        }
    }

    void thePairDrillsShowTheirSignBetweenTheCards_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sign");
        QTest::addRow("add money") << QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar) << "+";
        QTest::addRow("subtract money") << QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar) << "-";
    }

    // The sign stands in the gap between the cards, level with them, drawn
    // in green.
    void thePairDrillsShowTheirSignBetweenTheCards()
    {
        QFETCH(QString, code);
        QFETCH(QString, sign);
        TestSession session;
        DrillWindow *drill = begin(session, code);
        QVERIFY(drill);
        auto *label = drill->control<StaticText>("StaticText4");
        QCOMPARE(label->text(), sign);
        // The sign's colour is compared exactly on its WindowText role.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x40));
        QVERIFY(label->isVisible());
        const QRect left = drill->control<QWidget>("CanvasCountCoins")->geometry();
        const QRect right = drill->control<QWidget>("CanvasCountCoins2")->geometry();
        const QRect drawn = inkOf(label);
        QVERIFY(!drawn.isNull());
        // The label's box lies in the gap between the canvases, and its ink falls within each
        // canvas's vertical extent, which keeps the sign level with both cards.
        QVERIFY(left.right() < label->geometry().left());
        QVERIFY(label->geometry().right() < right.left());
        QVERIFY(left.top() <= drawn.top() && drawn.bottom() <= left.bottom());
        QVERIFY(right.top() <= drawn.top() && drawn.bottom() <= right.bottom());
    }

    void theOpeningPromptIsSpokenOnceByTheTimer_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("speaksEveryQuestion");
        // An empty prompt stands for the first question. The test reads it from StaticText1 once
        // the window has opened.
        QTest::addRow("identify coins") << QString::fromLatin1(ExerciseCode::IDCurrencyAll) << "" << true;
        QTest::addRow("count coins") << QString::fromLatin1(ExerciseCode::CountCoinsSpecific) << "" << true;
        QTest::addRow("count all coins, less than a dollar")
            << QString::fromLatin1(ExerciseCode::CountCoinsLessDollar) << "Total all coins." << false;
        QTest::addRow("count all coins, any amount")
            << QString::fromLatin1(ExerciseCode::CountCoinsAnyAmount) << "Total all coins." << false;
        QTest::addRow("greater less") << QString::fromLatin1(ExerciseCode::CountCoinsGreaterLess)
                                      << "Greater than, Less than, or equal?" << false;
        QTest::addRow("add money") << QString::fromLatin1(ExerciseCode::AddMoneyLessDollar) << "Add money!" << false;
        QTest::addRow("subtract money") << QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar) << "Subtract money!"
                                        << false;
    }

    void theOpeningPromptIsSpokenOnceByTheTimer()
    {
        QFETCH(QString, code);
        QFETCH(QString, prompt);
        QFETCH(bool, speaksEveryQuestion);
        TestSession session;
        DrillWindow *drill = begin(session, code);
        QVERIFY(drill);
        // Nothing is spoken before the timer; on a slow build the timer may
        // already have fired while the window opened, so only what it spoke is checked.
        // Identify Coins and Count Coins speak their first question,
        // whatever the kind asked.
        if (prompt.isEmpty())
            prompt = drill->control<StaticText>("StaticText1")->text();
        QTRY_COMPARE(session.fakes.speech->spoken, QStringList{prompt});
        QVERIFY(mGlobals.bReadyToSpeak);
        // Three right answers each set a new question. The 300 ms wait gives any late speech time
        // to arrive before the count is checked.
        for (int n = 0; n < 3; ++n) {
            giveAnswer(drill, rightAnswer(drill));
            QVERIFY(waitUntilIdle(drill));
        }
        QTest::qWait(300);
        if (speaksEveryQuestion) {
            // Four is the opening question plus one for each of the three questions set after a
            // right answer, and the last must be the one on show.
            QCOMPARE(session.fakes.speech->spoken.size(), 4);
            QCOMPARE(session.fakes.speech->spoken.last(), drill->control<StaticText>("StaticText1")->text());
        } else {
            QCOMPARE(session.fakes.speech->spoken, QStringList{prompt});
        }
    }

    // Where a design marks two buttons as default, one owns Return on purpose:
    // Enter while a question is asked; while the answer panel shows, the
    // button that continues, except in Count All Coins, whose off-screen OK
    // is no default button. The number and comparison buttons leave Return
    // nothing to answer with.
    void returnPressesTheButtonTheWindowChose_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("answersWhileAsking");
        QTest::addColumn<bool>("continuesWhileCorrecting");
        QTest::addRow("identify coins") << QString::fromLatin1(ExerciseCode::IDCurrencyAll) << false << true;
        QTest::addRow("count coins") << QString::fromLatin1(ExerciseCode::CountCoinsSpecific) << true << true;
        QTest::addRow("count all coins") << QString::fromLatin1(ExerciseCode::CountCoinsLessDollar) << true << false;
        QTest::addRow("greater less") << QString::fromLatin1(ExerciseCode::CountCoinsGreaterLess) << false << true;
        QTest::addRow("add money") << QString::fromLatin1(ExerciseCode::AddMoneyLessDollar) << true << true;
        QTest::addRow("subtract money") << QString::fromLatin1(ExerciseCode::SubtractMoneyLessDollar) << true << true;
    }

    void returnPressesTheButtonTheWindowChose()
    {
        QFETCH(QString, code);
        QFETCH(bool, answersWhileAsking);
        QFETCH(bool, continuesWhileCorrecting);
        TestSession session;
        DrillWindow *drill = begin(session, code);
        QVERIFY(drill);
        // The card on show before any answer. While asking, it must not change whatever Return
        // does.
        const int card = mGlobals.iCard1Num;

        // Asking: Return presses Enter with what was typed, or nothing.
        if (isMoneyDrill(code))
            typeKeys(QStringLiteral("%1").arg(wrongAnswer(drill), 3, 10, QLatin1Char('0')));
        pressReturn(drill);
        // 9 means Return answered, and 10 means it judged nothing.
        QCOMPARE(mGlobals.iTotalQuestions, answersWhileAsking ? 9 : 10);
        QCOMPARE(mGlobals.iCard1Num, card);
        if (!answersWhileAsking) {
            QVERIFY(!answerPanelShown(drill));
            // Drills whose Return judged nothing get their wrong answer through giveAnswer, so
            // every drill reaches the panel.
            giveAnswer(drill, wrongAnswer(drill));
        }
        QVERIFY(waitUntilIdle(drill));
        QVERIFY(answerPanelShown(drill));

        // Correcting: Return continues like OK, or does nothing at all.
        pressReturn(drill);
        settle();
        if (continuesWhileCorrecting)
            QVERIFY(answerPanelHidden(drill));
        else
            QVERIFY(answerPanelShown(drill));
        // If Return continued, the inputs are enabled again and a new card is on show. If not, the
        // panel still locks the inputs on the same card.
        QCOMPARE(inputEnabled(drill, code), continuesWhileCorrecting);
        QCOMPARE(mGlobals.iCard1Num != card, continuesWhileCorrecting);
        // Continuing draws a card but does not change the count, which fell when the answer was
        // judged.
        QCOMPARE(mGlobals.iTotalQuestions, 9);
        if (!continuesWhileCorrecting) {
            click(okButton(drill));
            QVERIFY(!answerPanelShown(drill));
            QVERIFY(mGlobals.iCard1Num != card);
        }
        // Back to asking, the keypad's Enter answers like Return.
        if (answersWhileAsking) {
            typeKeys(QStringLiteral("%1").arg(rightAnswer(drill), 3, 10, QLatin1Char('0')));
            // The keypad's Enter carries KeypadModifier, so it is a distinct key event from
            // Return.
            QTest::keyClick(drill, Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(mGlobals.iScore, 1);
        }
    }

    // After a wrong answer the input takes nothing until OK; the entry shows
    // what was judged, and after OK it is empty with the focus in the dollars.
    void aWrongAnswerLocksTheInputUntilOk_data()
    {
        QTest::addColumn<QString>("code");
        addSixWindows();
    }

    void aWrongAnswerLocksTheInputUntilOk()
    {
        QFETCH(QString, code);
        TestSession session;
        DrillWindow *drill = begin(session, code);
        QVERIFY(drill);
        // wrong / 100 is the dollar digit. For a wrong answer of 305 only "3" is typed, and the
        // entry is judged as 300.
        const std::int32_t wrong = wrongAnswer(drill);
        if (isMoneyDrill(code)) {
            // Only the dollar digit is typed: the other two show 0 as judged.
            typeKeys(QString::number(wrong / 100));
            click(drill->control<QAbstractButton>("PushButton1"));
        } else {
            giveAnswer(drill, wrong);
        }
        QCOMPARE(mGlobals.iTotalQuestions, 9);
        QCOMPARE(mGlobals.iScore, 0);
        QCOMPARE(questionsLabel(drill), QStringLiteral("Questions Remaining: 9"));
        QCOMPARE(scoreLabel(drill), QStringLiteral("Score: 0"));
        QVERIFY(answerPanelShown(drill));
        QVERIFY(!inputEnabled(drill, code));
        QVERIFY(waitUntilIdle(drill));
        // The filter keeps only sound names containing "Answer", which drops NextCard and the
        // like. There must be exactly one wrong-answer sound and no right one.
        QCOMPARE(session.played().filter(QStringLiteral("Answer")), QStringList{QStringLiteral("WrongAnswer.wav")});
        QCOMPARE(session.fakes.speech->spoken.last(), correctAnswerShown(drill));
        if (isMoneyDrill(code))
            QCOMPARE(moneyFields(drill), (QStringList{QString::number(wrong / 100), "0", "0"}));
        // Locked inputs take nothing.
        for (const QString &name : answerInputs(code)) {
            // Only buttons are clicked. The money fields and their Enter, PushButton1, are left
            // out by this filter.
            if (name.startsWith(QLatin1String("BevelButton")))
                click(drill->control<QWidget>(qPrintable(name)));
        }
        QCOMPARE(mGlobals.iTotalQuestions, 9);
        QCOMPARE(mGlobals.iScore, 0);

        const int card = mGlobals.iCard1Num;
        // The card on show is recorded before OK, so the check that follows can prove OK drew a
        // new one.
        click(okButton(drill));
        QVERIFY(answerPanelHidden(drill));
        QVERIFY(okButton(drill)->isHidden());
        QVERIFY(!okButton(drill)->isEnabled());
        QVERIFY(inputEnabled(drill, code));
        QVERIFY(mGlobals.iCard1Num != card);
        if (isMoneyDrill(code)) {
            QCOMPARE(moneyFields(drill), (QStringList{"", "", ""}));
            QCOMPARE(focusName(), QStringLiteral("EditField1"));
        }
        // OK draws a card but does not change the count, which fell to 9 when the wrong answer was
        // judged.
        QCOMPARE(mGlobals.iTotalQuestions, 9);
        QCOMPARE(questionsLabel(drill), QStringLiteral("Questions Remaining: 9"));
    }

    // The counting drills empty the entry the moment the answer is right,
    // before the score changes; the two-card drills keep the answer on show
    // until the next question is set.
    void aRightAnswerEmptiesTheEntryWhenTheDrillSays_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("emptiedAtOnce");
        QTest::addRow("count coins") << QString::fromLatin1(ExerciseCode::CountCoinsSpecific) << true;
        QTest::addRow("count all coins") << QString::fromLatin1(ExerciseCode::CountCoinsAnyAmount) << true;
        QTest::addRow("add money") << QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar) << false;
        QTest::addRow("subtract money") << QString::fromLatin1(ExerciseCode::SubtractMoneyMoreDollar) << false;
    }

    void aRightAnswerEmptiesTheEntryWhenTheDrillSays()
    {
        QFETCH(QString, code);
        QFETCH(bool, emptiedAtOnce);
        TestSession session;
        // A 200 ms correct-answer sound holds the window busy, which separates the moment of
        // judging from the moment the next question is set.
        session.fakes.audio->playingMs.insert(QStringLiteral("CorrectAnswer.wav"), 200);
        DrillWindow *drill = begin(session, code);
        QVERIFY(drill);
        int scoreWhenEmptied = -1;
        // Records the score the first time EditField1 becomes empty: 0 means the entry was emptied
        // before scoring, 1 after.
        QObject::connect(drill->control<EditField>("EditField1"), &QLineEdit::textChanged, drill, [&](const QString &text) {
            if (text.isEmpty() && scoreWhenEmptied < 0)
                scoreWhenEmptied = mGlobals.iScore;
        });
        const QString typed = QStringLiteral("%1").arg(rightAnswer(drill), 3, 10, QLatin1Char('0'));
        typeKeys(typed);
        click(drill->control<QAbstractButton>("PushButton1"));
        QCOMPARE(mGlobals.iScore, 1);
        // After a right answer the window is busy, yet the inputs stay enabled.
        QVERIFY(drill->isBusy());
        QVERIFY(inputEnabled(drill, code));
        if (emptiedAtOnce) {
            QCOMPARE(moneyFields(drill), (QStringList{"", "", ""}));
            QCOMPARE(focusName(), QStringLiteral("EditField1"));
            QCOMPARE(scoreWhenEmptied, 0);
        } else {
            // The pair drills keep each digit in its field until the next question: "075" shows as
            // 0, 7 and 5.
            QCOMPARE(moneyFields(drill), (QStringList{typed.mid(0, 1), typed.mid(1, 1), typed.mid(2, 1)}));
        }
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(moneyFields(drill), (QStringList{"", "", ""}));
        QCOMPARE(focusName(), QStringLiteral("EditField1"));
        // The pair drills empty the entry only after the score has risen, which is why the
        // recorded score there is 1.
        QCOMPARE(scoreWhenEmptied, emptiedAtOnce ? 0 : 1);
    }

    // After the tenth answer, a wrong one, the panel shows with no question
    // left; only OK then ends the round, and no new card is drawn.
    void aWrongTenthAnswerEndsTheRoundAtOk_data()
    {
        QTest::addColumn<QString>("code");
        addSixWindows();
    }

    void aWrongTenthAnswerEndsTheRoundAtOk()
    {
        QFETCH(QString, code);
        TestSession session;
        QPointer<DrillWindow> drill = begin(session, code);
        QVERIFY(drill);
        // Nine right answers, each waited out, leave exactly one question.
        for (int n = 1; n <= 9; ++n) {
            giveAnswer(drill, rightAnswer(drill));
            QVERIFY(waitUntilIdle(drill));
        }
        QCOMPARE(mGlobals.iScore, 9);
        giveAnswer(drill, wrongAnswer(drill));
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(questionsLabel(drill), QStringLiteral("Questions Remaining: 0"));
        QCOMPARE(scoreLabel(drill), QStringLiteral("Score: 9"));
        QVERIFY(answerPanelShown(drill));
        QVERIFY(Windows::find(WindowKind::Results) == nullptr);
        // Counted before OK, so the later check proves that ending the round drew no card.
        const int cardsDrawn = session.timesPlayed(QStringLiteral("NextCard.wav"));
        click(okButton(drill));
        settle();
        QVERIFY(Windows::find(WindowKind::Results));
        QVERIFY(drill.isNull());
        QCOMPARE(session.timesPlayed(QStringLiteral("NextCard.wav")), cardsDrawn);
        // Once the results window replaces the drill, every open flag is cleared.
        QCOMPARE(openDrillWindows(), QStringList{});
    }
};

QTEST_MAIN(DrillWindowsTest)
#include "tst_drillwindows.moc"
