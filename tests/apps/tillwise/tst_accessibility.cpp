/*
 * Accessibility tests for the program's windows, each starting its own TestSession and opening one
 * window, either a fixed window by its title or a drill by its exercise code. The window checks
 * run on controls, which are the named direct children of a window's surface, and read their names
 * and descriptions through QAccessible. The card test forces the card decks before Begin and
 * compares the canvases' descriptions on the first question and again after a wrong answer and OK.
 * The keyboard test collects every widget that Tab and Shift+Tab land on, then checks that each
 * focusable button and label is among them.
 */
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/drillwindow.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/tillwisewindow.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QRadioButton>
#include <QSet>
#include <QtTest>

#include <initializer_list>

// A screen reader can name every control of every window, tell what each
// card picture shows and hear the correct answer when it appears; the
// keyboard alone reaches every button and link.
namespace {

// Starts the session first; if start-up fails, or the window never becomes active, the caller gets
// nullptr and its QVERIFY2 reports it. Any name that is not one of the five fixed windows is taken
// as an exercise code and begun as a drill.
TillwiseWindow *openWindow(TestSession &session, const QString &which)
{
    if (!session.start())
        return nullptr;
    TillwiseWindow *window = nullptr;
    if (which == QLatin1String("Welcome")) {
        // The welcome window is only looked up, not shown, after session.start().
        window = Windows::find(WindowKind::Welcome);
    } else if (which == QLatin1String("Exercise Selection")) {
        window = Windows::show(WindowKind::ExerciseSelection);
        click(window->control<QAbstractButton>("RadioButton2")); // shows all four drill buttons
    } else if (which == QLatin1String("Help")) {
        window = Windows::show(WindowKind::Help);
    } else if (which == QLatin1String("About")) {
        window = Windows::show(WindowKind::About);
    } else if (which == QLatin1String("Results")) {
        // Set before the Results window is shown, so the value is in place when that window is
        // built.
        mGlobals.iOrigTotalQuestions = 10;
        window = Windows::show(WindowKind::Results);
    } else {
        window = session.beginExercise(qPrintable(which));
    }
    if (window != nullptr && !QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

QList<QWidget *> controlsOf(TillwiseWindow *window)
{
    QList<QWidget *> controls;
    // Only direct children with a non-empty objectName count, so unnamed or nested widgets are
    // checked by neither the name test nor the keyboard test.
    for (QWidget *child : window->surface()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->objectName().isEmpty())
            controls.append(child);
    }
    return controls;
}

QString accessibleName(QWidget *widget)
{
    // A widget with no accessibility interface yields an empty name, which the name test counts as
    // a failure.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

bool takesKeyboardPress(QWidget *control, TillwiseWindow *window)
{
    // Hidden within the window, disabled or NoFocus controls cannot take focus, so the keyboard
    // test does not require them; of the rest, only buttons and StaticText labels count.
    if (!control->isVisibleTo(window) || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus)
        return false;
    return qobject_cast<QAbstractButton *>(control) != nullptr || qobject_cast<StaticText *>(control) != nullptr;
}

QString accessibleDescription(QWidget *widget)
{
    // An empty string when no interface exists; rows that expect text then fail the comparison.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Description) : QString();
}

// The card pictures of a drill, left to right.
QList<QWidget *> cardCanvases(DrillWindow *drill)
{
    QList<QWidget *> canvases;
    // Missing names are skipped, so a one-card drill yields one canvas; the list's length is then
    // compared with the row's number of descriptions.
    for (const char *name : {"canvasCountCoins", "CanvasCountCoins", "CanvasCountCoins2"}) {
        if (auto *canvas = drill->findChild<Canvas *>(QLatin1String(name)))
            canvases.append(canvas);
    }
    return canvases;
}

QList<int> cardsShownOn(DrillWindow *drill, const QList<QWidget *> &canvases)
{
    QList<int> cards;
    // The card number comes from cardOnCanvas for each canvas in turn, so the order matches the
    // list that is passed in.
    for (QWidget *canvas : canvases)
        cards.append(cardOnCanvas(drill, qPrintable(canvas->objectName())));
    return cards;
}

QStringList descriptionsOf(const QList<QWidget *> &canvases)
{
    QStringList descriptions;
    for (QWidget *canvas : canvases)
        descriptions.append(accessibleDescription(canvas));
    return descriptions;
}

// The label that shows the pupil the correct answer, while it shows.
StaticText *shownCorrection(DrillWindow *drill)
{
    // Matched by visibility and the text's opening words; before any answer none matches and
    // nullptr is returned.
    for (StaticText *label : drill->surface()->findChildren<StaticText *>(Qt::FindDirectChildrenOnly)) {
        if (label->isVisible() && label->text().startsWith(QLatin1String("The correct answer was")))
            return label;
    }
    return nullptr;
}

void addEveryWindow()
{
    QTest::addColumn<QString>("window");
    // Rows are named after the window or the exercise code, and that same string reaches
    // openWindow.
    for (const char *name : {"Welcome", "Exercise Selection", "Help", "About", "Results"})
        QTest::addRow("%s", name) << QString::fromLatin1(name);
    for (const Exercise &exercise : kExercises)
        QTest::addRow("%s", exercise.code) << QString::fromLatin1(exercise.code);
}

} // namespace

// Every test starts its own TestSession, which lives only until that test function returns.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void everyControlHasAnAccessibleName_data() { addEveryWindow(); }
    // Whitespace-only names fail because of trimmed(); a failure message gives the control's
    // objectName.
    void everyControlHasAnAccessibleName()
    {
        QFETCH(QString, window);
        TestSession session;
        TillwiseWindow *w = openWindow(session, window);
        QVERIFY2(w != nullptr, "the window did not open");
        for (QWidget *control : controlsOf(w))
            QVERIFY2(!accessibleName(control).trimmed().isEmpty(), qPrintable(control->objectName()));
    }

    // The coins on each card as the pictures show them, written out here by
    // hand: the first question's cards, then the next question's after a
    // wrong answer and OK. The identify drills that ask about one face still
    // show, and so describe, every coin of the card.
    void eachCardCanvasDescribesTheCoinsItShows_data()
    {
        // deck1 and deck2 give the cards forced for question 0 and question 1, and first and next
        // give the descriptions expected for those questions, left card then right.
        QTest::addColumn<QString>("exercise");
        QTest::addColumn<QList<int>>("deck1");
        QTest::addColumn<QList<int>>("deck2");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("next");

        const QString card1 = QStringLiteral("1 penny heads up, 1 penny tails up, 1 nickel heads up, 2 dimes heads up");
        const QString card5 = QStringLiteral("2 pennies heads up, 2 nickels tails up, 1 quarter heads up");
        const QString card9 = QStringLiteral("1 penny heads up, 2 pennies tails up");
        const QString card10 = QStringLiteral("1 penny tails up, 2 nickels heads up, 1 nickel tails up");
        const QString card12 = QStringLiteral("2 dimes heads up, 6 dimes tails up, 1 quarter heads up");
        const QString card16 = QStringLiteral("4 nickels heads up, 2 nickels tails up");
        const QString card17 = QStringLiteral(
            "2 pennies heads up, 1 dime tails up, 1 quarter tails up, 1 half dollar heads up, 1 half dollar tails up");
        const QString card18 = QStringLiteral("1 nickel tails up, 2 dimes heads up, 2 half dollars heads up");
        const QString card20 = QStringLiteral("6 pennies heads up, 1 quarter heads up, 2 half dollars heads up, 1 half dollar tails up");
        const QString card21 = QStringLiteral("2 pennies heads up, 1 nickel heads up");
        const QString card25 = QStringLiteral("1 penny tails up, 1 nickel heads up");
        const QString card26 = QStringLiteral("2 dimes tails up");
        const QString card27 = QStringLiteral("1 quarter tails up");
        const QString card33 = QStringLiteral("4 dimes heads up, 4 dimes tails up");
        const QString card35 = QStringLiteral("4 nickels heads up, 2 quarters heads up");
        const QString card46 = QStringLiteral("6 quarters heads up");

        // One card.
        QTest::addRow("identify heads up") << QStringLiteral("IDCurrencyHeadsUp") << QList<int>{17, 18} << QList<int>{}
                                           << QStringList{card17} << QStringList{card18};
        // For example, this row shows card 9 on the first question and, after the wrong answer,
        // card 27.
        QTest::addRow("identify tails up") << QStringLiteral("IDCurrencyTailsUp") << QList<int>{9, 27} << QList<int>{}
                                           << QStringList{card9} << QStringList{card27};
        QTest::addRow("identify mixed") << QStringLiteral("IDCurrencyAll") << QList<int>{1, 5} << QList<int>{}
                                        << QStringList{card1} << QStringList{card5};
        QTest::addRow("count specific coins") << QStringLiteral("CountCoinsSpecific") << QList<int>{18, 10} << QList<int>{}
                                              << QStringList{card18} << QStringList{card10};
        QTest::addRow("total less than a dollar") << QStringLiteral("CountCoinsLessDollar") << QList<int>{5, 21} << QList<int>{}
                                                  << QStringList{card5} << QStringList{card21};
        QTest::addRow("total any amount") << QStringLiteral("CountCoinsAnyAmount") << QList<int>{20, 12} << QList<int>{}
                                          << QStringList{card20} << QStringList{card12};
        // Two cards, left then right.
        QTest::addRow("greater or less") << QStringLiteral("CountCoinsGreaterLess") << QList<int>{1, 16} << QList<int>{33, 46}
                                         << QStringList{card1, card33} << QStringList{card16, card46};
        QTest::addRow("add less than a dollar") << QStringLiteral("AddMoneyLessDollar") << QList<int>{25, 26} << QList<int>{35, 5}
                                                << QStringList{card25, card35} << QStringList{card26, card5};
        QTest::addRow("add any amount") << QStringLiteral("AddMoneyMoreDollar") << QList<int>{46, 17} << QList<int>{12, 18}
                                        << QStringList{card46, card12} << QStringList{card17, card18};
        // The right card is never worth more than the left one.
        QTest::addRow("subtract less than a dollar") << QStringLiteral("SubtractMoneyLessDollar") << QList<int>{35, 33}
                                                     << QList<int>{5, 26} << QStringList{card35, card5}
                                                     << QStringList{card33, card26};
        QTest::addRow("subtract any amount") << QStringLiteral("SubtractMoneyMoreDollar") << QList<int>{20, 12}
                                             << QList<int>{18, 1} << QStringList{card20, card18} << QStringList{card12, card1};
    }
    void eachCardCanvasDescribesTheCoinsItShows()
    {
        QFETCH(QString, exercise);
        QFETCH(QList<int>, deck1);
        QFETCH(QList<int>, deck2);
        QFETCH(QStringList, first);
        QFETCH(QStringList, next);

        TestSession session;
        // Both questions' cards are forced before Begin.
        DrillWindow *drill = beginOnCards(session, qPrintable(exercise), {deck1[0], deck1[1]},
                                          deck2.isEmpty() ? std::initializer_list<int>{}
                                                          : std::initializer_list<int>{deck2[0], deck2[1]});
        // A null drill stops the row here, before any canvas is looked up.
        QVERIFY2(drill != nullptr, "the drill window did not open");
        const QList<QWidget *> canvases = cardCanvases(drill);
        // The count is checked before the contents, so a drill that shows fewer cards fails here
        // rather than at the description comparison.
        QCOMPARE(canvases.size(), first.size());
        for (QWidget *canvas : canvases)
            QCOMPARE(accessibleName(canvas), QStringLiteral("Coin card"));
        // The pictures on screen are the cards this row states.
        const auto cardsOfQuestion = [&](int question) {
            // For "greater or less", question 1 gives {16, 46}, the left card from deck1 and the
            // right from deck2.
            QList<int> cards{deck1[question]};
            if (!deck2.isEmpty())
                cards.append(deck2[question]);
            return cards;
        };
        QCOMPARE(cardsShownOn(drill, canvases), cardsOfQuestion(0));
        QCOMPARE(descriptionsOf(canvases), first);

        // A wrong answer makes the drill show the correct answer and wait for OK; waitUntilIdle
        // has to finish before the click, or OK may not yet do anything.
        giveAnswer(drill, wrongAnswer(drill));
        QVERIFY(waitUntilIdle(drill));
        click(okButton(drill));
        settle();
        // The canvases found before the answer are checked again, so the same widgets must now
        // show the next question's cards.
        QCOMPARE(cardsShownOn(drill, canvases), cardsOfQuestion(1));
        QCOMPARE(descriptionsOf(canvases), next);
    }

    // The correct answer appears without taking the focus; a screen reader
    // speaks it because it is a notification named with its text.
    void theCorrectAnswerIsANotificationNamedWithItsText_data()
    {
        QTest::addColumn<QString>("exercise");
        for (const Exercise &exercise : kExercises)
            QTest::addRow("%s", exercise.code) << QString::fromLatin1(exercise.code);
    }
    void theCorrectAnswerIsANotificationNamedWithItsText()
    {
        QFETCH(QString, exercise);
        TestSession session;
        // Every exercise gets the same forced cards: 5 then 21 from the first deck, and 26 then 25
        // from the second.
        DrillWindow *drill = beginOnCards(session, qPrintable(exercise), {5, 21}, {26, 25});
        QVERIFY2(drill != nullptr, "the drill window did not open");
        QVERIFY2(shownCorrection(drill) == nullptr, "a correct answer shows before any answer");

        giveAnswer(drill, wrongAnswer(drill));
        QVERIFY(waitUntilIdle(drill));
        StaticText *correction = shownCorrection(drill);
        QVERIFY2(correction != nullptr, "no correct answer shows after a wrong answer");
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(correction);
        QVERIFY(face != nullptr);
        // The label must have the Notification role, a name equal to its shown text, and no
        // invisible state, so that a screen reader announces it.
        QCOMPARE(face->role(), QAccessible::Notification);
        QCOMPARE(face->text(QAccessible::Name), correction->text());
        QVERIFY(!face->state().invisible);
    }

    void theKeyboardAloneReachesEveryButtonAndLink_data() { addEveryWindow(); }
    void theKeyboardAloneReachesEveryButtonAndLink()
    {
        QFETCH(QString, window);
        TestSession session;
        TillwiseWindow *w = openWindow(session, window);
        QVERIFY2(w != nullptr, "the window did not open");
        // The set of controls that a Tab or Shift+Tab press must reach at least once.
        QSet<QWidget *> wanted;
        for (QWidget *control : controlsOf(w)) {
            // Of a group of radio buttons the keyboard stops on one; the arrow keys choose.
            if (takesKeyboardPress(control, w) && qobject_cast<QRadioButton *>(control) == nullptr)
                wanted.insert(control);
        }
        QSet<QWidget *> reached;
        // Shift+Tab as well: the money fields take Tab as a typed character.
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            // Three times the control count gives room to go round the focus chain more than once;
            // with 8 controls that is 24 presses in each direction.
            for (int i = 0; i < 3 * int(controlsOf(w).size()); ++i) {
                QWidget *focus = QApplication::focusWidget();
                // With no focus widget, the key goes to the window itself, so the first press
                // still enters the focus chain.
                QTest::keyClick(focus != nullptr ? focus : static_cast<QWidget *>(w), modifiers ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
                if (QApplication::focusWidget() != nullptr)
                    reached.insert(QApplication::focusWidget());
            }
        }
        // A failure names the first control never focused in either direction.
        for (QWidget *control : std::as_const(wanted))
            QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
    }
};

// QTEST_MAIN creates the QApplication that the widget windows need.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
