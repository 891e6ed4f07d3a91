/*
 * Tests the Results window that follows a round of exercises. Each test builds a fresh
 * TestSession, opens the window with a drill code and score, and drives it through its buttons,
 * its name field and the Return key. It then checks the window's size, its controls, and what the
 * session's fakes recorded: sounds, message boxes, print dialogs, printed pages, job names, quits
 * and reports. The window has two heights: 187 when compact and 306 with the name panel open. With
 * the report on, set by writing a key file before the window opens, the panel opens at once and a
 * name is needed before leaving by button or printing.
 */
#include "catalogue/exercisecatalogue.h"
#include "platform/quitting.h"
#include "results/wresults.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/menu.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

// Starts the session and opens Results for the given code and score; it gives null when the
// session fails to start. Callers that skip QVERIFY on the result dereference it directly.
wResults *openResults(TestSession &session, const QString &code = QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar),
                      int score = 7)
{
    if (!session.start())
        return nullptr;
    return session.showResults(code, score);
}

// Writes the session's key file before openResults, which is when the report is on in these tests;
// the report test shows mGlobals.bTallyportActive is set as a result.
void turnReportOn(TestSession &session)
{
    session.writeKeyFile("Room 4\nCLASS4B\n");
}

// Measures the window's drawing surface rather than its frame, so the 498-wide sizes compared
// below do not depend on the platform's borders.
QSize surfaceSize(wResults *results)
{
    return results->surface()->size();
}

} // namespace

// Each slot builds its own TestSession, so fakes, played sounds and shown messages start empty for
// every test and every data row.
class ResultsTest : public QObject
{
    Q_OBJECT

private slots:
    void theScoreAndWhatWasPractisedAreShown_data()
    {
        // Each row pairs a drill code with the second line of text the window must show for it.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("practiceLine");
        QTest::addRow("heads up") << "IDCurrencyHeadsUp" << "while practicing heads up coin identification.";
        QTest::addRow("tails up") << "IDCurrencyTailsUp" << "while practicing tails up coin identification.";
        QTest::addRow("mixed") << "IDCurrencyAll" << "while practicing coin identification.";
        QTest::addRow("specific") << "CountCoinsSpecific" << "while practicing totaling specific coins.";
        QTest::addRow("count less") << "CountCoinsLessDollar" << "while practicing totaling coins less than a dollar.";
        QTest::addRow("count any") << "CountCoinsAnyAmount" << "while practicing totaling mixed coins.";
        QTest::addRow("greater less") << "CountCoinsGreaterLess" << "while practicing greater, less than, or equal to.";
        QTest::addRow("add less") << "AddMoneyLessDollar" << "while practicing adding coins less than a dollar.";
        QTest::addRow("add any") << "AddMoneyMoreDollar" << "while practicing adding coins.";
        QTest::addRow("subtract less") << "SubtractMoneyLessDollar" << "while practicing subtracting coins less than a dollar.";
        QTest::addRow("subtract any") << "SubtractMoneyMoreDollar" << "while practicing subtracting coins.";
        // This code differs from the add-money row above only in the case of one letter, so no
        // drill matches it and the description between "practicing" and the full stop comes out
        // empty.
        QTest::addRow("a code no drill has") << "AddMoneyLessdollar" << "while practicing .";
    }

    void theScoreAndWhatWasPractisedAreShown()
    {
        QFETCH(QString, code);
        QFETCH(QString, practiceLine);
        TestSession session;
        wResults *results = openResults(session, code, 7);
        QVERIFY(results);
        // The score of 7 passed to openResults appears here out of a fixed 10.
        QCOMPARE(results->control<StaticText>("StaticText1")->text(), QStringLiteral("You scored 7 out of 10"));
        QCOMPARE(results->control<StaticText>("StaticText2")->text(), practiceLine);
    }

    void theWindowOpensCompactWithAChime()
    {
        TestSession session;
        wResults *results = openResults(session);
        QCOMPARE(results->windowTitle(), QStringLiteral("Results"));
        // With the report off the name panel stays shut, so the surface has the compact height of
        // 187.
        QCOMPARE(surfaceSize(results), QSize(498, 187));
        QVERIFY(!(results->windowFlags() & Qt::WindowCloseButtonHint));
        // The chime must be the only sound played while opening; any other sound would lengthen
        // this list.
        QCOMPARE(session.played(), QStringList{QStringLiteral("chime.wav")});
        QVERIFY(results->control<QPushButton>("BevelButton1")->isVisible());
        // Until Print is pressed, the name field and the OK button (BevelButton4) stay disabled,
        // and the stamp line StaticText4 is blank.
        QVERIFY(!results->control<EditField>("EditField1")->isEnabled());
        QVERIFY(!results->control<QPushButton>("BevelButton4")->isEnabled());
        QCOMPARE(results->control<QPushButton>("BevelButton4")->text(), QStringLiteral("OK"));
        QVERIFY(results->control<StaticText>("StaticText4")->text().isEmpty());
        QCOMPARE(results->control<StaticText>("StaticText1")->font().pixelSize(), 18);
        QCOMPARE(results->control<QPushButton>("BevelButton2")->font().pixelSize(), 12);
    }

