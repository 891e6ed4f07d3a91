/*
 * Drives the exercise selection window with simulated mouse clicks and checks what it shows, which
 * sound each press plays, which drill window the start button opens, and which exercise code it
 * stores. Each test builds its own TestSession and opens the window through openSelection, which
 * replaces every drill window factory with StandInDrill so that a started drill can be found by
 * its kind without building the real drill. Radio buttons 1 to 4 are the categories and 5 to 8 are
 * the drills of the chosen category. PushButton1 starts the chosen drill. The last test checks
 * that showing the window resets the round's shared mGlobals state.
 */
#include "catalogue/exercisecatalogue.h"
#include "cards/carddeck.h"
#include "drills/drilllist.h"
#include "exercises/wexerciseselection.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/menu.h"
#include "ui/windows.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Stands in for the drill windows, recording which one the selection opened.
class StandInDrill : public TillwiseWindow
{
public:
    // Passes the kind through to TillwiseWindow so that Windows::find can later locate the window
    // by the kind its factory was registered for.
    explicit StandInDrill(WindowKind kind)
        : TillwiseWindow({kind, "Stand-in drill", 200, 100, false})
    {
    }
};

wExerciseSelection *openSelection(TestSession &session)
{
    if (!session.start())
        return nullptr;
    for (const DrillWindowEntry &drill : drillWindows())
        Windows::registerFactory(drill.kind, [kind = drill.kind] { return new StandInDrill(kind); });
    return static_cast<wExerciseSelection *>(Windows::show(WindowKind::ExerciseSelection));
}

// Looks the button up by its object name, for example "RadioButton6" for n = 6. The result is
// nullptr when no child has that name.
QRadioButton *radio(wExerciseSelection *window, int n)
{
    return window->surface()->findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(n));
}

