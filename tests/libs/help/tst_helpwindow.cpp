/*
 * Checks the Help window: its opening text, fonts and colours, the topic labels that replace the
 * text with their own file, link cursor and release handling, read-only text, an empty text for a
 * missing topic, reopening, and the home page link. Most tests first overwrite every help file
 * with a marker that names the file, so the text on screen shows which file was loaded. The last
 * test leaves the files in the test session as they are and checks their contents for expected
 * words. helpTextForDisplay is tested on its own with raw bytes.
 */
#include "help/whelp.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/windows.h"

#include <QAction>
#include <QEnterEvent>
#include <QFile>
#include <QTextEdit>
#include <QtTest>

namespace {

// The first file is the opening text. The other seven belong to the seven topic labels listed in
// eachTopicShowsItsFile_data.
const char *const kHelpFiles[] = {"ReadMeFirst0.txt", "ReadMeFirstMac1.txt", "ReadMeFirstMac2.txt", "ReadMeFirstMac3.txt",
                                  "ReadMeFirstMac4.txt", "ReadMeFirst6.txt", "ReadMeFirst7.txt", "ReadMeFirstMac8.txt"};

// Gives every help file a text that names it, so a test can tell which one is shown.
void writeMarkers(TestSession &session)
{
    for (const char *name : kHelpFiles) {
        QFile file(session.resourcePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text written here must match what marker() builds. The second line checks that the
        // text is shown with its line break intact.
        file.write(QByteArray("This is ") + name + "\nsecond line");
    }
}

QString marker(const QString &name)
{
    return QStringLiteral("This is %1\nsecond line").arg(name);
}

// Triggers the Help menu item and returns the Help window found by kind, or null if none is open.
wHelp *openHelp()
{
    Menu::instance().item(QStringLiteral("HelpTillwiseHelp"))->trigger();
    return static_cast<wHelp *>(Windows::find(WindowKind::Help));
}

} // namespace

class HelpWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void openingShowsTheOpeningTextAndTheHomePageLink()
    {
        TestSession session;
        writeMarkers(session);
        QVERIFY(session.start());
        wHelp *help = openHelp();
        QVERIFY(help);
        QCOMPARE(help->windowTitle(), QStringLiteral("Help"));
        QCOMPARE(help->surface()->size(), QSize(700, 500));
        // Opening the window shows the first file's text before any topic is clicked.
        QCOMPARE(help->control<QTextEdit>("EditField1")->toPlainText(), marker("ReadMeFirst0.txt"));
        QCOMPARE(help->control<StaticText>("StaticText1")->text(), QStringLiteral("https://www.tillwise.example/"));
        QCOMPARE(help->control<QTextEdit>("EditField1")->font().pixelSize(), 14);
        QCOMPARE(help->control<StaticText>("StaticText1")->font().pixelSize(), 14);
        QCOMPARE(help->control<StaticText>("StaticText2")->font().pixelSize(), 12);
        QCOMPARE(help->control<StaticText>("StaticText2")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(help->control<StaticText>("StaticText1")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(help->control<StaticText>("StaticText1")->font().underline());
        // The window must keep its close button.
        QVERIFY(help->windowFlags() & Qt::WindowCloseButtonHint);
    }

    // Each row gives a label's object name, the caption it must show, and the file its click must
    // load.
    void eachTopicShowsItsFile_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("file");
        QTest::addRow("general information") << "StaticText2" << "General Information" << "ReadMeFirstMac1.txt";
        QTest::addRow("system requirements") << "StaticText3" << "System Requirements" << "ReadMeFirstMac2.txt";
        QTest::addRow("what's new") << "StaticText4" << "What's new in this version?" << "ReadMeFirstMac3.txt";
        QTest::addRow("questions") << "StaticText5" << "Frequently Asked Questions" << "ReadMeFirstMac4.txt";
        QTest::addRow("support") << "StaticText7" << "Support" << "ReadMeFirst6.txt";
        QTest::addRow("use and distribution") << "StaticText8" << "Use and Distribution" << "ReadMeFirst7.txt";
        QTest::addRow("other titles") << "StaticText9" << "Other Titles" << "ReadMeFirstMac8.txt";
    }

    void eachTopicShowsItsFile()
    {
        QFETCH(QString, label);
        QFETCH(QString, caption);
        QFETCH(QString, file);
        TestSession session;
        writeMarkers(session);
        QVERIFY(session.start());
        wHelp *help = openHelp();
        auto *link = help->surface()->findChild<StaticText *>(label);
        QVERIFY(link);
        QCOMPARE(link->text(), caption);
        click(link);
        QCOMPARE(help->control<QTextEdit>("EditField1")->toPlainText(), marker(file));
        // The same topic again shows the same text again.
        help->control<QTextEdit>("EditField1")->clear();
        click(link);
        QCOMPARE(help->control<QTextEdit>("EditField1")->toPlainText(), marker(file));
    }

