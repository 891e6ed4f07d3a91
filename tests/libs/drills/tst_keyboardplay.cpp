#include "drilldriver.h"
#include "drills/drillwindow.h"
#include "focusprobe.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

// A pupil without a mouse plays every drill from the welcome window to the
// results with the keys alone. After every key the focus must be on a
// control the pupil can see, marked so it stands out, and after each
// question on the control the pupil answers with.

namespace {

QString describe(QWidget *widget)
{
    if (widget == nullptr)
        return QStringLiteral("nothing");
    QString text = widget->objectName();
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button != nullptr && !button->text().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(button->text());
    else if (!widget->accessibleName().isEmpty())
        text += QStringLiteral(" (%1)").arg(widget->accessibleName());
    return text;
}

// The faults found along a round, each told once, so one run shows every
// kind of fault the round meets rather than only the first.
class FocusWatch
{
public:
    QStringList faults;

    QString verdict() const { return QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  ")); }

    // Every fault on a line of its own in the log, past any length limit of a
    // failure message; true when there was none.
    bool allWell() const
    {
        for (const QString &fault : faults)
            qInfo().noquote() << fault;
        return faults.isEmpty();
    }

    void note(const QString &fault)
    {
        if (!faults.contains(fault))
            faults.append(fault);
    }

    // The focus after a step: on one of `wanted` (any visible control of the
    // active window when empty), visible, and marked unless `markDue` is off.
    QWidget *check(const QString &step, const QList<QWidget *> &wanted = {}, bool markDue = true)
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus == nullptr) {
            note(step + QStringLiteral(": no control has the focus"));
            return nullptr;
        }
        if (!wanted.isEmpty() && !wanted.contains(focus)) {
            QStringList names;
            for (QWidget *w : wanted)
                names.append(describe(w));
            note(step + QStringLiteral(": the focus is on %1, not on %2").arg(describe(focus), names.join(QStringLiteral(" or "))));
        }
        if (!focus->isVisible() || focus->window() != QApplication::activeWindow())
            note(step + QStringLiteral(": the focus is on %1, which cannot be seen").arg(describe(focus)));
        else if (markDue && !focusMarkShown(focus))
            note(step + QStringLiteral(": %1 has the focus but shows no mark of 3:1 over a 2-pixel outline (%2 of %3 pixels)")
                            .arg(describe(focus))
                            .arg(pixelsMarkingFocus(focus))
                            .arg(twoPixelOutline(focus)));
        return focus;
    }
};

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeWindow();
    if (target != nullptr)
        QTest::keyClick(target, Qt::Key(key), modifiers);
    settle();
}

// Moves the focus with Tab, as a pupil would, until one of `wanted` has it.
// The money fields take Tab as a typed character, so from a text field the
// pupil goes the other way round with Shift+Tab.
bool tabTo(const QList<QWidget *> &wanted, FocusWatch *watch = nullptr, const QString &step = {})
{
    const bool back = qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr;
    for (int i = 0; i < 30 && !wanted.contains(QApplication::focusWidget()); ++i) {
        press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        if (watch != nullptr)
            watch->check(step);
    }
    return wanted.contains(QApplication::focusWidget());
}

template<typename T>
T *waitForActive()
{
    T *found = nullptr;
    const bool active = QTest::qWaitFor([&] {
        found = qobject_cast<T *>(QApplication::activeWindow());
        return found != nullptr;
    });
    return active ? found : nullptr;
}

TillwiseWindow *waitForWindow(WindowKind kind)
{
    TillwiseWindow *window = nullptr;
    const bool active = QTest::qWaitFor([&] {
        window = Windows::find(kind);
        return window != nullptr && window->isActiveWindow();
    });
    return active ? window : nullptr;
}

QRadioButton *focusedRadio()
{
    return qobject_cast<QRadioButton *>(QApplication::focusWidget());
}

// Arrow keys move the focus within a group of radio buttons until the
// focused one reads `caption`; Space chooses it.
bool chooseRadio(const QString &caption, FocusWatch &watch, const QString &step)
{
    for (int i = 0; i < 5 && focusedRadio() != nullptr && focusedRadio()->text().trimmed() != caption; ++i) {
        press(Qt::Key_Down);
        watch.check(step);
    }
    if (focusedRadio() == nullptr || focusedRadio()->text().trimmed() != caption)
        return false;
    press(Qt::Key_Space);
    watch.check(step);
    return focusedRadio() != nullptr && focusedRadio()->isChecked();
}

QList<QWidget *> answerButtons(DrillWindow *drill, int count)
{
    QList<QWidget *> buttons;
    for (int n = 1; n <= count; ++n)
        buttons.append(drill->control<QWidget>(QByteArray("BevelButton" + QByteArray::number(n))));
    return buttons;
}

} // namespace

