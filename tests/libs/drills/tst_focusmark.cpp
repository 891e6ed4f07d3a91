/*
 * Checks the focus mark on real windows by comparing grabs of their pixels. Each check opens a
 * window through a TestSession, moves the focus with keys, grabs the pixels around the control
 * with and without the focus, and counts the pixels that change by 3:1. The contrast ratio itself
 * is checked on known pairs of colours. The mouse check drives a drill through right and wrong
 * answers and OK, and after each step compares the window with a grab taken with no control
 * focused.
 */
#include "drilldriver.h"
#include "drills/drillwindow.h"
#include "focusprobe.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QtTest>

// The focus mark measured on the pixels: with the keyboard in use it stands
// out by at least 3:1 from the control's look without the focus, over at
// least a two-pixel outline; with the mouse in use the windows look exactly
// as designed.

namespace {

// The colours the designs show around these controls, as a pupil sees them.
constexpr QRgb kButtonFace = 0xffefefef;
constexpr QRgb kPriceTagWhite = 0xffffffff;
constexpr QRgb kCountingGreen = 0xffaee4a9;
constexpr QRgb kWindowWhite = 0xffffffff;

// Returns null when the session will not start or the window never becomes active, so callers need
// only check for null.
TillwiseWindow *openWindow(TestSession &session, const QString &which)
{
    if (!session.start())
        return nullptr;
    TillwiseWindow *window = nullptr;
    // The Welcome window is already open once the session starts, so it is found rather than
    // shown; any name not listed here is taken as an exercise name.
    if (which == QLatin1String("Welcome"))
        window = Windows::find(WindowKind::Welcome);
    else if (which == QLatin1String("Exercise Selection"))
        window = Windows::show(WindowKind::ExerciseSelection);
    else if (which == QLatin1String("Help"))
        window = Windows::show(WindowKind::Help);
    else if (which == QLatin1String("About"))
        window = Windows::show(WindowKind::About);
    else
        window = session.beginExercise(qPrintable(which));
    if (window != nullptr && !QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

// Tab, or Shift+Tab out of a text field (the money fields take Tab as text),
// the same way round until the control has the focus: once round at least,
// so the keys are in use even where the focus starts on the control.
bool tabTo(QWidget *control)
{
    // The direction is chosen once, from the focus before the first key, and kept for the whole
    // walk.
    const bool back = qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr;
    // Forty presses bound the walk so that a control outside the tab order fails the test rather
    // than looping forever; i == 0 forces at least one press.
    for (int i = 0; i < 40 && (i == 0 || QApplication::focusWidget() != control); ++i) {
        QWidget *focus = QApplication::focusWidget();
        // With nothing focused, the key goes to the active window so that it still reaches the tab
        // chain.
        QWidget *target = focus != nullptr ? focus : QApplication::activeWindow();
        if (back)
            QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(target, Qt::Key_Tab);
        // Each press is left to repaint and move the focus before the focus is read again.
        settle();
    }
    return QApplication::focusWidget() == control;
}

// The colour most of the pixels take that change by 3:1 when the control
// loses the focus: the mark's colour.
QRgb markColour(QWidget *control)
{
    QWidget *window = control->window();
    // The area grows by four pixels on each side, so a mark drawn just outside the control is
    // counted; it is then clipped to the window.
    const QRect area = QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(-4, -4, 4, 4) & window->rect();
    // Both grabs are converted to one format so that their pixels compare as plain colours.
    const QImage focused = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    control->clearFocus();
    settle();
    const QImage unfocused = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    // The focus is given back so that the control ends as it started.
    control->setFocus(Qt::OtherFocusReason);
    settle();
    QHash<QRgb, int> counts;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            // Only pixels that change by 3:1 count, so shading that barely shifts with the focus
            // never becomes the mark's colour.
            if (contrastRatio(focused.pixel(x, y), unfocused.pixel(x, y)) >= 3.0)
                ++counts[focused.pixel(x, y)];
        }
    }
    QRgb most = 0;
    // Starting below zero means the first colour in the hash is always taken; on a tie the colour
    // met first in the hash's unordered walk wins.
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    // When no pixel changes by 3:1 the hash is empty, and the starting value of most comes back.
    return most;
}

QImage surfaceLook(TillwiseWindow *window)
{
    return window->surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The window as it looks now and as it looks with no control focused.
bool looksAsWithoutFocus(TillwiseWindow *window)
{
    // The focused widget is kept so that it can be restored after the plain grab.
    QWidget *focus = QApplication::focusWidget();
    const QImage now = surfaceLook(window);
    if (focus != nullptr)
        focus->clearFocus();
    settle();
    const QImage plain = surfaceLook(window);
    if (focus != nullptr)
        focus->setFocus(Qt::OtherFocusReason);
    settle();
    // The images must match pixel for pixel; a focus mark of any size makes them differ.
    return now == plain;
}

} // namespace

class FocusMarkTest : public QObject
{
    Q_OBJECT

private slots:
    void theFocusMarkStandsOutByThreeToOne_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRgb>("ground");
        QTest::addRow("the welcome window's Begin button") << "Welcome" << "PushButton1" << kButtonFace;
        QTest::addRow("a category button of the selection") << "Exercise Selection" << "RadioButton1" << kWindowWhite;
        QTest::addRow("a number button of Identify Coins") << "IDCurrencyAll" << "BevelButton5" << kButtonFace;
        QTest::addRow("the Listen button of Identify Coins") << "IDCurrencyAll" << "BevelButton11" << kCountingGreen;
        QTest::addRow("a comparison button") << "CountCoinsGreaterLess" << "BevelButton2" << kButtonFace;
        QTest::addRow("the dollar field of the price tag") << "CountCoinsSpecific" << "EditField1" << kPriceTagWhite;
        QTest::addRow("the cents field of the price tag") << "AddMoneyMoreDollar" << "EditField3" << kPriceTagWhite;
        QTest::addRow("the Enter button") << "SubtractMoneyMoreDollar" << "PushButton1" << kButtonFace;
        QTest::addRow("a help topic link") << "Help" << "StaticText3" << kWindowWhite;
        QTest::addRow("the help text") << "Help" << "EditField1" << kWindowWhite;
        QTest::addRow("an About link") << "About" << "StaticText6" << kWindowWhite;
    }