    // With the report on the window shows at once with the name panel open;
    // it was centred at its compact height and then grew downwards.
    void theWindowOpensCentredOnTheScreenAtTheHeightItShows_data()
    {
        QTest::addColumn<bool>("reportOn");
        QTest::addColumn<int>("height");
        QTest::addRow("report off, compact") << false << 187;
        QTest::addRow("report on, name panel open") << true << 306;
    }

    void theWindowOpensCentredOnTheScreenAtTheHeightItShows()
    {
        QFETCH(bool, reportOn);
        QFETCH(int, height);
        TestSession session;
        if (reportOn)
            turnReportOn(session);
        wResults *results = openResults(session);
        QVERIFY(results);
        // Lets queued window events run, so the frame geometry read below reflects where the
        // window was placed.
        settle();
        QCOMPARE(surfaceSize(results), QSize(498, height));

        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect available = screen->availableGeometry();
        const QRect frame = results->frameGeometry();
        QVERIFY(frame.height() >= height);
        const QPointF screenCentre(available.x() + available.width() / 2.0, available.y() + available.height() / 2.0);
        const QPointF windowCentre(frame.x() + frame.width() / 2.0, frame.y() + frame.height() / 2.0);
        // The window frame's borders are known only once the window is on
        // screen, after it was placed: half of them, and a pixel of rounding,
        // is as far as its centre can honestly be out.
        const QRect inside = results->geometry();
        // For example, a 510x219 frame around a 498x187 inside gives max(12, 32) / 2 + 1 = 17
        // pixels of slack on each axis.
        const double slack = qMax(frame.width() - inside.width(), frame.height() - inside.height()) / 2.0 + 1;
        QVERIFY2(qAbs(windowCentre.x() - screenCentre.x()) <= slack && qAbs(windowCentre.y() - screenCentre.y()) <= slack,
                 qPrintable(QStringLiteral("window %1x%2 at %3,%4 has its centre at %5,%6; the screen's is %7,%8")
                                .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())
                                .arg(windowCentre.x()).arg(windowCentre.y()).arg(screenCentre.x()).arg(screenCentre.y())));
    }

    void printOpensTheNamePanelWithADateStamp()
    {
        TestSession session;
        wResults *results = openResults(session);
        // The stamp is read from the fake system clock when Print is pressed, so it has to be set
        // before the click.
        session.fakes.system->date = QStringLiteral("12/12/26");
        session.fakes.system->time = QStringLiteral("9:41 PM");
        click(results->control<QPushButton>("BevelButton1"));
        QCOMPARE(surfaceSize(results), QSize(498, 306));
        // The stamp joins the fake date and time with two spaces.
        QCOMPARE(results->control<StaticText>("StaticText4")->text(), QStringLiteral("12/12/26  9:41 PM"));
        QVERIFY(!results->control<QPushButton>("BevelButton1")->isEnabled());
        QVERIFY(results->control<EditField>("EditField1")->isEnabled());
        QVERIFY(results->control<QPushButton>("BevelButton4")->isEnabled());
        // Opening the panel plays the beep without opening a print dialog; printing waits for OK
        // or Return.
        QCOMPARE(session.played().last(), QStringLiteral("myBeep.wav"));
        QCOMPARE(session.fakes.printing->dialogsOpened, 0);
    }

    void printOkAndPrintAgainRefreshesTheStampAndKeepsTheName()
    {
        TestSession session;
        wResults *results = openResults(session);
        click(results->control<QPushButton>("BevelButton1"));
        QTest::keyClicks(results->control<EditField>("EditField1"), QStringLiteral("Ada"));
        // OK with a name prints one page and returns the window to compact, with the field and OK
        // disabled again and Print re-enabled.
        click(results->control<QPushButton>("BevelButton4"));
        QCOMPARE(session.fakes.printing->printedPages.size(), 1);
        QCOMPARE(surfaceSize(results), QSize(498, 187));
        QVERIFY(!results->control<EditField>("EditField1")->isEnabled());
        QVERIFY(!results->control<QPushButton>("BevelButton4")->isEnabled());
        QVERIFY(results->control<QPushButton>("BevelButton1")->isEnabled());

        // Only the time changes, so a stamp ending in the new time shows that the second Print
        // read the clock again rather than keeping the old stamp.
        session.fakes.system->time = QStringLiteral("9:45 PM");
        click(results->control<QPushButton>("BevelButton1"));
        QCOMPARE(results->control<StaticText>("StaticText4")->text(), QStringLiteral("12/12/26  9:45 PM"));
        // The name typed for the first print survives the panel closing and reopening.
        QCOMPARE(results->control<EditField>("EditField1")->text(), QStringLiteral("Ada"));
    }

    void okRefusesAnEmptyNameWhileReturnPrintsIt()
    {
        TestSession session;
        wResults *results = openResults(session);
        click(results->control<QPushButton>("BevelButton1"));
        click(results->control<QPushButton>("BevelButton4"));
        // With the report off, OK checks for a name: it shows this message, opens no dialog and
        // leaves the panel open.
        QCOMPARE(session.fakes.messageBox->shown, QStringList{QStringLiteral("Enter your name before printing.")});
        QCOMPARE(session.fakes.printing->dialogsOpened, 0);
        QCOMPARE(surfaceSize(results), QSize(498, 306));

        // Return with the same empty name skips that check and prints.
        pressReturn(results);
        QCOMPARE(session.fakes.printing->dialogsOpened, 1);
        const QList<PageOperation> &page = session.fakes.printing->printedPages.first();
        // The page's third drawing operation holds the score text after two leading newlines;
        // indexing it assumes the page has at least three operations.
        QVERIFY(page[2].text.startsWith(QStringLiteral("\n\nYou scored 7 out of 10\n")));
        QCOMPARE(surfaceSize(results), QSize(498, 187));
    }

    void aNameOfSpacesIsANameAndFortyCharactersAreTheMost()
    {
        TestSession session;
        wResults *results = openResults(session);
        click(results->control<QPushButton>("BevelButton1"));
        // Typing 45 characters keeps only the first 40, so 40 is the field's limit.
        QTest::keyClicks(results->control<EditField>("EditField1"), QString(45, QLatin1Char('x')));
        QCOMPARE(results->control<EditField>("EditField1")->text(), QString(40, QLatin1Char('x')));
        results->control<EditField>("EditField1")->clear();
        // Three spaces count as a name for OK: no message is shown and the dialog opens.
        QTest::keyClicks(results->control<EditField>("EditField1"), QStringLiteral("   "));
        click(results->control<QPushButton>("BevelButton4"));
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
        QCOMPARE(session.fakes.printing->dialogsOpened, 1);
    }

    void returnDoesNothingInTheCompactWindow()
    {
        TestSession session;
        wResults *results = openResults(session);
        // In the compact window Return neither prints nor opens the panel.
        pressReturn(results);
        QCOMPARE(session.fakes.printing->dialogsOpened, 0);
        QCOMPARE(surfaceSize(results), QSize(498, 187));
    }

    void aCancelledPrintDialogStillReturnsToTheCompactWindow()
    {
        TestSession session;
        // With confirm false the fake print dialog reports a cancel, so a dialog opens but no page
        // is recorded.
        session.fakes.printing->confirm = false;
        wResults *results = openResults(session);
        click(results->control<QPushButton>("BevelButton1"));
        QTest::keyClicks(results->control<EditField>("EditField1"), QStringLiteral("Ada"));
        click(results->control<QPushButton>("BevelButton4"));
        QCOMPARE(session.fakes.printing->dialogsOpened, 1);
        QVERIFY(session.fakes.printing->printedPages.isEmpty());
        QCOMPARE(surfaceSize(results), QSize(498, 187));
        QVERIFY(!results->control<EditField>("EditField1")->isEnabled());
        QVERIFY(results->control<QPushButton>("BevelButton1")->isEnabled());
    }

    // A school's print queue lists each job by its name: the certificate's
    // says whose it is, on one line.
    void theCertificatesPrintJobIsNamedAfterThePupil_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("jobName");
        // The job name is a fixed prefix followed by the name typed.
        QTest::addRow("a name") << "Ann" << "Tillwise certificate Ann";
        // Spaces at either end are dropped and the run of spaces inside collapses to one.
        QTest::addRow("a name of two words with spaces around them") << "  Ann   Lee " << "Tillwise certificate Ann Lee";
        // A name that is all spaces adds nothing, so the job keeps only the prefix with no
        // trailing space.
        QTest::addRow("a name of spaces only") << "   " << "Tillwise certificate";
        // Return is used in every row because OK would refuse the empty name in this one.
        QTest::addRow("no name, printed with Return") << "" << "Tillwise certificate";
    }

    void theCertificatesPrintJobIsNamedAfterThePupil()
    {
        QFETCH(QString, typed);
        QFETCH(QString, jobName);
        TestSession session;
        wResults *results = openResults(session);
        QVERIFY(results);
        click(results->control<QPushButton>("BevelButton1"));
        QTest::keyClicks(results->control<EditField>("EditField1"), typed);
        // With the report off, Return prints whatever is in the field, empty or not.
        pressReturn(results);
        QCOMPARE(session.fakes.printing->jobNames, QStringList{jobName});
        QCOMPARE(session.fakes.printing->printedPages.size(), 1);
    }

    void onlyAPerfectRoundEarnsTheStar_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("pictures");
        // A perfect 10 draws two pictures on the page, while 9 draws one; the extra picture is the
        // star.
        QTest::addRow("10 of 10") << 10 << 2;
        QTest::addRow("9 of 10") << 9 << 1;
    }

    void onlyAPerfectRoundEarnsTheStar()
    {
        QFETCH(int, score);
        QFETCH(int, pictures);
        TestSession session;
        wResults *results = openResults(session, QStringLiteral("IDCurrencyAll"), score);
        click(results->control<QPushButton>("BevelButton1"));
        pressReturn(results);
        int drawn = 0;
        // Counts only Picture operations on the single printed page; text operations are ignored.
        for (const PageOperation &op : session.fakes.printing->printedPages.first())
            drawn += op.kind == PageOperation::Picture ? 1 : 0;
        QCOMPARE(drawn, pictures);
    }

    void againGoesBackToTheSelectionOnceTheBeepHasEnded()
    {
        TestSession session;
        // The fake audio keeps the beep playing for 120 ms, so the window has to outlive the
        // button press for that long.
        session.fakes.audio->playingMs.insert(QStringLiteral("myBeep.wav"), 120);
        QPointer<wResults> results = openResults(session);
        click(results->control<QPushButton>("BevelButton2"));
        click(results->control<QPushButton>("BevelButton2")); // a second press while the beep plays does nothing more
        // Right after the presses the window is still open, because it waits for the beep to end.
        QVERIFY(results->isVisible());
        QCOMPARE(session.timesPlayed(QStringLiteral("myBeep.wav")), 1);
        // QTRY_VERIFY polls until the QPointer goes null, which happens once the window object is
        // deleted after the beep.
        QTRY_VERIFY(results.isNull());
        QVERIFY(openWindowTitles().contains(QStringLiteral("Exercise Selection")));
        QVERIFY(!openWindowTitles().contains(QStringLiteral("Results")));
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
        QCOMPARE(mGlobals.iScore, 0); // the selection window began a new round
    }

    void quitEndsTheProgramWithoutASound()
    {
        TestSession session;
        wResults *results = openResults(session);
        // The chime from opening is cleared first, so the check below sees only sounds played by
        // Quit.
        session.fakes.audio->log.played.clear();
        click(results->control<QPushButton>("BevelButton3"));
        QVERIFY(isQuitting());
        // Quit goes through the fake system exactly once and leaves no window open.
        QCOMPARE(session.fakes.system->quitCount, 1);
        QVERIFY(session.played().isEmpty());
        QVERIFY(openWindowTitles().isEmpty());
    }

    void withTheReportOnTheNamePanelOpensAtOnceAndANameIsRequired()
    {
        TestSession session;
        turnReportOn(session);
        QPointer<wResults> results = openResults(session);
        QVERIFY(mGlobals.bTallyportActive);
        QCOMPARE(surfaceSize(results), QSize(498, 306));
        QCOMPARE(results->control<StaticText>("StaticText4")->text(), QStringLiteral("12/12/26  9:41 PM"));
        // With the report on, the Print button is hidden because the panel is already open, and
        // BevelButton4 reads Print instead of OK.
        QVERIFY(!results->control<QPushButton>("BevelButton1")->isVisible());
        QCOMPARE(results->control<QPushButton>("BevelButton4")->text(), QStringLiteral("Print"));
        // Either check passes: the name field has focus, or no widget in the application has focus
        // at all.
        QVERIFY(results->control<EditField>("EditField1")->hasFocus() || QApplication::focusWidget() == nullptr);

        // Quit with an empty name is refused, so the program keeps running.
        click(results->control<QPushButton>("BevelButton3"));
        QVERIFY(!isQuitting());
        click(results->control<QPushButton>("BevelButton2"));
        // Waits until both refusals, for Quit and then Again, have been recorded, in that order.
        QTRY_COMPARE(session.fakes.messageBox->shown.size(), 2);
        QCOMPARE(session.fakes.messageBox->shown,
                 (QStringList{QStringLiteral("Enter your name before quitting."), QStringLiteral("Enter your name before continuing.")}));
        QVERIFY(results);
        QVERIFY(results->isVisible());

        // Printing with the report on leaves no way to print again or change the name.
        QTest::keyClicks(results->control<EditField>("EditField1"), QStringLiteral("Ada"));
        click(results->control<QPushButton>("BevelButton4"));
        QCOMPARE(session.fakes.printing->printedPages.size(), 1);
        QVERIFY(!results->control<QPushButton>("BevelButton1")->isVisible());
        QVERIFY(!results->control<EditField>("EditField1")->isEnabled());

        // Once the page is printed, Again leaves without asking for anything more.
        click(results->control<QPushButton>("BevelButton2"));
        QTRY_VERIFY(results.isNull());
        QVERIFY(openWindowTitles().contains(QStringLiteral("Exercise Selection")));
    }

    // Return used to print with an empty name while the report was on; the
    // name panel then closed for good and Again and Quit refused the empty
    // name: a pupil stuck in the window.
    void withTheReportOnReturnAsksForTheNameAndThePupilCanAlwaysLeave_data()
    {
        // Each row runs the same steps with the print dialog either accepted or cancelled.
        QTest::addColumn<bool>("confirmDialog");
        QTest::addRow("page printed") << true;
        QTest::addRow("dialog cancelled") << false;
    }

    void withTheReportOnReturnAsksForTheNameAndThePupilCanAlwaysLeave()
    {
        QFETCH(bool, confirmDialog);
        TestSession session;
        turnReportOn(session);
        session.fakes.printing->confirm = confirmDialog;
        QPointer<wResults> results = openResults(session);
        QVERIFY(results);

        pressReturn(results);
        // With the report on, Return checks for a name, unlike with the report off, so an empty
        // name is refused and no dialog opens.
        QCOMPARE(session.fakes.messageBox->shown, QStringList{QStringLiteral("Enter your name before printing.")});
        QCOMPARE(session.fakes.printing->dialogsOpened, 0);
        QCOMPARE(surfaceSize(results), QSize(498, 306));
        QVERIFY(results->control<EditField>("EditField1")->isEnabled());

        QTest::keyClicks(results->control<EditField>("EditField1"), QStringLiteral("Ada"));
        pressReturn(results);
        QCOMPARE(session.fakes.printing->dialogsOpened, 1);
        // Whether the dialog is accepted or cancelled, the panel closes and the window returns to
        // compact.
        QCOMPARE(session.fakes.printing->printedPages.size(), confirmDialog ? 1 : 0);
        QCOMPARE(surfaceSize(results), QSize(498, 187));

        click(results->control<QPushButton>("BevelButton2"));
        QTRY_VERIFY(results.isNull());
        // The single message is still the earlier one, so Again, after the panel closed, asked for
        // nothing.
        QCOMPARE(session.fakes.messageBox->shown.size(), 1);
        QVERIFY(openWindowTitles().contains(QStringLiteral("Exercise Selection")));
        const QStringList reports = session.reports->reports();
        QCOMPARE(reports.size(), 1);
        // One report is recorded whether or not a page came out, and its line begins with the
        // typed name and a comma.
        QVERIFY2(reports.first().startsWith(QStringLiteral("Ada,")), qPrintable(reports.first()));
    }

    void withTheReportOnTheQuitMenuStillQuitsWithAnEmptyName()
    {
        TestSession session;
        turnReportOn(session);
        QPointer<wResults> results = openResults(session);
        // The menu's quit action bypasses the name check that refuses BevelButton3 when the report
        // is on.
        Menu::instance().item(QStringLiteral("FileQuit"))->trigger();
        QVERIFY(isQuitting());
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
        // The window is torn down by queued events, so they have to run before the pointer can be
        // checked.
        settle();
        QVERIFY(results.isNull());
    }

    void withTheReportOffAnEmptyNameStopsNothing()
    {
        TestSession session;
        QPointer<wResults> results = openResults(session);
        // With the report off, Again leaves at once even though the name field is empty.
        click(results->control<QPushButton>("BevelButton2"));
        QTRY_VERIFY(results.isNull());
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
    }
};

// QTEST_MAIN builds the application object and runs every private slot, once for each row of a
// slot's _data companion.
QTEST_MAIN(ResultsTest)
#include "tst_results.moc"
