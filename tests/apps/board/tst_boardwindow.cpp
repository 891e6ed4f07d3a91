// The class board as a teacher uses it: reports sent to the classroom's
// group appear in the live table, newest first, and are there again after a
// restart; what cannot be heard is said; names are plain text; the filters,
// the pupil view, the CSV export and the printed summary show what was
// received; a click on a column's title sorts every kept report; the class
// summary is read off the window's thread and printed when ready. Runs in the
// private network namespace of ctest's wrapper.

#include "board/boardwindow.h"
#include "fakeservices.h"
#include "ingest/boardingest.h"
#include "privatenetwork.h"
#include "report/reportdatagram.h"

#include "loopbackpeer.h"
#include "pdftext.h"
#include "print/qtprintservice.h"
#include "rawgroupreceiver.h"
#include "services/printing.h"
#include "skipping.h"
#include "wireformat.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QScrollBar>
#include <QComboBox>
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kClass4BGroup = QStringLiteral("226.19.88.76");
const QString kClass5CGroup = QStringLiteral("226.19.120.140");

// A report's text as Tillwise writes it; reportDatagram() puts it on the wire.
QString reportOf(const QString &name, int score, const QString &practice = QStringLiteral("adding coins"), int minute = 0)
{
    return name + QStringLiteral(",Tillwise 2.2,You scored ") + QString::number(score)
           + QStringLiteral(" out of 10 while practicing ") + practice
           + QStringLiteral("., 14 Dec 2026  09:%1:00").arg(minute, 2, 10, QLatin1Char('0'));
}

// Ann's four rounds of adding coins, scored 4, 6, 10 and 10, a minute apart
// (two rounds of 10 in a row are two rounds: their date stamps differ); false
// as soon as one is not sent whole.
bool sendAnnsAddingRounds(LoopbackPeer &ann)
{
    int minute = 0;
    for (const int score : {4, 6, 10, 10}) {
        if (!ann.send(kClass4BGroup,
                      reportDatagram(reportOf(QStringLiteral("Ann"), score, QStringLiteral("adding coins"), ++minute))))
            return false;
        QTest::qWait(20);
    }
    return true;
}

ReportStore::Incoming received(const QString &name, int score, const QString &practice, const QString &computer,
                               const QDateTime &at)
{
    return {readReport(reportOf(name, score, practice)), computer, QStringLiteral("CLASS4B"), at};
}

// Shows the board and opens its Reports tab, as a teacher does; its table,
// or nullptr when the window never showed.
QTableView *showReports(BoardWindow &board)
{
    board.show();
    if (!QTest::qWaitForWindowExposed(&board))
        return nullptr;
    auto *tabs = board.findChild<QTabWidget *>(QStringLiteral("tabsBoard"));
    tabs->setCurrentWidget(tabs->findChild<QWidget *>(QStringLiteral("pageReports")));
    return board.findChild<QTableView *>(QStringLiteral("tableReports"));
}

void clickHeader(QTableView *table, int section)
{
    QHeaderView *header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                             header->height() / 2));
}

QStringList column(const QTableView *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts.append(table->model()->index(row, column).data().toString());
    return texts;
}

// The seven cells of a printed summary's line, from the pupil's name on.
QStringList cellsFrom(const QStringList &texts, const QString &pupil)
{
    const qsizetype at = texts.indexOf(pupil);
    return at < 0 ? QStringList() : texts.mid(at, 7);
}

QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (inQuotes && ch == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
            field += ch;
            ++i;
        } else if (ch == QLatin1Char('"')) {
            inQuotes = !inQuotes;
        } else if (ch == QLatin1Char(',') && !inQuotes) {
            fields.append(field);
            field.clear();
        } else {
            field += ch;
        }
    }
    fields.append(field);
    return fields;
}

} // namespace

class BoardWindowTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString databasePath() const { return m_folder.filePath(QStringLiteral("reports.sqlite")); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TillwiseTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_boardwindow"));
    }

    void init()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        QSettings().clear();
        QFile::remove(databasePath());
    }

    void reportsOfTheClassAppearNewestFirstAndStayAfterARestart()
    {
        FakePrintService printer;
        {
            BoardWindow board(databasePath(), printer);
            board.setProgramIds({QStringLiteral("CLASS4B")});
            QVERIFY2(board.statusText().startsWith(QStringLiteral("Listening for CLASS4B (226.19.88.76).")),
                     qPrintable(board.statusText()));
            LoopbackPeer ann(QStringLiteral("127.0.0.11"));
            LoopbackPeer bo(QStringLiteral("127.0.0.12"));
            QVERIFY(ann.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann"), 9))));
            QTest::qWait(50);
            QVERIFY(bo.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Bo"), 10, QStringLiteral("coin identification")))));
            // Another class's report and a stray datagram never show.
            QVERIFY(ann.send(kClass5CGroup, reportDatagram(reportOf(QStringLiteral("Zed"), 1))));
            QVERIFY(ann.send(kClass4BGroup, QByteArray("abc")));
            const auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
            QVERIFY(table);
            QTRY_COMPARE(column(table, 2), (QStringList{"Bo", "Ann"}));
            QCOMPARE(column(table, 1), (QStringList{"127.0.0.12", "127.0.0.11"}));
            QCOMPARE(column(table, 3), (QStringList{"Identify Coins (all)", "Add Money (more than a dollar)"}));
            QCOMPARE(column(table, 4), (QStringList{"10 of 10", "9 of 10"}));
        }
        BoardWindow restarted(databasePath(), printer);
        QCOMPARE(restarted.programIds(), QStringList{QStringLiteral("CLASS4B")});
        const auto *table = restarted.findChild<QTableView *>(QStringLiteral("tableReports"));
        QTRY_COMPARE(column(table, 2), (QStringList{"Bo", "Ann"}));
    }

    void programIdsAreKeptTrimmedOnceEachAndOnlyWhenTillwiseSendsForThem_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("kept");
        QTest::addRow("five characters are enough") << QStringList{"ABCDE"} << QStringList{"ABCDE"};
        QTest::addRow("four characters are too few") << QStringList{"ABCD"} << QStringList{};
        QTest::addRow("blanks around an ID are dropped") << QStringList{"  CLASS4B\t"} << QStringList{"CLASS4B"};
        QTest::addRow("blanks do not count towards the five") << QStringList{"  ABCD  "} << QStringList{};
        QTest::addRow("an empty line is no ID") << QStringList{"", "CLASS4B"} << QStringList{"CLASS4B"};
        QTest::addRow("a repeat is kept once, in the first place")
            << QStringList{"CLASS5C", "CLASS4B", " CLASS5C"} << QStringList{"CLASS5C", "CLASS4B"};
    }

    void programIdsAreKeptTrimmedOnceEachAndOnlyWhenTillwiseSendsForThem()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, kept);
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        board.setProgramIds(typed);
        QCOMPARE(board.programIds(), kept);
    }

    void aReportHeardTwiceShowsOnce()
    {
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        // Two program IDs of one classroom would each hear the report.
        board.setProgramIds({QStringLiteral("CLASS4B"), QStringLiteral("226.19.88.76")});
        LoopbackPeer ann(QStringLiteral("127.0.0.11"));
        QVERIFY(ann.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann"), 9))));
        QVERIFY(ann.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann"), 9))));
        QVERIFY(ann.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann"), 8))));
        const auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        QTRY_COMPARE(column(table, 4).size(), 2);
        QTest::qWait(400);
        board.storeQueued();
        QCOMPARE(column(table, 4), (QStringList{"8 of 10", "9 of 10"}));
    }

    void whatCannotBeHeardIsSaidPlainly()
    {
        RawGroupReceiver blocker(kClass4BGroup, 5563, RawGroupReceiver::BindTo::Any, false);
        QVERIFY2(blocker.isReady(), qPrintable(blocker.errorText()));
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        QVERIFY(board.statusText().startsWith(QStringLiteral("No program ID yet")));
        board.setProgramIds({QStringLiteral("CLASS4B")});
        QVERIFY2(board.statusText().startsWith(QStringLiteral("Not listening for CLASS4B: cannot listen on port 5563: ")),
                 qPrintable(board.statusText()));
        QCOMPARE(board.findChild<QLabel *>(QStringLiteral("labelStatus"))->text(), board.statusText());
    }

    // A pupil's name is whatever was typed: never markup, never hidden
    // characters.
    void namesAreShownAsPlainText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addRow("markup") << "<b>Ann</b><img src=x>" << "<b>Ann</b><img src=x>";
        QTest::addRow("right-to-left override") << "Ann\u202Eeel" << "Ann?eel";
        QTest::addRow("line break") << "Ann\nBo" << "Ann?Bo";
    }

    void namesAreShownAsPlainText()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        board.setProgramIds({QStringLiteral("CLASS4B")});
        QVERIFY(LoopbackPeer().send(kClass4BGroup, reportDatagram(reportOf(name, 9))));
        const auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        QTRY_COMPARE(column(table, 2), QStringList{shown});
        const auto *pupils = board.findChild<QComboBox *>(QStringLiteral("comboPupil"));
        QCOMPARE(pupils->itemText(1), shown);
    }

    void filtersThePupilViewTheCsvAndTheSummaryShowTheSelection()
    {
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        board.setProgramIds({QStringLiteral("CLASS4B")});
        LoopbackPeer ann(QStringLiteral("127.0.0.11"));
        LoopbackPeer bo(QStringLiteral("127.0.0.12"));
        QVERIFY(sendAnnsAddingRounds(ann));
        QVERIFY(ann.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann"), 5, QStringLiteral("subtracting coins")))));
        QVERIFY(bo.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("=Bo"), 7))));
        const auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        QTRY_COMPARE(column(table, 2).size(), 6);

        auto *pupil = board.findChild<QComboBox *>(QStringLiteral("comboPupil"));
        pupil->setCurrentIndex(pupil->findText(QStringLiteral("Ann")));
        QCOMPARE(column(table, 2), QStringList(5, QStringLiteral("Ann")));
        auto *drill = board.findChild<QComboBox *>(QStringLiteral("comboDrill"));
        drill->setCurrentIndex(drill->findText(QStringLiteral("Subtract Money (more than a dollar)")));
        QCOMPARE(column(table, 4), QStringList{QStringLiteral("5 of 10")});
        drill->setCurrentIndex(0);
        auto *days = board.findChild<QCheckBox *>(QStringLiteral("checkDays"));
        days->setChecked(true); // today only, by default
        QCOMPARE(column(table, 2).size(), 5);

        // The pupil view: Ann's Add Money rounds 4, 6, 10, 10, as the
        // Pupils tab shows them once the teacher opens it.
        auto *tabs = board.findChild<QTabWidget *>(QStringLiteral("tabsBoard"));
        tabs->setCurrentWidget(tabs->findChild<QWidget *>(QStringLiteral("pagePupils")));
        auto *pupilView = board.findChild<QComboBox *>(QStringLiteral("comboPupilView"));
        pupilView->setCurrentIndex(pupilView->findText(QStringLiteral("Ann")));
        const auto *perPupil = board.findChild<QTableView *>(QStringLiteral("tablePupil"));
        QCOMPARE(column(perPupil, 0), (QStringList{"Add Money (more than a dollar)", "Subtract Money (more than a dollar)"}));
        QCOMPARE(column(perPupil, 1), (QStringList{"4", "1"}));
        QCOMPARE(column(perPupil, 2), (QStringList{"2", "0"}));
        QCOMPARE(column(perPupil, 3), (QStringList{"10", "5"}));
        QCOMPARE(column(perPupil, 4), (QStringList{"10 of 10", "5 of 10"}));
        QCOMPARE(column(perPupil, 5), (QStringList{"50% to 100% (rising)", "one round so far"}));

        // The CSV holds the selection (Ann, today), column by column.
        const QString csvPath = m_folder.filePath(QStringLiteral("ann.csv"));
        QVERIFY(board.exportCsv(csvPath));
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0],
                 QStringLiteral("received,computer,name,program version,score,out of,drill,date,time,classroom,desk"));
        const QStringList newest = csvFields(lines[1]);
        QCOMPARE(newest.mid(1), (QStringList{"127.0.0.11", "Ann", "2.2", "5", "10", "Subtract Money (more than a dollar)",
                                             "14 Dec 2026", "09:00:00", "CLASS4B", ""}));
        QCOMPARE(csvFields(lines[5])[4], QStringLiteral("4"));
        QCOMPARE(csvFields(lines[5])[8], QStringLiteral("09:01:00"));

        // The printed summary: every pupil of the selected days, through the
        // print service; a formula name is just text on paper.
        pupil->setCurrentIndex(0);
        board.printSummary();
        QTRY_COMPARE(printer.dialogsOpened, 1);
        QVERIFY(printer.printedTexts().contains(QStringLiteral("Class summary")));
        QCOMPARE(cellsFrom(printer.printedTexts(), QStringLiteral("Ann")),
                 (QStringList{"Ann", "Add Money (more than a dollar)", "4", "2", "10", "10 of 10", "50% to 100% (rising)"}));
        QCOMPARE(cellsFrom(printer.printedTexts(), QStringLiteral("=Bo")),
                 (QStringList{"=Bo", "Add Money (more than a dollar)", "1", "0", "7", "7 of 10", "one round so far"}));
    }

    // The table shows at most the first 1,000 reports, but a click on a
    // column's title sorts every report kept: the pupils who sort first
    // here played long ago, behind 1,200 newer rounds of Kim's.
    void clickingAColumnSortsEveryKeptReport_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("firstPupil");
        QTest::addColumn<QString>("firstCell");
        QTest::addRow("received, oldest first") << 0 << 1 << "Aaron" << "2026-12-01 08:00:00";
        QTest::addRow("computer, from the lowest") << 1 << 1 << "Aaron" << "10.0.0.1";
        QTest::addRow("computer, from the highest") << 1 << 2 << "Zoe" << "10.0.9.99";
        QTest::addRow("pupil, from A") << 2 << 1 << "Aaron" << "Aaron";
        QTest::addRow("pupil, from Z") << 2 << 2 << "Zoe" << "Zoe";
        QTest::addRow("drill, from A") << 3 << 1 << "Aaron" << "Add Money (more than a dollar)";
        QTest::addRow("drill, from Z") << 3 << 2 << "Zoe" << "Subtract Money (more than a dollar)";
        QTest::addRow("score, lowest first") << 4 << 1 << "Aaron" << "1 of 10";
        QTest::addRow("score, highest first") << 4 << 2 << "Zoe" << "10 of 10";
    }

    void clickingAColumnSortsEveryKeptReport()
    {
        QFETCH(int, section);
        QFETCH(int, clicks);
        QFETCH(QString, firstPupil);
        QFETCH(QString, firstCell);
        {
            ReportStore store(QStringLiteral("filling"));
            QCOMPARE(store.open(databasePath()), ReportStore::Opened::Kept);
            const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
            QList<ReportStore::Incoming> reports{
                received(QStringLiteral("Aaron"), 1, QStringLiteral("adding coins"), QStringLiteral("10.0.0.1"), start),
                received(QStringLiteral("Zoe"), 10, QStringLiteral("subtracting coins"), QStringLiteral("10.0.9.99"),
                         start.addSecs(60))};
            for (int i = 0; i < 1200; ++i) {
                reports.append(received(QStringLiteral("Kim"), 2 + i % 8, QStringLiteral("coin identification"),
                                        QStringLiteral("10.0.5.5"), start.addSecs(120 + 60 * i)));
            }
            QCOMPARE(store.add(reports).added, 1202);
        }
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        auto *table = showReports(board);
        QVERIFY(table);
        const auto *shown = board.findChild<QLabel *>(QStringLiteral("labelShown"));
        QTRY_COMPARE(table->model()->rowCount(), 1000);
        const QStringList newestPupils = column(table, 2);
        QCOMPARE(QSet<QString>(newestPupils.cbegin(), newestPupils.cend()), QSet<QString>{QStringLiteral("Kim")});
        QCOMPARE(shown->text(), QStringLiteral("Showing the newest 1000 of 1202 reports; scroll down for more."));

        for (int click = 0; click < clicks; ++click)
            clickHeader(table, section);
        QCOMPARE(table->model()->rowCount(), 1000);
        QCOMPARE(column(table, 2).first(), firstPupil);
        QCOMPARE(column(table, section).first(), firstCell);
        QCOMPARE(shown->text(), QStringLiteral("Showing the first 1000 of 1202 reports in this order; scroll down for more."));
    }

    // The summary of a big class takes a while to read: the window hands it
    // to a thread and opens the print dialog when it is ready. Printed to a
    // PDF, the page holds every pupil's line; from the board's file, and from
    // its memory when another board holds the file.
    void theClassSummaryIsReadAsideAndPrintedWhenReady_data()
    {
        QTest::addColumn<bool>("fileHeldByAnotherBoard");
        QTest::addRow("kept in the file") << false;
        QTest::addRow("kept in memory") << true;
    }

    void theClassSummaryIsReadAsideAndPrintedWhenReady()
    {
        QFETCH(bool, fileHeldByAnotherBoard);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("pdftotext (poppler-utils) is not installed");
        ReportStore otherBoard(QStringLiteral("otherBoard"));
        if (fileHeldByAnotherBoard)
            QCOMPARE(otherBoard.open(databasePath()), ReportStore::Opened::Kept);
        const QString pdf = m_folder.filePath(QStringLiteral("summary.pdf"));
        QFile::remove(pdf);
        FakePrintService printer;
        printer.pageTo = [&pdf] { return pdfPage(pdf); };
        BoardWindow board(databasePath(), printer);
        board.setProgramIds({QStringLiteral("CLASS4B")});
        LoopbackPeer ann(QStringLiteral("127.0.0.11"));
        LoopbackPeer bo(QStringLiteral("127.0.0.12"));
        QVERIFY(sendAnnsAddingRounds(ann));
        QVERIFY(bo.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Bo"), 7, QStringLiteral("coin identification")))));
        const auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        QTRY_COMPARE(column(table, 2).size(), 5);

        QSignalSpy printed(&board, &BoardWindow::summaryPrinted);
        auto *print = board.findChild<QAction *>(QStringLiteral("actionPrintSummary"));
        print->trigger();
        // Nothing is printed before the summary has been read, and the
        // teacher cannot ask twice meanwhile.
        QCOMPARE(printer.dialogsOpened, 0);
        QVERIFY(!print->isEnabled());
        QVERIFY(printed.wait(30000));
        QCOMPARE(printer.dialogsOpened, 1);
        QVERIFY(print->isEnabled());

        const QStringList lines = pdfLines(pdf);
        QVERIFY2(lines.size() == 5, qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(lines[0], QStringLiteral("Class summary Page 1 of 1"));
        QCOMPARE(lines[1], QStringLiteral("Printed %1, class CLASS4B, every day kept")
                               .arg(QDate::currentDate().toString(Qt::ISODate)));
        QCOMPARE(lines[2], QStringLiteral("Pupil Drill Rounds Perfect Best Last Trend"));
        QCOMPARE(lines[3], QStringLiteral("Ann Add Money (more than a dollar) 4 2 10 10 of 10 50% to 100% (rising)"));
        QCOMPARE(lines[4], QStringLiteral("Bo Identify Coins (all) 1 0 7 7 of 10 one round so far"));
    }
    // The table holds what has been scrolled to, and scrolling on reaches
    // every kept report, down to the oldest.
    void everyKeptReportCanBeScrolledTo()
    {
        {
            ReportStore store(QStringLiteral("filling"));
            QCOMPARE(store.open(databasePath()), ReportStore::Opened::Kept);
            const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
            QList<ReportStore::Incoming> reports;
            for (int i = 0; i < 2500; ++i) {
                reports.append(received(i == 0 ? QStringLiteral("Oldest") : QStringLiteral("Kim"), 1 + i % 10,
                                        QStringLiteral("coin identification"), QStringLiteral("10.0.5.5"),
                                        start.addSecs(60 * i)));
            }
            QCOMPARE(store.add(reports).added, 2500);
        }
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        auto *table = showReports(board);
        QVERIFY(table);
        QTRY_VERIFY(table->model()->rowCount() > 0);
        QVERIFY(table->model()->rowCount() < 2500);
        for (int turn = 0; turn < 50 && table->model()->rowCount() < 2500; ++turn) {
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
        }
        QCOMPARE(table->model()->rowCount(), 2500);
        QCOMPARE(column(table, 2).last(), QStringLiteral("Oldest"));
        QCOMPARE(board.findChild<QLabel *>(QStringLiteral("labelShown"))->text(), QStringLiteral("2500 reports."));
    }

    // Reports that arrive while the table shows the first rows of an order
    // sort in where the order puts them: above the rows, among them (a
    // computer whose clock is behind; a time the same as a row's, the later
    // kept first when the newest are first), or beyond the rows shown, and
    // not at all under a pupil's filter they do not pass. A page of a larger
    // selection and a whole selection alike.
    void arrivingReportsSortInWhereTheyBelong_data()
    {
        QTest::addColumn<int>("clicks"); // on the Received title
        QTest::addColumn<QString>("pupil");
        QTest::addRow("newest first, the first 1000 of 1200") << 0 << QString();
        QTest::addRow("oldest first, the first 1000 of 1200") << 1 << QString();
        QTest::addRow("newest first, every one of Kim's 600") << 0 << QStringLiteral("Kim");
        QTest::addRow("oldest first, every one of Kim's 600") << 1 << QStringLiteral("Kim");
    }

    void arrivingReportsSortInWhereTheyBelong()
    {
        QFETCH(int, clicks);
        QFETCH(QString, pupil);
        // The test's own record of what is kept, in the order it was kept.
        struct Kept
        {
            QDateTime at;
            QString name;
            QString computer;
        };
        QList<Kept> kept;
        const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
        {
            ReportStore store(QStringLiteral("filling"));
            QCOMPARE(store.open(databasePath()), ReportStore::Opened::Kept);
            QList<ReportStore::Incoming> reports;
            for (int i = 0; i < 1200; ++i) {
                kept.append({start.addSecs(60 * i), i % 2 ? QStringLiteral("Lu") : QStringLiteral("Kim"),
                             QStringLiteral("10.0.5.5")});
                reports.append(received(kept.last().name, 5, QStringLiteral("coin identification"),
                                        kept.last().computer, kept.last().at));
            }
            QCOMPARE(store.add(reports).added, 1200);
        }
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        auto *table = showReports(board);
        QVERIFY(table);
        QTRY_VERIFY(table->model()->rowCount() > 0);
        for (int click = 0; click < clicks; ++click)
            clickHeader(table, 0);
        if (!pupil.isEmpty()) {
            auto *choice = board.findChild<QComboBox *>(QStringLiteral("comboPupil"));
            // The names are offered once the class has been read.
            QTRY_VERIFY(choice->findText(pupil) > 0);
            choice->setCurrentIndex(choice->findText(pupil));
        }

        // Each row as the teacher reads it: time, pupil and computer.
        const auto shownRows = [table] {
            QStringList rows;
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                rows.append(table->model()->index(row, 0).data().toString() + QLatin1Char('|')
                            + table->model()->index(row, 2).data().toString() + QLatin1Char('|')
                            + table->model()->index(row, 1).data().toString());
            }
            return rows;
        };
        // The first 1000 of what the test kept, in the order chosen; of
        // two kept at one time, the one kept later comes first when the
        // newest come first.
        const bool newestFirst = clicks == 0;
        const auto expectedRows = [&kept, &pupil, newestFirst] {
            QList<qsizetype> order;
            for (qsizetype i = 0; i < kept.size(); ++i) {
                if (pupil.isEmpty() || kept[i].name == pupil)
                    order.append(i);
            }
            std::stable_sort(order.begin(), order.end(), [&kept](qsizetype a, qsizetype b) {
                return kept[a].at < kept[b].at;
            });
            if (newestFirst)
                std::reverse(order.begin(), order.end());
            QStringList rows;
            for (qsizetype i : std::as_const(order).first(std::min<qsizetype>(order.size(), 1000))) {
                rows.append(kept[i].at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('|')
                            + kept[i].name + QLatin1Char('|') + kept[i].computer);
            }
            return rows;
        };
        QCOMPARE(shownRows(), expectedRows());

        auto *ingest = board.findChild<BoardIngest *>();
        QVERIFY(ingest);
        const auto arrive = [&](const QString &name, const QDateTime &at) {
            kept.append({at, name, QStringLiteral("10.0.9.1")});
            const ReportStore::Incoming incoming =
                received(name, 7, QStringLiteral("coin identification"), kept.last().computer, at);
            ingest->take(incoming.programId, incoming.report, incoming.computer, incoming.received);
        };
        // After every kept report; at the very time of the 701st; before
        // every one; between the 301st and the 302nd, after those were shown.
        arrive(QStringLiteral("Kim"), start.addSecs(60 * 1200));
        arrive(QStringLiteral("Lu"), start.addSecs(60 * 700));
        arrive(QStringLiteral("Kim"), start.addSecs(-60));
        QTRY_COMPARE(shownRows(), expectedRows());
        arrive(QStringLiteral("Kim"), start.addSecs(60 * 300 + 30));
        arrive(QStringLiteral("Lu"), start.addSecs(60 * 300 + 30));
        QTRY_COMPARE(shownRows(), expectedRows());
    }

    // Checking a large file takes seconds: the board is listening before it
    // starts, says that it checks, and keeps what arrived meanwhile.
    void reportsThatArriveWhileTheFileIsCheckedAreKept()
    {
        {
            ReportStore store(QStringLiteral("filling"));
            QCOMPARE(store.open(databasePath()), ReportStore::Opened::Kept);
            QCOMPARE(store.add({received(QStringLiteral("Earlier"), 3, QStringLiteral("adding coins"),
                                         QStringLiteral("10.0.0.3"), QDateTime::currentDateTime().addDays(-1))})
                         .added,
                     1);
        }
        QSettings().setValue(QStringLiteral("programIds"), QStringList{QStringLiteral("CLASS4B")});
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        // Nothing has run the event loop yet, so the writer's answer about
        // the file cannot have come in: this is the board mid-check.
        const QString status = board.statusText();
        QVERIFY2(status.startsWith(QStringLiteral("Listening for CLASS4B (226.19.88.76).")), qPrintable(status));
        QVERIFY2(status.contains(QStringLiteral("Checking the reports file")), qPrintable(status));
        LoopbackPeer ann(QStringLiteral("127.0.0.11"));
        for (int minute = 1; minute <= 20; ++minute)
            QVERIFY(ann.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann"), minute % 11,
                                                                     QStringLiteral("adding coins"), minute))));
        const auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        QTRY_COMPARE(table->model()->rowCount(), 21);
        QVERIFY2(!board.statusText().contains(QStringLiteral("Checking")), qPrintable(board.statusText()));
        QVERIFY2(board.statusText().contains(QStringLiteral("Last report at ")), qPrintable(board.statusText()));
        QVERIFY2(board.statusText().contains(QStringLiteral(" from 127.0.0.11.")), qPrintable(board.statusText()));
    }

    // The window is laid out, not placed: at any size a teacher gives it
    // and with a large font, every label, box and button shows its whole
    // text, and the status area grows to hold all it says.
    void everyTextShowsWholeAtAnySizeAndFont_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pointSize");
        QTest::addRow("1024x768, usual font") << QSize(1024, 768) << 10;
        QTest::addRow("1024x768, large font") << QSize(1024, 768) << 15;
        QTest::addRow("1920x1080, usual font") << QSize(1920, 1080) << 10;
        QTest::addRow("800x600, usual font") << QSize(800, 600) << 9;
    }

    void everyTextShowsWholeAtAnySizeAndFont()
    {
        QFETCH(QSize, size);
        QFETCH(int, pointSize);
        const QFont before = QApplication::font();
        QFont font = before;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
        const auto restore = qScopeGuard([&before] { QApplication::setFont(before); });

        // Three program IDs, one of which cannot be heard, make a status of
        // several long lines.
        RawGroupReceiver blocker(kClass5CGroup, 5563, RawGroupReceiver::BindTo::Any, false);
        QVERIFY2(blocker.isReady(), qPrintable(blocker.errorText()));
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        board.setProgramIds({QStringLiteral("CLASS4B"), QStringLiteral("CLASS5C"), QStringLiteral("CLASS6D")});
        board.resize(size);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QTRY_VERIFY(!board.statusText().contains(QStringLiteral("Checking")));
        QTest::qWait(300);

        const auto *status = board.findChild<QLabel *>(QStringLiteral("labelStatus"));
        QCOMPARE(status->text(), board.statusText());
        QVERIFY2(status->text().count(QLatin1Char('\n')) >= 1, qPrintable(status->text()));
        QVERIFY2(status->height() >= status->heightForWidth(status->width()),
                 qPrintable(QStringLiteral("status %1 high, needs %2")
                                .arg(status->height())
                                .arg(status->heightForWidth(status->width()))));
        for (const QWidget *widget : board.findChildren<QWidget *>()) {
            if (!widget->isVisible() || widget == status || widget->objectName().isEmpty())
                continue;
            if (!qobject_cast<const QLabel *>(widget) && !qobject_cast<const QCheckBox *>(widget)
                && !qobject_cast<const QDateEdit *>(widget))
                continue;
            const QSize needs = widget->minimumSizeHint();
            QVERIFY2(widget->width() >= needs.width() && widget->height() >= needs.height(),
                     qPrintable(QStringLiteral("%1 is %2x%3, needs %4x%5")
                                    .arg(widget->objectName())
                                    .arg(widget->width())
                                    .arg(widget->height())
                                    .arg(needs.width())
                                    .arg(needs.height())));
        }
        const auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        QVERIFY2(table->height() >= 4 * table->fontMetrics().height(), "the table has room for rows");
    }
    // What the system drops before the board can read it (the board busy, a
    // flood larger than its socket's buffer) is counted and said, not lost
    // unseen.
    void whatTheSystemDropsInAFloodIsShown()
    {
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        board.setProgramIds({QStringLiteral("CLASS4B")});
        QTRY_VERIFY(!board.statusText().contains(QStringLiteral("Checking")));
        QVERIFY(!board.statusText().contains(QStringLiteral("were lost")));
        // Sent without the board reading in between: far more than its
        // buffer holds.
        LoopbackPeer flood(QStringLiteral("127.0.0.66"));
        for (int i = 0; i < 50'000; ++i)
            QVERIFY(flood.send(kClass4BGroup, QByteArray("not a report")));
        QTRY_VERIFY2_WITH_TIMEOUT(board.statusText().contains(QStringLiteral("reports were lost by this computer before "
                                                                             "the board could read them")),
                                  qPrintable(board.statusText()), 10000);
        QTRY_COMPARE(board.findChild<QLabel *>(QStringLiteral("labelStatus"))->text(), board.statusText());
    }
};

QTEST_MAIN(BoardWindowTest)
#include "tst_boardwindow.moc"