void press(QAbstractButton *button)
{
    // Clicks 6 pixels in from the left edge at half the button's height, a point that lies inside
    // the button whatever its width.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

class ExerciseSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    // Checks the window as it first appears, before anything has been pressed.
    void openingShowsNothingChosen()
    {
        TestSession session;
        wExerciseSelection *window = openSelection(session);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Exercise Selection"));
        QCOMPARE(window->surface()->size(), QSize(503, 185));
        QCOMPARE(window->control<QGroupBox>("GroupBox1")->title(), QStringLiteral("Step 1:  General Category"));
        QCOMPARE(window->control<QGroupBox>("GroupBox2")->title(), QStringLiteral("Step 2:  Specific Drill"));
        // The second caption keeps the leading space the button shows. The comparison with
        // categoryName below trims it.
        const QStringList captions{"Identify Currency", " Total Coins", "Add Money", "Subtract Money"};
        for (int n = 1; n <= 4; ++n) {
            QCOMPARE(radio(window, n)->text(), captions[n - 1]);
            // The class board names a category as a teacher reads it here.
            QCOMPARE(QString::fromLatin1(categoryName(n)), captions[n - 1].trimmed());
            QVERIFY(radio(window, n)->isVisible());
        }
        // None of the eight buttons starts checked, and all eight use a 12-pixel font.
        for (int n = 1; n <= 8; ++n) {
            QVERIFY(!radio(window, n)->isChecked());
            QCOMPARE(radio(window, n)->font().pixelSize(), 12);
        }
        // Drill buttons stay hidden until a category is chosen, and the start button stays hidden
        // until a drill is chosen.
        for (int n = 5; n <= 8; ++n)
            QVERIFY(!radio(window, n)->isVisible());
        QVERIFY(!window->control<QPushButton>("PushButton1")->isVisible());
    }

    // Each row pairs a category button number with the captions its visible drill buttons must
    // show, in order from button 5.
    void eachCategoryShowsItsDrills_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("drills");
        QTest::addRow("identify currency") << 1 << QStringList{"Heads Up Coins", "Tails Up Coins", "Mixed Coins"};
        QTest::addRow("total coins") << 2
                                     << QStringList{"Specific Coins", "Less Than A Dollar", "Any Amount", "Greater or Less Than"};
        QTest::addRow("add money") << 3 << QStringList{"Less Than A Dollar", "Any Amount"};
        QTest::addRow("subtract money") << 4 << QStringList{"Less Than A Dollar", "Any Amount"};
    }

    void eachCategoryShowsItsDrills()
    {
        QFETCH(int, category);
        QFETCH(QStringList, drills);
        TestSession session;
        wExerciseSelection *window = openSelection(session);
        // Come from another category with a drill chosen, so leftovers would show.
        const int other = category == 2 ? 4 : 2;
        press(radio(window, other));
        press(radio(window, other == 2 ? 8 : 6));
        QVERIFY(window->control<QPushButton>("PushButton1")->isVisible());

        // Switching category must uncheck every drill button and hide the start button again, as
        // the checks below require.
        press(radio(window, category));
        QStringList shown;
        for (int n = 5; n <= 8; ++n) {
            QRadioButton *button = radio(window, n);
            QVERIFY(!button->isChecked());
            if (button->isVisible()) {
                QVERIFY(button->isEnabled());
                shown.append(button->text());
            }
        }
        // The list is compared in order, so a wrong count, a wrong caption or a wrong order all
        // fail.
        QCOMPARE(shown, drills);
        QVERIFY(!window->control<QPushButton>("PushButton1")->isVisible());
        // Choosing the first drill of the new category brings the start button back.
        press(radio(window, 5));
        QVERIFY(window->control<QPushButton>("PushButton1")->isVisible());
    }

    // Five presses on category and drill buttons must give exactly five plays of the beep sound,
    // counted by the fake audio service.
    void everyPressOnARadioButtonBeeps()
    {
        TestSession session;
        wExerciseSelection *window = openSelection(session);
        press(radio(window, 1));
        press(radio(window, 1)); // pressing the chosen one again still beeps
        press(radio(window, 6));
        press(radio(window, 3));
        press(radio(window, 5));
        QCOMPARE(session.timesPlayed(QStringLiteral("myBeep.wav")), 5);
    }

    // Two quick presses must each beep once, and the button must end up checked.
    void bothPressesOfADoubleClickBeep()
    {
        TestSession session;
        wExerciseSelection *window = openSelection(session);
        QRadioButton *button = radio(window, 2);
        // What the window system delivers for two quick presses: the second
        // press arrives as a double-click event, not as a press.
        const QPoint at(6, button->height() / 2);
        QTest::mousePress(button, Qt::LeftButton, {}, at);
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(at), button->mapToGlobal(QPointF(at)),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &doubleClick);
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);
        QCOMPARE(session.timesPlayed(QStringLiteral("myBeep.wav")), 2);
        QVERIFY(button->isChecked());
    }

    // Each row maps a category and a drill button to the exercise code the start button stores and
    // to the window kind it opens. The kind is kept as an int column and turned back into
    // WindowKind in the test.
    void beginStartsTheChosenDrill_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("drill");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("window");
        QTest::addRow("heads up") << 1 << 5 << "IDCurrencyHeadsUp" << int(WindowKind::IdentifyCoins);
        QTest::addRow("tails up") << 1 << 6 << "IDCurrencyTailsUp" << int(WindowKind::IdentifyCoins);
        QTest::addRow("mixed") << 1 << 7 << "IDCurrencyAll" << int(WindowKind::IdentifyCoins);
        QTest::addRow("specific coins") << 2 << 5 << "CountCoinsSpecific" << int(WindowKind::CountCoins);
        QTest::addRow("count less than a dollar") << 2 << 6 << "CountCoinsLessDollar" << int(WindowKind::CountAllCoins);
        QTest::addRow("count any amount") << 2 << 7 << "CountCoinsAnyAmount" << int(WindowKind::CountAllCoins);
        QTest::addRow("greater or less") << 2 << 8 << "CountCoinsGreaterLess" << int(WindowKind::GreaterLess);
        QTest::addRow("add less than a dollar") << 3 << 5 << "AddMoneyLessDollar" << int(WindowKind::AddMoney);
        QTest::addRow("add any amount") << 3 << 6 << "AddMoneyMoreDollar" << int(WindowKind::AddMoney);
        QTest::addRow("subtract less than a dollar") << 4 << 5 << "SubtractMoneyLessDollar" << int(WindowKind::SubtractMoney);
        QTest::addRow("subtract any amount") << 4 << 6 << "SubtractMoneyMoreDollar" << int(WindowKind::SubtractMoney);
    }

    void beginStartsTheChosenDrill()
    {
        QFETCH(int, category);
        QFETCH(int, drill);
        QFETCH(QString, code);
        QFETCH(int, window);
        TestSession session;
        wExerciseSelection *selection = openSelection(session);
        press(radio(selection, category));
        press(radio(selection, drill));
        // Clears the beeps of the two radio presses so that only the start button's sound is left
        // in the log.
        session.fakes.audio->log.played.clear();
        press(selection->control<QPushButton>("PushButton1"));
        // The start button stores the drill's code in the shared mGlobals.sExerciseString.
        QCOMPARE(mGlobals.sExerciseString, code);
        QCOMPARE(session.played(), QStringList{QStringLiteral("myBeep.wav")});
        // The drill window of the expected kind now exists, and the selection window is gone.
        QVERIFY(Windows::find(WindowKind(window)) != nullptr);
        QVERIFY(Windows::find(WindowKind::ExerciseSelection) == nullptr);
    }

    // Sets every round value in mGlobals to something other than its reset value, then shows the
    // window and checks that each one was reset.
    void everyOpeningStartsAFreshRound()
    {
        TestSession session;
        QVERIFY(session.start());
        mGlobals.iScore = 7;
        mGlobals.iTotalQuestions = 2;
        mGlobals.iQuestionsRemaining = 3;
        mGlobals.iOrigTotalQuestions = 4;
        mGlobals.bReadyToSpeak = true;
        mGlobals.sExerciseString = QStringLiteral("AddMoneyMoreDollar");
        // Twenty draws from each of the two decks change the card fields and bBeenAsked entries,
        // so the checks below test a real reset.
        for (int i = 0; i < 20; ++i) {
            mGetRandCard(1, {});
            mGetRandCard(2, {});
        }
        Windows::show(WindowKind::ExerciseSelection);
        QCOMPARE(mGlobals.iScore, 0);
        // After the reset a round has 10 questions in total, with 10 remaining and 10 as the
        // original total.
        QCOMPARE(mGlobals.iTotalQuestions, 10);
        QCOMPARE(mGlobals.iQuestionsRemaining, 10);
        QCOMPARE(mGlobals.iOrigTotalQuestions, 10);
        QVERIFY(!mGlobals.bReadyToSpeak);
        QCOMPARE(mGlobals.iCard1Num, 0);
        QCOMPARE(mGlobals.iCard2Num, 0);
        QCOMPARE(mGlobals.iCard1Value, 0);
        QCOMPARE(mGlobals.iCard2Value, 0);
        QCOMPARE(mGlobals.iNumHUQuarters + mGlobals.iNumTUQuarters + mGlobals.iNumHUPennies, 0);
        // Indices 0 to 50 are checked, 51 entries for each deck. After the reset only entry 0 is
        // true and every other entry is false.
        for (int n = 0; n <= 50; ++n) {
            QCOMPARE(mGlobals.bBeenAsked1[std::size_t(n)], n == 0);
            QCOMPARE(mGlobals.bBeenAsked2[std::size_t(n)], n == 0);
        }
    }
};

// Creates the application and runs each private slot as a test function, with the _data slots
// feeding the rows of their namesakes.
QTEST_MAIN(ExerciseSelectionTest)
#include "tst_exerciseselection.moc"
