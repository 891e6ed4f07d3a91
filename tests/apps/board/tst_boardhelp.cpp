// The board's help as the teacher meets it: a heading for every part of the
// window, the facts a teacher acts on, a dialog that Esc closes and that grows
// with the font; the board's About box; and the board's icon, from the icon
// theme where it is installed and from the board itself where it is not.

#include "board/boardhelp.h"
#include "board/boardicon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

namespace {

// The id the board's menu entry and icon are installed under.
const QString kBoardId = QStringLiteral("example.tillwise.TillwiseBoard");

QTextBrowser *helpText(const BoardHelpDialog &dialog)
{
    return dialog.findChild<QTextBrowser *>();
}

QStringList headings(const QTextDocument &document)
{
    QStringList found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0)
            found.append(block.text());
    }
    return found;
}

// The text under the first heading that names the part, up to the next
// heading.
QString sectionUnder(const QTextDocument &document, const QString &part)
{
    QString text;
    bool inside = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0) {
            if (inside)
                break;
            inside = block.text().contains(part);
            continue;
        }
        if (inside)
            text += block.text() + QLatin1Char('\n');
    }
    return text;
}

} // namespace

class BoardHelpTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theHelpExplainsEveryPartOfTheBoardUnderAHeadingOfItsOwn_data();
    void theHelpExplainsEveryPartOfTheBoardUnderAHeadingOfItsOwn();
    void theHelpGivesTheFactsATeacherActsOn_data();
    void theHelpGivesTheFactsATeacherActsOn();
    void theHelpStaysOutOfTheWayAndEscapeClosesIt();
    void theHelpGrowsWithALargerApplicationFont();
    void theAboutBoxNamesTheBoardAndItsVersion();
    void theBoardDrawsItsOwnIconWhereNoThemeHasIt();
    void theIconInstalledUnderTheBoardsIdIsTheOneShown();

private:
    QFont m_applicationFont;
    QStringList m_themePaths;
    QString m_themeName;
};

void BoardHelpTest::init()
{
    m_applicationFont = QApplication::font();
    m_themePaths = QIcon::themeSearchPaths();
    m_themeName = QIcon::themeName();
}

void BoardHelpTest::cleanup()
{
    QApplication::setFont(m_applicationFont);
    QIcon::setThemeSearchPaths(m_themePaths);
    QIcon::setThemeName(m_themeName);
}

void BoardHelpTest::theHelpExplainsEveryPartOfTheBoardUnderAHeadingOfItsOwn_data()
{
    QTest::addColumn<QString>("part");
    QTest::addRow("the status line") << QStringLiteral("status line");
    QTest::addRow("the Class view") << QStringLiteral("Class");
    QTest::addRow("the Reports view") << QStringLiteral("Reports");
    QTest::addRow("the Pupils view") << QStringLiteral("Pupils");
    QTest::addRow("Settings") << QStringLiteral("Settings");
    QTest::addRow("the File menu") << QStringLiteral("File");
}

void BoardHelpTest::theHelpExplainsEveryPartOfTheBoardUnderAHeadingOfItsOwn()
{
    QFETCH(QString, part);
    BoardHelpDialog dialog;
    QTextBrowser *text = helpText(dialog);
    QVERIFY(text);
    const QStringList found = headings(*text->document());
    QVERIFY2(std::any_of(found.cbegin(), found.cend(), [&](const QString &heading) { return heading.contains(part); }),
             qPrintable(QStringLiteral("no heading names \"%1\"; the headings are: %2").arg(part, found.join(u" | "))));
    // A heading with a few words under it, not an empty title.
    QVERIFY2(sectionUnder(*text->document(), part).split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= 20,
             qPrintable(sectionUnder(*text->document(), part)));
}

void BoardHelpTest::theHelpGivesTheFactsATeacherActsOn_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("fact");
    QTest::addRow("waiting reports are kept once the teacher fixes what the line names")
        << QStringLiteral("status line") << QStringLiteral("nothing has been lost");
    QTest::addRow("a cell is green from 80%% right")
        << QStringLiteral("Class") << QStringLiteral("green: 80% or more right");
    QTest::addRow("a cell is amber from 50%% to 79%% right")
        << QStringLiteral("Class") << QStringLiteral("amber: 50% to 79% right");
    QTest::addRow("a cell is red under 50%% right") << QStringLiteral("Class") << QStringLiteral("red: under 50% right");
    QTest::addRow("a name on no list is merged by a right-click")
        << QStringLiteral("Class") << QStringLiteral("Right-click");
    QTest::addRow("a merge can be undone") << QStringLiteral("Class") << QStringLiteral("merge can be undone");
    QTest::addRow("Not played yet lists who has not played")
        << QStringLiteral("Class") << QStringLiteral("Not played yet");
    QTest::addRow("the CSV export follows the table") << QStringLiteral("Reports") << QStringLiteral("table's order");
    QTest::addRow("a page for parents can be printed")
        << QStringLiteral("Pupils") << QStringLiteral("page for parents");
    QTest::addRow("a program ID is the key file's second line")
        << QStringLiteral("Settings") << QStringLiteral("second line of its key file");
    QTest::addRow("a computer can be named for its desk") << QStringLiteral("Settings") << QStringLiteral("Desk 4");
    QTest::addRow("an old term opens read-only") << QStringLiteral("File") << QStringLiteral("read-only");
    QTest::addRow("removed reports can be had back until the board closes")
        << QStringLiteral("File") << QStringLiteral("undone until the board is closed");
}

