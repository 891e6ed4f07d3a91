/*
 * Tests start-up and the window and menu rules shared by every window. Each test builds a
 * TestSession, starts it, then checks the open windows, the menu items, the fakes for audio,
 * message box and system, and the globals. Windows are reached through Windows::show and
 * Windows::find, and menu state through Menu::instance(), whose enabling pass follows the front
 * window. Several tests register DrillLikeWindow as the factory for the IdentifyCoins kind, after
 * start and before that kind is shown, so that a window offering End This Round exists. Deferred
 * deletes are flushed after closes so that closed windows are destroyed before the next check.
 */
#include "exercises/wwelcome.h"
#include "media/media.h"
#include "platform/quitting.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/tillwisewindow.h"
#include "ui/windows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include <optional>

namespace {

// The file names of the sounds loaded so far, in alphabetical order, once
// for each load.
QStringList loadedSounds(const TestSession &session)
{
    QStringList names;
    for (const QString &path : std::as_const(session.fakes.audio->loaded))
        names.append(QFileInfo(path).fileName());
    // Sorting removes load order but keeps repeats, so a sound loaded twice makes the list longer
    // than everySound() and an exact comparison fails.
    names.sort();
    return names;
}

QStringList everySound()
{
    // Already in the order QStringList::sort gives, which is case-sensitive: the capitalised names
    // come before chime.wav and myBeep.wav. That lets loadedSounds() be compared with this list
    // directly.
    return {QStringLiteral("CorrectAnswer.wav"), QStringLiteral("NextCard.wav"), QStringLiteral("WrongAnswer.wav"),
            QStringLiteral("chime.wav"), QStringLiteral("myBeep.wav")};
}

QSet<QString> asSet(const QStringList &names)
{
    // Drops both order and repeats, for checks where one sound may be loaded more than once.
    return QSet<QString>(names.cbegin(), names.cend());
}

// Stands in for a drill window: it offers End This Round while in front and
// counts its close steps.
class DrillLikeWindow : public TillwiseWindow
{
public:
    // The descriptor's kind is IdentifyCoins, so the factory the tests register for that kind
    // hands out this window.
    DrillLikeWindow()
        : TillwiseWindow({WindowKind::IdentifyCoins, "Drill", 300, 200, false})
    {
    }
    // Runs on each enabling pass while this window is in front, so the item is on only while a
    // drill leads.
    void Event_EnableMenuItems(Menu &menu) override { menu.item(QStringLiteral("FileEndThisRound"))->setEnabled(true); }
    void _FileEndThisRound_Action() override { ++endRoundCount; }
    void Event_Close() override { ++closeSteps; }
    int endRoundCount = 0;
    // Static so the count outlives the window's deletion; it also lasts from one test to the next,
    // which is why tests set it to zero first.
    static inline int closeSteps = 0;
};

bool enabled(const char *item)
{
    // Reads the state left by the last enabling pass, so callers run activate() before checking.
    return Menu::instance().item(QString::fromLatin1(item))->isEnabled();
}

TillwiseWindow *activate(WindowKind kind)
{
    // Null when no window may open, as while quitting; it is then neither activated nor waited on.
    TillwiseWindow *window = Windows::show(kind);
    if (window != nullptr) {
        QApplication::setActiveWindow(window);
        // The wait's result is ignored, so the enabling pass below runs even if activation timed
        // out.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window);
        // Rerun by hand so the menu reflects the new front window before the caller checks it.
        Menu::instance().runEnablingPass();
    }
    return window;
}

} // namespace