    void aTopicLinkActsOnReleaseWhereverTheButtonIsReleased()
    {
        TestSession session;
        writeMarkers(session);
        QVERIFY(session.start());
        wHelp *help = openHelp();
        // Entering the label gives it a pointing-hand cursor, and leaving it below gives back the
        // arrow.
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
        QCoreApplication::sendEvent(help->control<StaticText>("StaticText7"), &enter);
        QCOMPARE(help->control<StaticText>("StaticText7")->cursor().shape(), Qt::PointingHandCursor);
        // A press alone leaves the opening text in place, so the topic changes only on release.
        QTest::mousePress(help->control<StaticText>("StaticText7"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(help->control<QTextEdit>("EditField1")->toPlainText(), marker("ReadMeFirst0.txt"));
        // The release point (400, 300) lies well away from the label's (5, 5) press point, yet the
        // release still loads that label's topic.
        QTest::mouseRelease(help->control<StaticText>("StaticText7"), Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(help->control<QTextEdit>("EditField1")->toPlainText(), marker("ReadMeFirst6.txt"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(help->control<StaticText>("StaticText7"), &leave);
        QCOMPARE(help->control<StaticText>("StaticText7")->cursor().shape(), Qt::ArrowCursor);
    }

    // Typed keys must leave the text unchanged. A topic whose file is hidden shows an empty text
    // instead of the previous topic.
    void theTextCannotBeEditedAndAMissingTopicIsEmpty()
    {
        TestSession session;
        writeMarkers(session);
        session.hideResource(QStringLiteral("ReadMeFirstMac8.txt"));
        QVERIFY(session.start());
        wHelp *help = openHelp();
        help->control<QTextEdit>("EditField1")->setFocus();
        QTest::keyClicks(help->control<QTextEdit>("EditField1"), QStringLiteral("typed"));
        QCOMPARE(help->control<QTextEdit>("EditField1")->toPlainText(), marker("ReadMeFirst0.txt"));
        click(help->control<StaticText>("StaticText9"));
        QCOMPARE(help->control<QTextEdit>("EditField1")->toPlainText(), QString());
    }

    // Triggering Help again returns the same window and keeps the chosen topic, rather than going
    // back to the opening text.
    void helpWhileOpenKeepsTheTopicShown()
    {
        TestSession session;
        writeMarkers(session);
        QVERIFY(session.start());
        wHelp *help = openHelp();
        click(help->control<StaticText>("StaticText7"));
        QCOMPARE(openHelp(), help);
        QCOMPARE(help->control<QTextEdit>("EditField1")->toPlainText(), marker("ReadMeFirst6.txt"));
    }

    void theHomePageLinkOpensTheBrowser()
    {
        TestSession session;
        QVERIFY(session.start());
        wHelp *help = openHelp();
        click(help->control<StaticText>("StaticText1"));
        QCOMPARE(session.fakes.system->opened, QList<QUrl>{QUrl(QStringLiteral("https://www.tillwise.example/"))});
    }

    // Valid UTF-8 is decoded as UTF-8. The lone byte 0xE9 is not valid UTF-8, so it is read as
    // Latin-1, giving the same é as the two-byte UTF-8 form.
    void helpTextsOutsideUtf8AreShownAsLatin1()
    {
        QCOMPARE(helpTextForDisplay("plain ASCII\n"), QStringLiteral("plain ASCII\n"));
        QCOMPARE(helpTextForDisplay("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
        QCOMPARE(helpTextForDisplay("caf\xe9"), QStringLiteral("caf\u00e9"));
    }

    // No markers are written here, so the checks run against the help texts in the test session's
    // resources.
    void theShippedHelpTextsAreRealHelp()
    {
        TestSession session;
        QVERIFY(session.start());
        wHelp *help = openHelp();
        const QString opening = help->control<QTextEdit>("EditField1")->toPlainText();
        // On failure, the opening text is printed so that the wrong content can be seen.
        QVERIFY2(opening.contains(QStringLiteral("Begin")), qPrintable(opening));
        click(help->control<StaticText>("StaticText5"));
        QVERIFY(help->control<QTextEdit>("EditField1")->toPlainText().contains(QStringLiteral("TallyportKeyFile")));
        click(help->control<StaticText>("StaticText7"));
        QVERIFY(help->control<QTextEdit>("EditField1")->toPlainText().contains(QStringLiteral("support@tillwise.example")));
        click(help->control<StaticText>("StaticText4"));
        QVERIFY(help->control<QTextEdit>("EditField1")->toPlainText().contains(QStringLiteral("2.2")));
    }
};

QTEST_MAIN(HelpWindowTest)
#include "tst_helpwindow.moc"
