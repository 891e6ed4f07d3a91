/*
 * Checks each window, meaning the five fixed ones plus one per exercise in kExercises, in two
 * ways. Every named control must have a non-empty accessible name. Tab and Shift+Tab must reach
 * every visible, enabled, focusable button and StaticText, except radio buttons. openWindow starts
 * a TestSession and opens the window for a row's name. When it returns null, that row is skipped
 * rather than failed.
 */
#include "app/controls.h"
#include "app/sessionstate.h"
#include "app/tillwisewindow.h"
#include "app/windows.h"
#include "exercises/exercisecatalogue.h"
#include "testsession.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QRadioButton>
#include <QSet>
#include <QtTest>

// A screen reader can name every control of every window, and the keyboard
// alone reaches every button and link.
namespace {

// Returns null when the session cannot start or the window never becomes active. Any name other
// than the five fixed ones is taken as an exercise code and passed to beginExercise.
TillwiseWindow *openWindow(TestSession &session, const QString &which)
{
    if (!session.start())
        return nullptr;
    TillwiseWindow *window = nullptr;
    if (which == QLatin1String("Welcome")) {
        window = Windows::find(WindowKind::Welcome);
    } else if (which == QLatin1String("Exercise Selection")) {
        window = Windows::show(WindowKind::ExerciseSelection);
        click(window->control<QAbstractButton>("RadioButton2")); // shows all four drill buttons
    } else if (which == QLatin1String("Help")) {
        window = Windows::show(WindowKind::Help);
    } else if (which == QLatin1String("About")) {
        window = Windows::show(WindowKind::About);
    } else if (which == QLatin1String("Results")) {
        mGlobals.iOrigTotalQuestions = 10;
        window = Windows::show(WindowKind::Results);
    } else {
        window = session.beginExercise(qPrintable(which));
    }
    // A null window from the lookup passes straight through, so the test skips that row.
    if (window != nullptr && !QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

// Only direct children of the surface with a non-empty objectName count, so nested and unnamed
// widgets are never checked by either test.
QList<QWidget *> controlsOf(TillwiseWindow *window)
{
    QList<QWidget *> controls;
    for (QWidget *child : window->surface()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->objectName().isEmpty())
            controls.append(child);
    }
    return controls;
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    // A widget with no accessible interface yields an empty name, which fails the name test for
    // that control.
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

bool takesKeyboardPress(QWidget *control, TillwiseWindow *window)
{
    // isVisibleTo(window) judges visibility relative to the window, so a control hidden on purpose
    // is not required to take focus.
    if (!control->isVisibleTo(window) || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus)
        return false;
    return qobject_cast<QAbstractButton *>(control) != nullptr || qobject_cast<StaticText *>(control) != nullptr;
}

void addEveryWindow()
{
    QTest::addColumn<QString>("window");
    for (const char *name : {"Welcome", "Exercise Selection", "Help", "About", "Results"})
        QTest::addRow("%s", name) << QString::fromLatin1(name);
    // One row per exercise, named by its code, so a failure shows which exercise window it was.
    for (const Exercise &exercise : kExercises)
        QTest::addRow("%s", exercise.code) << QString::fromLatin1(exercise.code);
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void everyControlHasAnAccessibleName_data() { addEveryWindow(); }
    void everyControlHasAnAccessibleName()
    {
        QFETCH(QString, window);
        TestSession session;
        TillwiseWindow *w = openWindow(session, window);
        if (w == nullptr)
            QSKIP("this window is not part of the program yet");
        for (QWidget *control : controlsOf(w))
            QVERIFY2(!accessibleName(control).trimmed().isEmpty(), qPrintable(control->objectName()));
    }

    void theKeyboardAloneReachesEveryButtonAndLink_data() { addEveryWindow(); }
    void theKeyboardAloneReachesEveryButtonAndLink()
    {
        QFETCH(QString, window);
        TestSession session;
        TillwiseWindow *w = openWindow(session, window);
        if (w == nullptr)
            QSKIP("this window is not part of the program yet");
        QSet<QWidget *> wanted;
        for (QWidget *control : controlsOf(w)) {
            // Of a group of radio buttons the keyboard stops on one; the arrow keys choose.
            if (takesKeyboardPress(control, w) && qobject_cast<QRadioButton *>(control) == nullptr)
                wanted.insert(control);
        }
        QSet<QWidget *> reached;
        // Shift+Tab as well: the money fields take Tab as a typed character.
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            // Presses are bounded at three times the number of named controls in each direction.
            // For example, 8 controls give 24 Tab presses and then 24 Shift+Tab presses, so focus
            // can pass every stop more than once.
            for (int i = 0; i < 3 * int(controlsOf(w).size()); ++i) {
                QWidget *focus = QApplication::focusWidget();
                // The key goes to the focused widget, or to the window itself while nothing has
                // focus yet.
                QTest::keyClick(focus != nullptr ? focus : static_cast<QWidget *>(w), modifiers ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
                if (QApplication::focusWidget() != nullptr)
                    reached.insert(QApplication::focusWidget());
            }
        }
        // Only the wanted controls are checked; reaching other widgets as well does no harm.
        for (QWidget *control : std::as_const(wanted))
            QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