class StartUpTest : public QObject
{
    Q_OBJECT

private slots:
    void startUpOpensOnlyTheWelcomeWindowWithItsVersionAndFont()
    {
        TestSession session;
        // start() returns false only when the version gate refuses; every other test needs it to
        // succeed.
        QVERIFY(session.start());
        QCOMPARE(openWindowTitles(), QStringList{QStringLiteral("Welcome")});
        auto *welcome = static_cast<wWelcome *>(Windows::find(WindowKind::Welcome));
        QVERIFY(welcome);
        QCOMPARE(welcome->control<StaticText>("stVBox")->text(), QStringLiteral("version 2.2 for OS X"));
        QVERIFY(!welcome->control<StaticText>("StaticText1")->text().isEmpty());
        QCOMPARE(mGlobals.sTheFont, QStringLiteral("Geneva"));
        QCOMPARE(mGlobals.iTheFontSize, 12);
        for (QWidget *control : {static_cast<QWidget *>(welcome->control<StaticText>("stVBox")), static_cast<QWidget *>(welcome->control<StaticText>("StaticText1")),
                                 static_cast<QWidget *>(welcome->control<QPushButton>("PushButton1"))}) {
            QCOMPARE(control->font().family(), QStringLiteral("Geneva"));
            QCOMPARE(control->font().pixelSize(), 12);
        }
        // The surface and the backdrop are both 675 by 155, and the welcome window has no close
        // box.
        QCOMPARE(welcome->surface()->size(), QSize(675, 155));
        QVERIFY(!(welcome->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(welcome->backdrop().size(), QSize(675, 155));
    }

    void startUpLoadsEverySoundAndPlaysNone()
    {
        // A sound loaded only when first played was lost when the pupil
        // pressed Begin at once, so start-up readies all of them, as soon as
        // the welcome window has been painted.
        TestSession session;
        QVERIFY(session.start());
        // QTRY_COMPARE keeps processing events while it polls, because loading waits for the
        // welcome window's first paint and so is not finished when start() returns.
        QTRY_COMPARE(loadedSounds(session), everySound());
        // Loading the sounds plays none of them.
        QVERIFY(session.played().isEmpty());
    }

    void soundsStillLoadWhenBeginIsPressedAtOnce()
    {
        // The pupil may leave the welcome window before it has ever been
        // painted; the sounds then come with the next window's paint.
        TestSession session;
        QVERIFY(session.start());
        TillwiseWindow *welcome = Windows::find(WindowKind::Welcome);
        welcome->control<QPushButton>("PushButton1")->click();
        // Flushes deferred deletes so that the welcome window, closed by Begin, is destroyed
        // before find() is asked for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(Windows::find(WindowKind::Welcome) == nullptr);
        // The beep of Begin may have been loaded once before the rest.
        QTRY_COMPARE(asSet(loadedSounds(session)), asSet(everySound()));
    }

    void returnInTheWelcomeWindowActsAsBegin()
    {
        TestSession session;
        QVERIFY(session.start());
        TillwiseWindow *welcome = Windows::find(WindowKind::Welcome);
        // Key events reach the window's default button only once it is active, so the test waits
        // first.
        QVERIFY(QTest::qWaitForWindowActive(welcome));
        QTest::keyClick(welcome, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(openWindowTitles(), QStringList{QStringLiteral("Exercise Selection")});
        QVERIFY(Windows::find(WindowKind::Welcome) == nullptr);
        // Begin plays myBeep.wav once, and nothing else is played.
        QCOMPARE(session.played(), QStringList{QStringLiteral("myBeep.wav")});
        // The selection window's opening started a fresh round.
        QCOMPARE(mGlobals.iTotalQuestions, 10);
    }

    void helpAndAboutOpenBesideTheWelcomeWindowAndBeginStillWorks()
    {
        TestSession session;
        QVERIFY(session.start());
        Menu::instance().item(QStringLiteral("HelpTillwiseHelp"))->trigger();
        Menu::instance().item(QStringLiteral("AppleAbout"))->trigger();
        // The expected titles are in alphabetical order, not opening order.
        QCOMPARE(openWindowTitles(), (QStringList{QStringLiteral("About"), QStringLiteral("Help"), QStringLiteral("Welcome")}));
        static_cast<wWelcome *>(Windows::find(WindowKind::Welcome))->control<QPushButton>("PushButton1")->click();
        // Help and About stay open while Begin replaces the welcome window with Exercise
        // Selection.
        QCOMPARE(openWindowTitles(),
                 (QStringList{QStringLiteral("About"), QStringLiteral("Exercise Selection"), QStringLiteral("Help")}));
    }

    void theVersionGateRefusesOnlySystemsOlderThan10_7_data()
    {
        // An empty optional stands for a failed version query, after which start-up skips the
        // check.
        QTest::addColumn<std::optional<int>>("version");
        QTest::addColumn<bool>("starts");
        QTest::addRow("10.6.8 is refused") << std::optional<int>(0x1068) << false;
        QTest::addRow("10.0.0 is refused") << std::optional<int>(0x1000) << false;
        QTest::addRow("10.7.0 starts") << std::optional<int>(0x1070) << true;
        QTest::addRow("10.15.7 starts") << std::optional<int>(0x10F7) << true;
        QTest::addRow("a failed query skips the check") << std::optional<int>() << true;
    }

    void theVersionGateRefusesOnlySystemsOlderThan10_7()
    {
        QFETCH(std::optional<int>, version);
        QFETCH(bool, starts);
        TestSession session;
        // The fake system reports this version to the gate while start() runs.
        session.fakes.system->version = version;
        QCOMPARE(session.start(), starts);
        if (starts) {
            QCOMPARE(openWindowTitles(), QStringList{QStringLiteral("Welcome")});
            QVERIFY(session.fakes.messageBox->shown.isEmpty());
            QCOMPARE(session.fakes.system->quitCount, 0);
        } else {
            // A refused start shows exactly this one message, then quits once.
            QCOMPARE(session.fakes.messageBox->shown,
                     QStringList{QStringLiteral("This version of this program requires Mac OS X 10.7 or higher.  Please "
                                                "visit the product home page at https://www.tillwise.example/ for other "
                                                "versions of this program.")});
            QCOMPARE(session.fakes.system->quitCount, 1);
            // Nothing opens: the gate stops start-up before the welcome window.
            QVERIFY(openWindowTitles().isEmpty());
            // The rest of start-up did not run.
            QVERIFY(mGlobals.sTheFont.isEmpty());
        }
    }

    void quitAboutAndHelpAreAlwaysEnabledAndEndThisRoundOnlyForADrill_data()
    {
        QTest::addColumn<int>("front");
        QTest::addColumn<bool>("endThisRound");
        // Kinds are stored as int in the data column and turned back with WindowKind(front) when
        // fetched.
        QTest::addRow("welcome") << int(WindowKind::Welcome) << false;
        QTest::addRow("exercise selection") << int(WindowKind::ExerciseSelection) << false;
        QTest::addRow("help") << int(WindowKind::Help) << false;
        QTest::addRow("about") << int(WindowKind::About) << false;
        QTest::addRow("a drill window") << int(WindowKind::IdentifyCoins) << true;
    }

    void quitAboutAndHelpAreAlwaysEnabledAndEndThisRoundOnlyForADrill()
    {
        QFETCH(int, front);
        QFETCH(bool, endThisRound);
        TestSession session;
        QVERIFY(session.start());
        // Registered after start() so that activate() builds a DrillLikeWindow when this kind
        // comes up.
        Windows::registerFactory(WindowKind::IdentifyCoins, [] { return new DrillLikeWindow(); });
        // Fails if show() returned null, so every row needs a window of that kind to open.
        QVERIFY(activate(WindowKind(front)));
        QCOMPARE(enabled("FileEndThisRound"), endThisRound);
        QVERIFY(enabled("FileQuit"));
        QVERIFY(enabled("AppleAbout"));
        QVERIFY(enabled("HelpTillwiseHelp"));
    }

    void endThisRoundFollowsTheFrontWindowAndReachesTheDrill()
    {
        TestSession session;
        QVERIFY(session.start());
        Windows::registerFactory(WindowKind::IdentifyCoins, [] { return new DrillLikeWindow(); });
        auto *drill = static_cast<DrillLikeWindow *>(activate(WindowKind::IdentifyCoins));
        QVERIFY(enabled("FileEndThisRound"));
        Menu::instance().item(QStringLiteral("FileEndThisRound"))->trigger();
        // Triggering the item reaches the front drill's handler exactly once.
        QCOMPARE(drill->endRoundCount, 1);

        // Bringing Help forward turns the item off, and bringing the drill back turns it on again,
        // because each activate() reruns the enabling pass.
        activate(WindowKind::Help);
        QVERIFY(!enabled("FileEndThisRound"));
        activate(WindowKind::IdentifyCoins);
        QVERIFY(enabled("FileEndThisRound"));
    }

    void theMenuBarHasItsItemsTextsAndShortcuts()
    {
        TestSession session;
        QVERIFY(session.start());
        const Menu &menu = Menu::instance();
        // The menu bar as the welcome window shows it: each menu, then its items.
        TillwiseWindow *welcome = Windows::find(WindowKind::Welcome);
        QVERIFY(welcome);
        QStringList shown;
        // Walks the welcome window's bar in display order, recording each menu's object name and
        // then those of its actions, separators included.
        for (QAction *title : welcome->menuBar()->actions()) {
            QVERIFY(title->menu());
            shown.append(title->menu()->objectName());
            for (QAction *entry : title->menu()->actions())
                shown.append(entry->objectName());
        }
        QCOMPARE(shown, (QStringList{"UntitledMenu1", "FileEndThisRound", "UntitledMenu2", "FileQuit", "UntitledMenu0",
                                     "HelpTillwiseHelp", "AppleAbout"}));
        QCOMPARE(menu.item("UntitledMenu1")->text(), QStringLiteral("File"));
        QCOMPARE(menu.item("FileEndThisRound")->text(), QStringLiteral("End This Round"));
        // The separator is an action in its own right, with a name but no text.
        QVERIFY(menu.item("UntitledMenu2")->isSeparator());
        QCOMPARE(menu.item("FileQuit")->text(), QStringLiteral("Quit Tillwise"));
        QCOMPARE(menu.item("FileQuit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QCOMPARE(menu.item("UntitledMenu0")->text(), QStringLiteral("Help"));
        QCOMPARE(menu.item("HelpTillwiseHelp")->text(), QStringLiteral("Tillwise Help"));
        // Ctrl+? is the expected shortcut for Help.
        QCOMPARE(menu.item("HelpTillwiseHelp")->shortcut(), QKeySequence(QStringLiteral("Ctrl+?")));
        QCOMPARE(menu.item("AppleAbout")->text(), QStringLiteral("About Tillwise"));

        // Every window shows File before Help, built from the same actions.
        const QList<QAction *> titles = welcome->menuBar()->actions();
        QCOMPARE(titles.size(), 2);
        QCOMPARE(titles[0]->text(), QStringLiteral("File"));
        QCOMPARE(titles[1]->text(), QStringLiteral("Help"));
        // The File menu holds the very QAction that Menu::instance() holds, so enabling set
        // through Menu shows in this bar too.
        QVERIFY(titles[0]->menu()->actions().contains(menu.item("FileQuit")));
    }

    void theQuitShortcutClosesEveryWindowRunningEachCloseStep()
    {
        TestSession session;
        QVERIFY(session.start());
        Windows::registerFactory(WindowKind::IdentifyCoins, [] { return new DrillLikeWindow(); });
        // Reset because the static count carries over from earlier tests.
        DrillLikeWindow::closeSteps = 0;
        // QPointer turns null when the window is deleted, which the check after the flush relies
        // on.
        QPointer<TillwiseWindow> drill = activate(WindowKind::IdentifyCoins);
        activate(WindowKind::Help);
        // Showing IdentifyCoins again brings the same drill forward, so only one close step is
        // expected.
        activate(WindowKind::IdentifyCoins);
        // Sent to the drill, whose menu bar carries the Ctrl+Q shortcut of FileQuit.
        QTest::keyClick(drill, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(session.fakes.system->quitCount, 1);
        QVERIFY(isQuitting());
        // Quitting runs each open window's close step once, and the fake system records one quit.
        QCOMPARE(DrillLikeWindow::closeSteps, 1);
        QVERIFY(openWindowTitles().isEmpty());
        // The windows are already closed; deleting them waits for this flush.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(drill.isNull());
        // Nothing opens any more while the program winds down.
        QVERIFY(Windows::show(WindowKind::About) == nullptr);
    }

    void aWindowManagerCloseIsRefusedExactlyByWindowsWithoutACloseBox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("closes");
        QTest::addRow("welcome") << int(WindowKind::Welcome) << false;
        QTest::addRow("exercise selection") << int(WindowKind::ExerciseSelection) << false;
        QTest::addRow("a drill window") << int(WindowKind::IdentifyCoins) << false;
        QTest::addRow("help") << int(WindowKind::Help) << true;
        QTest::addRow("about") << int(WindowKind::About) << true;
    }

    // A window manager's close (Alt+F4, a taskbar's Close) reaches the window
    // through its platform window, as a spontaneous event; the program's own
    // close() does not, and must keep working.
    void aWindowManagerCloseIsRefusedExactlyByWindowsWithoutACloseBox()
    {
        QFETCH(int, kind);
        QFETCH(bool, closes);
        TestSession session;
        QVERIFY(session.start());
        Windows::registerFactory(WindowKind::IdentifyCoins, [] { return new DrillLikeWindow(); });
        QPointer<TillwiseWindow> window = activate(WindowKind(kind));
        QVERIFY(window);
        // Windows without a close box are exactly the rows expected to refuse.
        QCOMPARE(bool(window->windowFlags() & Qt::WindowCloseButtonHint), closes);
        DrillLikeWindow::closeSteps = 0;

        QCloseEvent request;
        // Sent to the platform window rather than the widget, so it arrives as a spontaneous,
        // window-manager close; it counts as accepted only if the window agrees.
        QCoreApplication::sendEvent(window->windowHandle(), &request);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(request.isAccepted(), closes);
        QCOMPARE(window.isNull(), closes);
        QCOMPARE(Windows::find(WindowKind(kind)) == nullptr, closes);
        if (closes)
            return;
        QVERIFY(window->isVisible());
        // A refused close skips the window's close step entirely.
        QCOMPARE(DrillLikeWindow::closeSteps, 0);

        // The program's own close() is never refused here, and for a drill it runs the close step
        // once.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QCOMPARE(DrillLikeWindow::closeSteps, kind == int(WindowKind::IdentifyCoins) ? 1 : 0);
    }

    void theFileMenuSeparatorIsAPlainLine()
    {
        TestSession session;
        QVERIFY(session.start());
        const Menu &menu = Menu::instance();
        auto *file = Windows::find(WindowKind::Welcome)->menuBar()->findChild<QMenu *>(QStringLiteral("UntitledMenu1"));
        QVERIFY(file);
        // The same items around a separator that carries no text at all.
        QMenu plain;
        // The same font keeps the row heights of the two menus equal.
        plain.setFont(file->font());
        plain.addAction(menu.item("FileEndThisRound"));
        QAction *plainSeparator = plain.addSeparator();
        plain.addAction(menu.item("FileQuit"));
        // Both menus get the larger of their size hints, so their action geometries can line up.
        const QSize size = file->sizeHint().expandedTo(plain.sizeHint());
        file->resize(size);
        plain.resize(size);
        const QRect line = file->actionGeometry(menu.item("UntitledMenu2"));
        // The separator occupies the same rectangle as a plain separator.
        QCOMPARE(line, plain.actionGeometry(plainSeparator));
        // The pixels match only if the separator draws no text or other decoration.
        QCOMPARE(file->grab().toImage().copy(line), plain.grab().toImage().copy(line));
    }

    void oneInstancePerWindowClassAndAClosedWindowOpensAfresh()
    {
        TestSession session;
        QVERIFY(session.start());
        TillwiseWindow *help = Windows::show(WindowKind::Help);
        // A second show() of a kind already open returns the same window instead of a new one.
        QCOMPARE(Windows::show(WindowKind::Help), help);
        help->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // After the deletion is flushed, show() builds a new window, and find() returns that one.
        TillwiseWindow *again = Windows::show(WindowKind::Help);
        QVERIFY(again);
        QCOMPARE(Windows::find(WindowKind::Help), again);
    }
};

// QTEST_MAIN builds the QApplication the widget tests need and runs every private slot as a test.
QTEST_MAIN(StartUpTest)
#include "tst_startup.moc"
