/*
 * Opens the About window through its menu item and checks its captions, fonts, colours and
 * pictures, and the addresses its labels open when clicked. Opened addresses are recorded by the
 * session's fake system service instead of reaching a browser or mail program. The data-driven
 * test writes a key file into the session before starting it, then checks the text and weight of
 * the stTallyportInfo line for each key file.
 */
#include "help/wabout.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/windows.h"

#include <QAction>
#include <QFile>
#include <QtTest>

namespace {

// Triggers the menu item, then looks up the About window by kind. The result is null when no About
// window was opened.
wAbout *openAbout()
{
    Menu::instance().item(QStringLiteral("AppleAbout"))->trigger();
    return static_cast<wAbout *>(Windows::find(WindowKind::About));
}

} // namespace

class AboutWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Only the first row's key file turns the stTallyportInfo line into bold text. The short
    // program ID and the missing key file both give the same plain two-line text.
    void theTallyportLineTellsWhetherReportsAreSent_data()
    {
        QTest::addColumn<QByteArray>("keyFile");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        QTest::addRow("with a valid key file") << QByteArray("School\nCLASS4B\n") << true
                                               << "Tallyport compatibility is active.";
        QTest::addRow("with a short program ID") << QByteArray("School\nABCD\n") << false
                                                 << "Collect score results automatically with Tallyport.\n"
                                                    "https://www.tillwise.example/tallyport/";
        QTest::addRow("without a key file") << QByteArray() << false
                                            << "Collect score results automatically with Tallyport.\n"
                                               "https://www.tillwise.example/tallyport/";
    }

    void theTallyportLineTellsWhetherReportsAreSent()
    {
        QFETCH(QByteArray, keyFile);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        TestSession session;
        // An empty keyFile row writes no file at all, so the session starts without a key file.
        if (!keyFile.isEmpty()) {
            QFile file(session.keyFilePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(keyFile);
        }
        QVERIFY(session.start());
        wAbout *about = openAbout();
        QVERIFY(about);
        QCOMPARE(about->control<StaticText>("stTallyportInfo")->text(), text);
        QCOMPARE(about->control<StaticText>("stTallyportInfo")->font().bold(), bold);
        // The line is a link to the collector's page in both states.
        click(about->control<StaticText>("stTallyportInfo"));
        // Both states open the same address. The list holds exactly that one address.
        QCOMPARE(session.fakes.system->opened, QList<QUrl>{QUrl(QStringLiteral("https://www.tillwise.example/tallyport/"))});
    }

    void theWindowShowsVersionCreditsAndLinks()
    {
        TestSession session;
        // A fixed system version is set before the session starts. The version caption checked
        // below must come out as expected for that value.
        session.fakes.system->version = 0x10F7;
        QVERIFY(session.start());
        wAbout *about = openAbout();
        QCOMPARE(about->windowTitle(), QStringLiteral("About"));
        QCOMPARE(about->surface()->size(), QSize(455, 271));
        QCOMPARE(about->control<StaticText>("StaticText1")->text(), QStringLiteral("version 2.2 for OS X"));
        QVERIFY(!about->control<StaticText>("StaticText2")->text().isEmpty());
        // The illustration credit spans exactly two lines.
        QCOMPARE(about->control<StaticText>("stIllustrated")->text().count(QLatin1Char('\n')), 1);
        QCOMPARE(about->control<StaticText>("StaticText3")->text(), QStringLiteral("Send questions or comments to"));
        QCOMPARE(about->control<StaticText>("StaticText5")->text(), QStringLiteral("Check for info and updates online at "));
        QCOMPARE(about->control<StaticText>("StaticText4")->palette().color(QPalette::WindowText), QColor(0xed, 0x18, 0x1e));
        QVERIFY(about->control<StaticText>("StaticText6")->font().underline());
        QVERIFY(!about->control<Canvas>("Canvas1")->backdrop().isNull());
        QVERIFY(!about->control<Canvas>("Canvas2")->backdrop().isNull());

        // Each click appends one address to the fake system service's list, so the list below also
        // checks the order of the two clicks.
        click(about->control<StaticText>("StaticText4"));
        click(about->control<StaticText>("StaticText6"));
        QCOMPARE(session.fakes.system->opened, (QList<QUrl>{QUrl(QStringLiteral("mailto:support@tillwise.example")),
                                                           QUrl(QStringLiteral("https://www.tillwise.example/"))}));
        // Showing it again brings the same window to the front.
        QCOMPARE(openAbout(), about);
    }
};

QTEST_MAIN(AboutWindowTest)
#include "tst_aboutwindow.moc"