    // Two rules must both hold: enough pixels change to fill a two-pixel outline, and the mark's
    // main colour stands 3:1 against the colour the design shows around the control.
    void theFocusMarkStandsOutByThreeToOne()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QRgb, ground);
        TestSession session;
        TillwiseWindow *w = openWindow(session, window);
        QVERIFY(w);
        auto *target = w->control<QWidget>(qPrintable(control));
        // Reaching the control by keys puts the keyboard in use, which is the case where the mark
        // must show.
        QVERIFY2(tabTo(target), "Tab never reaches the control");
        const int marked = pixelsMarkingFocus(target);
        QVERIFY2(marked >= twoPixelOutline(target),
                 qPrintable(QStringLiteral("%1 pixels change by 3:1; a two-pixel outline holds %2").arg(marked).arg(twoPixelOutline(target))));
        const QRgb mark = markColour(target);
        QVERIFY2(contrastRatio(mark, ground) >= 3.0,
                 qPrintable(QStringLiteral("the mark's %1 against the design's %2: %3:1")
                                .arg(QColor(mark).name(), QColor(ground).name())
                                .arg(contrastRatio(mark, ground), 0, 'f', 2)));
    }

    void theContrastRatioIsMeasuredAsDefined_data()
    {
        QTest::addColumn<QRgb>("a");
        QTest::addColumn<QRgb>("b");
        QTest::addColumn<double>("ratio");
        QTest::addRow("black on white is 21 to 1") << QRgb(0xff000000) << QRgb(0xffffffff) << 21.0;
        QTest::addRow("a colour on itself is 1 to 1") << QRgb(0xff336699) << QRgb(0xff336699) << 1.0;
        // Both orders give the same ratio, so the lighter colour is taken as the top of the ratio
        // whichever way round the colours are passed.
        QTest::addRow("mid grey on white is about 4.5 to 1") << QRgb(0xff767676) << QRgb(0xffffffff) << 4.54;
        QTest::addRow("the order of the colours does not matter") << QRgb(0xffffffff) << QRgb(0xff767676) << 4.54;
    }

    void theContrastRatioIsMeasuredAsDefined()
    {
        QFETCH(QRgb, a);
        QFETCH(QRgb, b);
        QFETCH(double, ratio);
        // Reported ratios are rounded to two places, so the answer is allowed within 0.01.
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
    }

    void aPupilUsingTheMouseSeesTheWindowsAsDesigned_data()
    {
        QTest::addColumn<QString>("exercise");
        QTest::addRow("identify coins") << "IDCurrencyAll";
        QTest::addRow("greater or less") << "CountCoinsGreaterLess";
    }

    // Each look is taken only once the drill is idle, so the check sees the settled window and not
    // part of an animation.
    void aPupilUsingTheMouseSeesTheWindowsAsDesigned()
    {
        QFETCH(QString, exercise);
        TestSession session;
        QVERIFY(session.start());
        TillwiseWindow *welcome = Windows::find(WindowKind::Welcome);
        QVERIFY(welcome && QTest::qWaitForWindowActive(welcome));
        QVERIFY2(looksAsWithoutFocus(welcome), "the welcome window");
        auto *drill = static_cast<DrillWindow *>(session.beginExercise(qPrintable(exercise)));
        QVERIFY(drill);
        QVERIFY2(looksAsWithoutFocus(drill), "the drill window opening");
        // A right answer and then a wrong answer each move the drill through its feedback, where a
        // focus mark could appear after a mouse action.
        giveAnswer(drill, rightAnswer(drill));
        QVERIFY(waitUntilIdle(drill));
        QVERIFY2(looksAsWithoutFocus(drill), "after a right answer");
        giveAnswer(drill, wrongAnswer(drill));
        QVERIFY(waitUntilIdle(drill));
        QVERIFY2(looksAsWithoutFocus(drill), "after a wrong answer");
        click(okButton(drill));
        QVERIFY(waitUntilIdle(drill));
        QVERIFY2(looksAsWithoutFocus(drill), "after OK");
    }
};

QTEST_MAIN(FocusMarkTest)
#include "tst_focusmark.moc"