class KeyboardPlayTest : public QObject
{
    Q_OBJECT

private slots:
    void aRoundIsPlayedWithKeysAloneAndTheFocusStaysInSight_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("drillCaption");
        QTest::addColumn<QString>("practiceLine");
        QTest::addColumn<QList<int>>("wrongAt");
        // Wrong answers early, in the middle and on the last question, so the
        // correction is met before a question and before the results.
        QTest::addRow("identify coins") << "Identify Currency" << "Mixed Coins" << "while practicing coin identification."
                                        << QList<int>{1, 4, 9};
        QTest::addRow("count coins") << "Total Coins" << "Specific Coins" << "while practicing totaling specific coins."
                                     << QList<int>{0, 5, 9};
        QTest::addRow("count all coins") << "Total Coins" << "Any Amount" << "while practicing totaling mixed coins."
                                         << QList<int>{1, 4, 9};
        QTest::addRow("greater or less") << "Total Coins" << "Greater or Less Than"
                                         << "while practicing greater, less than, or equal to." << QList<int>{1, 4, 9};
        QTest::addRow("add money") << "Add Money" << "Any Amount" << "while practicing adding coins." << QList<int>{1, 4, 9};
        QTest::addRow("subtract money") << "Subtract Money" << "Any Amount" << "while practicing subtracting coins."
                                        << QList<int>{1, 4, 9};
    }

    void aRoundIsPlayedWithKeysAloneAndTheFocusStaysInSight()
    {
        QFETCH(QString, category);
        QFETCH(QString, drillCaption);
        QFETCH(QString, practiceLine);
        QFETCH(QList<int>, wrongAt);
        TestSession session;
        QVERIFY(session.start());
        FocusWatch watch;

        TillwiseWindow *welcome = waitForWindow(WindowKind::Welcome);
        QVERIFY(welcome);
        // No key has been pressed yet, so nothing tells a keyboard from a mouse.
        watch.check(QStringLiteral("the welcome window opening"), {welcome->control<QWidget>("PushButton1")}, false);
        press(Qt::Key_Return);

        TillwiseWindow *selection = waitForWindow(WindowKind::ExerciseSelection);
        QVERIFY(selection);
        watch.check(QStringLiteral("the selection window opening"));
        QVERIFY2(focusedRadio() != nullptr, qPrintable(watch.verdict()));
        press(Qt::Key_Space);
        watch.check(QStringLiteral("choosing the category"));
        QVERIFY2(chooseRadio(category, watch, QStringLiteral("choosing the category")), qPrintable(watch.verdict()));
        press(Qt::Key_Tab);
        watch.check(QStringLiteral("going on to the drills"));
        QVERIFY2(chooseRadio(drillCaption, watch, QStringLiteral("choosing the drill")), qPrintable(watch.verdict()));
        QVERIFY2(tabTo({selection->control<QWidget>("PushButton1")}, &watch, QStringLiteral("going on to Begin")), qPrintable(watch.verdict()));
        press(Qt::Key_Space);

        QPointer<DrillWindow> drill = waitForActive<DrillWindow>();
        QVERIFY(drill);
        const bool money = drill->findChild<QLineEdit *>(QStringLiteral("EditField1")) != nullptr;
        const int buttons = money ? 0 : (drill->findChild<QWidget *>(QStringLiteral("BevelButton9")) != nullptr ? 9 : 3);
        const QList<QWidget *> answering = money ? QList<QWidget *>{drill->control<QWidget>("EditField1")} : answerButtons(drill, buttons);
        watch.check(QStringLiteral("the drill window opening"), answering);
        QVERIFY2(tabTo(answering), qPrintable(watch.verdict()));

        int right = 0;
        for (int question = 0; question < 10; ++question) {
            QVERIFY2(drill, qPrintable(watch.verdict()));
            const bool wrong = wrongAt.contains(question);
            const std::int32_t answer = wrong ? wrongAnswer(drill) : rightAnswer(drill);
            right += wrong ? 0 : 1;
            if (money) {
                const QString digits = QStringLiteral("%1").arg(answer, 3, 10, QLatin1Char('0'));
                const char *fields[] = {"EditField2", "EditField3", "EditField3"};
                for (int i = 0; i < 3; ++i) {
                    press(digits[i].toLatin1());
                    watch.check(QStringLiteral("typing an amount"), {drill->control<QWidget>(fields[i])});
                }
                press(Qt::Key_Return);
            } else {
                QWidget *button = buttonCaptioned(drill, buttons == 9 ? QString::number(answer) : comparisonCaption(answer));
                QVERIFY(button);
                QVERIFY2(tabTo({button}, &watch, QStringLiteral("moving to the answer")), qPrintable(watch.verdict()));
                press(Qt::Key_Space);
            }
            QVERIFY(waitUntilIdle(drill));
            if (drill.isNull())
                break;
            if (wrong) {
                QWidget *ok = okButton(drill);
                watch.check(QStringLiteral("after a wrong answer"), {ok});
                QVERIFY2(tabTo({ok}), qPrintable(QStringLiteral("OK cannot be reached with Tab; ") + watch.verdict()));
                press(Qt::Key_Space);
                QVERIFY(waitUntilIdle(drill));
                if (drill.isNull())
                    break;
                watch.check(QStringLiteral("after OK"), answering);
            } else {
                watch.check(QStringLiteral("after a right answer"), answering);
            }
            QVERIFY2(tabTo(answering), qPrintable(watch.verdict()));
        }
        QVERIFY2(drill.isNull(), qPrintable(watch.verdict()));
        TillwiseWindow *results = waitForWindow(WindowKind::Results);
        QVERIFY(results);
        QCOMPARE(results->control<StaticText>("StaticText1")->text(), QStringLiteral("You scored %1 out of 10").arg(right));
        QCOMPARE(results->control<StaticText>("StaticText2")->text(), practiceLine);
        watch.check(QStringLiteral("the results window opening"));
        QVERIFY2(watch.allWell(), "faults with the focus, listed above");
    }

    void theHelpTextIsReachedAndScrolledWithTheKeys()
    {
        TestSession session;
        QVERIFY(session.start());
        FocusWatch watch;
        QVERIFY(waitForWindow(WindowKind::Welcome));
        press(Qt::Key_F1);
        TillwiseWindow *help = waitForWindow(WindowKind::Help);
        QVERIFY2(help, "F1 does not open the help");
        watch.check(QStringLiteral("the help window opening"));
        auto *text = help->control<QTextEdit>("EditField1");
        QVERIFY2(tabTo({text}, &watch, QStringLiteral("going to the help text")), qPrintable(QStringLiteral("Tab never reaches the help text; ") + watch.verdict()));

        // What the pupil sees of the text moves with Page Down and back with Page Up.
        const QImage top = text->viewport()->grab().toImage();
        press(Qt::Key_PageDown);
        watch.check(QStringLiteral("paging down the help text"), {text});
        QVERIFY2(text->viewport()->grab().toImage() != top, "Page Down leaves the help text where it was");
        press(Qt::Key_PageUp);
        QVERIFY2(text->viewport()->grab().toImage() == top, "Page Up does not bring back the top of the help text");

        // Paging on reaches the end: the last line of the text is in view.
        QImage shown;
        for (int page = 0; page < 200 && text->viewport()->grab().toImage() != shown; ++page) {
            shown = text->viewport()->grab().toImage();
            press(Qt::Key_PageDown);
        }
        QTextBlock last = text->document()->lastBlock();
        while (last.isValid() && last.text().trimmed().isEmpty())
            last = last.previous();
        QVERIFY(last.isValid());
        const QRect lastLine = text->cursorRect(QTextCursor(last));
        QVERIFY2(text->viewport()->rect().contains(lastLine),
                 qPrintable(QStringLiteral("the last line \"%1\" is never shown").arg(last.text())));
        watch.check(QStringLiteral("at the end of the help text"), {text});
        QVERIFY2(watch.allWell(), "faults with the focus, listed above");
    }

    void aWindowWithACloseBoxClosesOnEscape_data()
    {
        QTest::addColumn<int>("kindNumber");
        QTest::addColumn<QString>("menuItem");
        QTest::addRow("about") << int(WindowKind::About) << "AppleAbout";
        QTest::addRow("help") << int(WindowKind::Help) << "HelpTillwiseHelp";
    }

    void aWindowWithACloseBoxClosesOnEscape()
    {
        QFETCH(int, kindNumber);
        QFETCH(QString, menuItem);
        const auto kind = WindowKind(kindNumber);
        TestSession session;
        QVERIFY(session.start());
        QVERIFY(waitForWindow(WindowKind::Welcome));
        press(Qt::Key_Tab);
        // The menus are opened from their items, as a click on the menu bar would.
        Menu::instance().item(menuItem)->trigger();
        TillwiseWindow *window = waitForWindow(kind);
        QVERIFY(window);
        FocusWatch watch;
        watch.check(QStringLiteral("the window opening"));
        press(Qt::Key_Escape);
        QVERIFY2(Windows::find(kind) == nullptr, "Esc leaves the window open");
        QVERIFY(Windows::find(WindowKind::Welcome));
        QVERIFY2(watch.allWell(), "faults with the focus, listed above");
    }
};

QTEST_MAIN(KeyboardPlayTest)
#include "tst_keyboardplay.moc"