void BoardHelpTest::theHelpGivesTheFactsATeacherActsOn()
{
    QFETCH(QString, part);
    QFETCH(QString, fact);
    BoardHelpDialog dialog;
    const QString section = sectionUnder(*helpText(dialog)->document(), part);
    QVERIFY2(section.contains(fact), qPrintable(section));
}

void BoardHelpTest::theHelpStaysOutOfTheWayAndEscapeClosesIt()
{
    QWidget board;
    board.show();
    QPointer<BoardHelpDialog> dialog = new BoardHelpDialog(&board);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The board stays usable while the help is open.
    QVERIFY(!dialog->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The text can be read, not changed.
    QVERIFY(helpText(*dialog)->isReadOnly());
    // The dialog can be made larger than it opened.
    QVERIFY(dialog->maximumWidth() > dialog->width() && dialog->maximumHeight() > dialog->height());

    QTest::keyClick(helpText(*dialog), Qt::Key_Escape);
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    delete dialog;
}

void BoardHelpTest::theHelpGrowsWithALargerApplicationFont()
{
    BoardHelpDialog dialog;
    const QSize before = dialog.layout()->sizeHint();
    const QSize openedBefore = dialog.size();
    const qreal pointsBefore = helpText(dialog)->document()->defaultFont().pointSizeF();

    QFont larger = QApplication::font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    QApplication::setFont(larger);

    // Qt hands the new font to the windows through the event queue.
    QCoreApplication::processEvents();
    const QSize after = dialog.layout()->sizeHint();
    QVERIFY2(after.width() > before.width() && after.height() > before.height(),
             qPrintable(QStringLiteral("%1x%2 before, %3x%4 after")
                            .arg(before.width()).arg(before.height()).arg(after.width()).arg(after.height())));
    QCOMPARE(helpText(dialog)->document()->defaultFont().pointSizeF(), pointsBefore * 2);

    // A dialog opened with the larger font opens larger too.
    BoardHelpDialog openedLarger;
    QVERIFY(openedLarger.width() > openedBefore.width() || openedLarger.height() > openedBefore.height());
}

void BoardHelpTest::theAboutBoxNamesTheBoardAndItsVersion()
{
    QWidget board;
    board.show();
    QString shown;
    QWidget *shownOver = nullptr;
    // The box waits for the teacher; the timer reads it and closes it, and
    // closes anything modal that is in its place so the test cannot hang.
    QTimer::singleShot(0, &board, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shown = box->text();
            shownOver = box->parentWidget();
            box->accept();
        } else if (modal) {
            modal->close();
        }
    });
    showBoardAbout(&board);

    QCOMPARE(shownOver, &board);
    QVERIFY2(shown.contains(QStringLiteral("Tillwise Class Board")), qPrintable(shown));
    QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("Version \\d+\\.\\d+"))), qPrintable(shown));
}

void BoardHelpTest::theBoardDrawsItsOwnIconWhereNoThemeHasIt()
{
    QTemporaryDir noIcons;
    QVERIFY(noIcons.isValid());
    QIcon::setThemeSearchPaths({noIcons.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    const QIcon icon = boardIcon();
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(QSize(256, 256)).toImage();
    QCOMPARE(image.size(), QSize(256, 256));
    // A drawing, not an empty square: the rounded corner is clear and the
    // middle is covered.
    QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
    QCOMPARE(qAlpha(image.pixel(128, 128)), 255);
    // Sharp at a small size too, not a scaled-down large picture only.
    QCOMPARE(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
}

void BoardHelpTest::theIconInstalledUnderTheBoardsIdIsTheOneShown()
{
    const QString build = qEnvironmentVariable("TILLWISE_BUILD_DIR");
    QVERIFY2(!build.isEmpty(), "TILLWISE_BUILD_DIR names the build folder the icons are rendered into");
    const QString themes = QDir(build).filePath(QStringLiteral("icons"));
    QVERIFY2(QFileInfo::exists(QStringLiteral("%1/hicolor/48x48/apps/%2.png").arg(themes, kBoardId)),
             qPrintable(themes));
    // The rendered folders, described the way the desktop's hicolor theme
    // describes them in an index file of its own.
    QTemporaryDir description;
    QVERIFY(description.isValid());
    QVERIFY(QDir(description.path()).mkpath(QStringLiteral("hicolor")));
    QFile index(description.filePath(QStringLiteral("hicolor/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Text));
    const QList<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    QStringList folders;
    QString sections;
    for (int size : sizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        folders.append(folder);
        sections += QStringLiteral("\n[%1]\nSize=%2\nContext=Applications\nType=Threshold\n").arg(folder).arg(size);
    }
    index.write(QStringLiteral("[Icon Theme]\nName=Hicolor\nDirectories=%1\n%2").arg(folders.join(u','), sections).toUtf8());
    index.close();
    QIcon::setThemeSearchPaths({description.path(), themes});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    const QIcon icon = boardIcon();
    QCOMPARE(icon.name(), kBoardId);
    QVERIFY(icon.availableSizes().contains(QSize(48, 48)));
    QCOMPARE(icon.pixmap(QSize(256, 256)).size(), QSize(256, 256));
}

QTEST_MAIN(BoardHelpTest)
#include "tst_boardhelp.moc"
