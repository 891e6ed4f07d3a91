// The teacher's class views on the real board window: the class at a
// glance with the class list first, names typed two ways as one pupil,
// merges that can be undone and survive a restart, who has not played yet,
// desk names in place of addresses, exports that follow what is shown, and
// a view that is the same after a restart. The expected cells are worked
// out by hand from the fixture below.

#include "board/boardwindow.h"
#include "board/classlistdialog.h"
#include "board/programidsdialog.h"
#include "ingest/boardingest.h"
#include "fakeservices.h"
#include "privatenetwork.h"
#include "report/reportdatagram.h"

#include "loopbackpeer.h"
#include "pdftext.h"
#include "print/qtprintservice.h"
#include "services/printing.h"
#include "skipping.h"
#include "wireformat.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QTabWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// ROOM4 has a class list; ROOM5 has none, which the not-played test relies on.
const QString kRoom4 = QStringLiteral("ROOM4");
const QString kRoom5 = QStringLiteral("ROOM5");
// Taken when the test starts; report times and date filters count days back from it.
const QDate kToday = QDate::currentDate();

// Builds one stored report as if a desk had sent it: the text is a desk's report line (name,
// program, the score sentence and a time stamp ending in `minute`), parsed by readReport, and the
// arrival time is today less daysAgo at 9:minute.
ReportStore::Incoming sent(const QString &name, int score, const QString &practice, const QString &computer,
                           const QString &room, int daysAgo, int minute)
{
    const QString text = name + QStringLiteral(",Tillwise 2.2,You scored ") + QString::number(score)
                         + QStringLiteral(" out of 10 while practicing ") + practice
                         + QStringLiteral("., 14 Dec 2026  09:%1:00").arg(minute, 2, 10, QLatin1Char('0'));
    // Fields in order: the parsed report, the sending computer, its classroom and when it arrived;
    // distinct minutes keep same-day arrivals apart.
    return {readReport(text), computer, room, QDateTime(kToday.addDays(-daysAgo), QTime(9, minute))};
}

// The class, by hand:
//   ROOM4's list: Ann Lee, Bo Chan, Cy Diaz, Émile Roy.
//   Ann Lee, at 10.0.0.4, typed three ways: heads up 6 (8 days ago), 8
//     (yesterday), 9 (today): 3 rounds, last 9, best 9, 23 of 30 right.
//   Anne Lee, at 10.0.0.4: add money 4 (yesterday): on no list until merged.
//   Bo Chan, at 10.0.0.5: subtract money 3 (today).
//   Zed, at 10.0.0.6, on no list: heads up 10 (today).
//   ROOM5: Ann Lee, at 10.0.0.9: heads up 2 (2 days ago): another pupil.
QList<ReportStore::Incoming> fixture()
{
    // The same phrase for all four heads-up rounds, so they fall into one drill column.
    const QString headsUp = QStringLiteral("heads up coin identification");
    // ROOM5's Ann comes from another desk and classroom, so she stays a different pupil even
    // though her name matches exactly.
    return {sent(QStringLiteral("Ann Lee"), 6, headsUp, QStringLiteral("10.0.0.4"), kRoom4, 8, 1),
            sent(QStringLiteral("Ann Lee"), 2, headsUp, QStringLiteral("10.0.0.9"), kRoom5, 2, 2),
            sent(QStringLiteral("ann lee"), 8, headsUp, QStringLiteral("10.0.0.4"), kRoom4, 1, 3),
            sent(QStringLiteral("Anne Lee"), 4, QStringLiteral("adding coins less than a dollar"),
                 QStringLiteral("10.0.0.4"), kRoom4, 1, 4),
            sent(QStringLiteral("Bo Chan"), 3, QStringLiteral("subtracting coins"), QStringLiteral("10.0.0.5"), kRoom4,
                 0, 5),
            sent(QStringLiteral("ANN  LEE"), 9, headsUp, QStringLiteral("10.0.0.4"), kRoom4, 0, 6),
            sent(QStringLiteral("Zed"), 10, headsUp, QStringLiteral("10.0.0.6"), kRoom4, 0, 7)};
}

// Reads the display text of one column from the view's model, row by row, in that model's order.
QStringList column(const QTableView *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts.append(table->model()->index(row, column).data().toString());
    return texts;
}

QStringList headers(const QTableView *table)
{
    QStringList texts;
    for (int section = 0; section < table->model()->columnCount(); ++section)
        texts.append(table->model()->headerData(section, Qt::Horizontal).toString());
    return texts;
}

// A failed QVERIFY2 returns only from this helper; the test is marked failed but goes on with the
// combo unchanged.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// The text of each page of a PDF, a line to a line.
QStringList pagesOf(const QString &pdf)
{
    // pdfPages gives each page as lines; joined here so a test can search a whole page with
    // contains.
    QStringList pages;
    for (const QStringList &lines : pdfPages(pdf))
        pages.append(lines.join(QLatin1Char('\n')));
    return pages;
}

QStringList csvLines(const QString &path)
{
    QFile file(path);
    // A missing file gives no lines, so the size checks that follow fail plainly.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The exports end rows with CRLF; SkipEmptyParts drops the empty piece after the last one.
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

class ClassViewTest : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run, so every test uses the same database path; init empties it
    // between tests.
    QTemporaryDir m_folder;
    QString databasePath() const { return m_folder.filePath(QStringLiteral("reports.sqlite")); }

    // The fixture in the board's file, with ROOM4's list, before the board
    // opens it.
    void fillStore(bool withList = true)
    {
        // A store of its own, closed when this function returns, so the board opens a file already
        // written and finds the fixture on its first read.
        ReportStore store(QStringLiteral("filling"));
        QCOMPARE(store.open(databasePath()), ReportStore::Opened::Kept);
        // All seven are added; none is taken for a duplicate.
        QCOMPARE(store.add(fixture()).added, 7);
        if (withList)
            QVERIFY(store.setClassList(kRoom4, {"Ann Lee", "Bo Chan", "Cy Diaz", "Émile Roy"}).ok());
    }

private slots:
    void initTestCase()
    {
        // Test mode moves standard locations to test ones; the names below name the QSettings
        // store that init clears.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TillwiseTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_classview"));
    }

    void init()
    {
        // Each test first passes the private-network check the board's listening needs.
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        // Saved view choices would otherwise carry from one test into the next; the restart test
        // depends on starting blank.
        QSettings().clear();
        // Each test starts with no database file unless it fills one.
        QFile::remove(databasePath());
    }

    void theClassGridShowsEachPupilOnceWithTheListFirst()
    {
        fillStore();
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        QSignalSpy read(&board, &BoardWindow::classRead);
        // The board reads the class in the background; classRead marks that the grid and menus are
        // filled.
        QVERIFY(read.wait(10000));
        choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom4);
        const auto *grid = board.findChild<QTableView *>(QStringLiteral("tableGrid"));
        // After the pupil, classroom, rounds and last-played columns, one column per drill played
        // in ROOM4.
        QCOMPARE(headers(grid), (QStringList{"Pupil", "Classroom", "Rounds", "Last played", "Heads Up Coins",
                                             "Less Than A Dollar (Add Money)", "Any Amount (Subtract Money)"}));
        // List names first in list order, then names on no list marked as such; Cy and Émile
        // appear though they never played.
        QCOMPARE(column(grid, 0), (QStringList{"Ann Lee", "Bo Chan", "Cy Diaz", "Émile Roy",
                                               "Anne Lee (not on the class list)", "Zed (not on the class list)"}));
        // Ann's 3 are her three spellings at one desk taken as one pupil: case and a doubled space
        // do not split her.
        QCOMPARE(column(grid, 2), (QStringList{"3", "1", "0", "0", "1", "1"}));
        QCOMPARE(column(grid, 3)[2], QStringLiteral("not yet"));
        // A cell holds last and best, then rounds on a second line; empty where the pupil never
        // played that drill.
        QCOMPARE(column(grid, 4), (QStringList{"Last 9 of 10, best 9\n3 rounds", "", "", "", "",
                                               "Last 10 of 10, best 10\n1 round"}));
        QCOMPARE(column(grid, 6)[1], QStringLiteral("Last 3 of 10, best 3\n1 round"));
        // Coloured by the share right: 23 of 30 is amber, 3 of 10 red, 10
        // of 10 green.
        const auto colour = [grid](int row, int column) {
            return grid->model()->index(row, column).data(Qt::BackgroundRole).value<QBrush>().color();
        };
        // Ann's heads up: 6 + 8 + 9 = 23 of 30, about 77%.
        QCOMPARE(colour(0, 4), QColor(0xff, 0xec, 0xb3));
        QCOMPARE(colour(1, 6), QColor(0xf8, 0xc8, 0xc8));
        QCOMPARE(colour(5, 4), QColor(0xc8, 0xe6, 0xc9));
        // ROOM4 holds six of the seven reports; ROOM5's one is not counted.
        QCOMPARE(board.findChild<QLabel *>(QStringLiteral("labelGrid"))->text(),
                 QStringLiteral("6 pupils, 6 rounds in every day kept."));

        // The pupils' menus: the list first, all of Ann's spellings behind
        // one entry.
        auto *pupils = board.findChild<QComboBox *>(QStringLiteral("comboPupil"));
        // The four list names take items 1 to 4, so Anne, the first name on no list, is item 5.
        QCOMPARE(pupils->itemText(1), QStringLiteral("Ann Lee"));
        QCOMPARE(pupils->itemText(5), QStringLiteral("Anne Lee (not on the class list)"));
        choose(pupils, QStringLiteral("Ann Lee"));
        const auto *reports = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        // The reports table keeps each spelling as sent, newest first: today's, yesterday's, then
        // the one from 8 days ago.
        QCOMPARE(column(reports, 2), (QStringList{"ANN  LEE", "ann lee", "Ann Lee"}));

        // Every classroom: ROOM5's Ann Lee is another pupil.
        choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), QStringLiteral("All classrooms"));
        // Same name, other classroom: a row of its own.
        QCOMPARE(column(grid, 1).count(kRoom5), 1);
        QCOMPARE(column(grid, 0).count(QStringLiteral("Ann Lee")), 2);
    }

    void whoHasNotPlayedYetIsShownForTheDaysChosen()
    {
        fillStore();
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        QSignalSpy read(&board, &BoardWindow::classRead);
        QVERIFY(read.wait(10000));
        choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom4);
        const auto *notPlayed = board.findChild<QLabel *>(QStringLiteral("labelNotPlayed"));
        // Today Ann and Bo played.
        QCOMPARE(notPlayed->text(), QStringLiteral("Cy Diaz, Émile Roy (2)"));
        // Two days ago, ROOM4's list had no round at all.
        auto *days = board.findChild<QCheckBox *>(QStringLiteral("checkDays"));
        auto *from = board.findChild<QDateEdit *>(QStringLiteral("dateFrom"));
        auto *to = board.findChild<QDateEdit *>(QStringLiteral("dateTo"));
        from->setDate(kToday.addDays(-2));
        to->setDate(kToday.addDays(-2));
        days->setChecked(true);
        choose(board.findChild<QComboBox *>(QStringLiteral("comboNotPlayed")), QStringLiteral("in the chosen days"));
        // Only ROOM5's Ann played two days ago, and she is not ROOM4's.
        QCOMPARE(notPlayed->text(), QStringLiteral("Ann Lee, Bo Chan, Cy Diaz, Émile Roy (4)"));
        // The end of the days can never come before their start: it is
        // refused, and a start moved past it takes it along.
        from->setDate(kToday);
        // The end was two days ago; moving the start past it takes the end along to today.
        QCOMPARE(to->date(), kToday);
        to->setDate(kToday.addDays(-5));
        // An end before the start is refused and stays where it was.
        QCOMPARE(to->date(), kToday);
        from->setDate(kToday.addDays(3));
        // The dates are not limited to the past.
        QCOMPARE(to->date(), kToday.addDays(3));

        // A classroom with no list says how to get one.
        choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom5);
        // With no list there is no one to name, so the label points to the menu instead.
        QVERIFY2(notPlayed->text().contains(QStringLiteral("Settings > Class Lists")), qPrintable(notPlayed->text()));
    }

    void aMergeJoinsTheNamesKeepsOverARestartAndCanBeUndone()
    {
        fillStore();
        FakePrintService printer;
        {
            BoardWindow board(databasePath(), printer);
            QSignalSpy read(&board, &BoardWindow::classRead);
            QVERIFY(read.wait(10000));
            choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom4);
            // Picked out by name from the board's own pupil record, the way the grid hands pupils
            // over.
            ClassRecord::Pupil anne;
            for (const ClassRecord::Pupil &pupil : board.classRecord().pupils(kRoom4))
                if (pupil.name == QStringLiteral("Anne Lee"))
                    anne = pupil;
            QVERIFY(board.mergePupil(anne, QStringLiteral("Ann Lee")));
            const auto *grid = board.findChild<QTableView *>(QStringLiteral("tableGrid"));
            // Anne's row is gone; her round now counts as Ann's.
            QCOMPARE(column(grid, 0), (QStringList{"Ann Lee", "Bo Chan", "Cy Diaz", "Émile Roy",
                                                   "Zed (not on the class list)"}));
            // Ann's 3 heads-up rounds plus Anne's one add-money round.
            QCOMPARE(column(grid, 2)[0], QStringLiteral("4"));
            // Column 5 is the add-money drill, which only Anne played.
            QCOMPARE(column(grid, 5)[0], QStringLiteral("Last 4 of 10, best 4\n1 round"));
        }
        // A new window on the same file after the first was destroyed, so the merge must have been
        // saved, not only held in memory.
        BoardWindow board(databasePath(), printer);
        QSignalSpy read(&board, &BoardWindow::classRead);
        QVERIFY(read.wait(10000));
        choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom4);
        const auto *grid = board.findChild<QTableView *>(QStringLiteral("tableGrid"));
        QCOMPARE(column(grid, 2)[0], QStringLiteral("4"));
        // The reports themselves were never changed.
        const auto *reports = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        // Anne's report keeps the name she typed; the merge is kept beside the reports.
        QVERIFY(column(reports, 2).contains(QStringLiteral("Anne Lee")));
        // The first ROOM4 pupil is the merged Ann Lee, first on the list.
        QVERIFY(board.separatePupil(board.classRecord().pupils(kRoom4).first()));
        // Anne is on her own again, after the four list names.
        QCOMPARE(column(grid, 0)[4], QStringLiteral("Anne Lee (not on the class list)"));
        QCOMPARE(column(grid, 2)[0], QStringLiteral("3"));
    }

    void aDesksNameReplacesItsAddressButTheCsvKeepsBoth()
    {
        fillStore();
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        QSignalSpy read(&board, &BoardWindow::classRead);
        QVERIFY(read.wait(10000));
        // Applies to every report from that desk.
        QVERIFY(board.setDeskName(QStringLiteral("10.0.0.4"), QStringLiteral("Desk 4")));
        auto *reports = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        // All classrooms, newest first: the four rows from the named desk show its name, the other
        // three keep their addresses.
        QCOMPARE(column(reports, 1),
                 (QStringList{"10.0.0.6", "Desk 4", "10.0.0.5", "Desk 4", "Desk 4", "10.0.0.9", "Desk 4"}));
        // The classroom column still tells which room each came from.
        QCOMPARE(column(reports, 5), (QStringList{"ROOM4", "ROOM4", "ROOM4", "ROOM4", "ROOM4", "ROOM5", "ROOM4"}));

        // The export follows the table: its classroom, and its order (the
        // pupils from A as people sort names: a blank before any letter,
        // capitals aside).
        choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom4);
        reports->sortByColumn(2, Qt::AscendingOrder);
        const QString path = m_folder.filePath(QStringLiteral("room4.csv"));
        // ROOM4 only: a header and six rows.
        QVERIFY(board.exportCsv(path));
        const QStringList lines = csvLines(path);
        QCOMPARE(lines.size(), 7);
        QStringList names;
        // The third field of each row is the pupil's name as typed, quotes included.
        for (const QString &line : lines.mid(1))
            names.append(line.section(QLatin1Char(','), 2, 2));
        QCOMPARE(names, (QStringList{"\"ANN  LEE\"", "\"Ann Lee\"", "\"ann lee\"", "\"Anne Lee\"", "\"Bo Chan\"", "\"Zed\""}));
        // The first row, ANN LEE's, keeps the desk's address in its own field, every field quoted.
        QVERIFY2(lines[1].startsWith(QStringLiteral("\"")) && lines[1].contains(QStringLiteral(",\"10.0.0.4\",")),
                 qPrintable(lines[1]));
        QVERIFY2(lines[1].endsWith(QStringLiteral(",\"ROOM4\",\"Desk 4\"")), qPrintable(lines[1]));
        // Row 5 is Bo Chan's, from a desk with no name, so the last field is empty but still
        // there.
        QVERIFY2(lines[5].endsWith(QStringLiteral(",\"ROOM4\",\"\"")), qPrintable(lines[5]));
    }

    void theGridExportFollowsTheGridsOrder()
    {
        fillStore();
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        QSignalSpy read(&board, &BoardWindow::classRead);
        QVERIFY(read.wait(10000));
        choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom4);
        auto *grid = board.findChild<QTableView *>(QStringLiteral("tableGrid"));
        grid->sortByColumn(2, Qt::DescendingOrder); // most rounds first
        const QString path = m_folder.filePath(QStringLiteral("grid.csv"));
        QVERIFY(board.exportGridCsv(path));
        const QStringList lines = csvLines(path);
        // A header and one row per pupil in the grid: four list names and two others.
        QCOMPARE(lines.size(), 7);
        // Four columns per drill, headed with the drill's name, after the pupil, classroom, list,
        // rounds and last-played columns.
        QCOMPARE(lines[0], QStringLiteral("\"pupil\",\"classroom\",\"on class list\",\"rounds\",\"last played\","
                                          "\"Heads Up Coins rounds\",\"Heads Up Coins last\",\"Heads Up Coins best\","
                                          "\"Heads Up Coins % right\",\"Less Than A Dollar (Add Money) rounds\","
                                          "\"Less Than A Dollar (Add Money) last\",\"Less Than A Dollar (Add Money) best\","
                                          "\"Less Than A Dollar (Add Money) % right\",\"Any Amount (Subtract Money) rounds\","
                                          "\"Any Amount (Subtract Money) last\",\"Any Amount (Subtract Money) best\","
                                          "\"Any Amount (Subtract Money) % right\""));
        // Most rounds first puts Ann Lee, with 3, at the top.
        QVERIFY2(lines[1].startsWith(QStringLiteral("\"Ann Lee\",\"ROOM4\",\"yes\",\"3\",")), qPrintable(lines[1]));
        // Heads up: 3 rounds, last 9 of 10, best 9 of 10, and 23 of 30 right rounded to 77; then 0
        // rounds of adding money.
        QVERIFY2(lines[1].contains(QStringLiteral(",\"3\",\"9 of 10\",\"9 of 10\",\"77\",\"0\",")), qPrintable(lines[1]));
    }

    void reportsThatArriveShowInTheGridAsTheyAreKept()
    {
        {
            // Only a class list, no reports, so the board starts with two empty rows.
            ReportStore store(QStringLiteral("filling"));
            QCOMPARE(store.open(databasePath()), ReportStore::Opened::Kept);
            QVERIFY(store.setClassList(QStringLiteral("CLASS4B"), {"Ann Lee", "Bo"}).ok());
        }
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        // The board takes reports for the program ids it is given; CLASS4B matches the class
        // list's classroom.
        board.setProgramIds({QStringLiteral("CLASS4B")});
        QSignalSpy read(&board, &BoardWindow::classRead);
        QVERIFY(read.wait(10000));
        const auto *grid = board.findChild<QTableView *>(QStringLiteral("tableGrid"));
        QCOMPARE(column(grid, 0), (QStringList{"Ann Lee", "Bo"}));
        // A peer on a loopback address plays a desk sending over the network.
        LoopbackPeer desk(QStringLiteral("127.0.0.11"));
        // Sends a report line in the fixture's form to the group address.
        const auto send = [&desk](const QString &name, int score, int minute) {
            return desk.send(QStringLiteral("226.19.88.76"),
                             reportDatagram(name + QStringLiteral(",Tillwise 2.2,You scored ") + QString::number(score)
                                            + QStringLiteral(" out of 10 while practicing adding coins., 14 Dec 2026  "
                                                             "10:%1:00")
                                                  .arg(minute, 2, 10, QLatin1Char('0'))));
        };
        QVERIFY(send(QStringLiteral("ann lee"), 7, 1));
        // QTRY_COMPARE keeps checking until the report is taken in and the grid redrawn, or the
        // wait runs out.
        QTRY_COMPARE(column(grid, 2), (QStringList{"1", "0"}));
        // An accented spelling still counts as Ann Lee.
        QVERIFY(send(QStringLiteral("Ann Lée"), 9, 2));
        QVERIFY(send(QStringLiteral("Kim"), 5, 3));
        // Kim is on no list and comes in as a third row.
        QTRY_COMPARE(column(grid, 2), (QStringList{"2", "0", "1"}));
        QCOMPARE(column(grid, 0), (QStringList{"Ann Lee", "Bo", "Kim (not on the class list)"}));
        // The only drill is adding, so its column is 4; Ann's newer 9 is both last and best.
        QCOMPARE(column(grid, 4)[0], QStringLiteral("Last 9 of 10, best 9\n2 rounds"));
    }

    void theChosenViewIsTheSameAfterARestart()
    {
        fillStore();
        FakePrintService printer;
        {
            BoardWindow board(databasePath(), printer);
            QSignalSpy read(&board, &BoardWindow::classRead);
            QVERIFY(read.wait(10000));
            choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom4);
            board.findChild<QDateEdit *>(QStringLiteral("dateFrom"))->setDate(kToday.addDays(-1));
            board.findChild<QCheckBox *>(QStringLiteral("checkDays"))->setChecked(true);
            choose(board.findChild<QComboBox *>(QStringLiteral("comboPupil")), QStringLiteral("Ann Lee"));
            board.findChild<QTableView *>(QStringLiteral("tableGrid"))->sortByColumn(2, Qt::DescendingOrder);
            board.findChild<QTableView *>(QStringLiteral("tableReports"))->sortByColumn(4, Qt::AscendingOrder);
            // Closed, as a teacher would close it, before the window is destroyed; the next window
            // must then show the same choices.
            board.close();
        }
        BoardWindow board(databasePath(), printer);
        QSignalSpy read(&board, &BoardWindow::classRead);
        QVERIFY(read.wait(10000));
        QCOMPARE(board.findChild<QComboBox *>(QStringLiteral("comboClassroom"))->currentText(), kRoom4);
        QVERIFY(board.findChild<QCheckBox *>(QStringLiteral("checkDays"))->isChecked());
        QCOMPARE(board.findChild<QDateEdit *>(QStringLiteral("dateFrom"))->date(), kToday.addDays(-1));
        QCOMPARE(board.findChild<QComboBox *>(QStringLiteral("comboPupil"))->currentText(), QStringLiteral("Ann Lee"));
        const QHeaderView *gridHeader = board.findChild<QTableView *>(QStringLiteral("tableGrid"))->horizontalHeader();
        QCOMPARE(gridHeader->sortIndicatorSection(), 2);
        QCOMPARE(gridHeader->sortIndicatorOrder(), Qt::DescendingOrder);
        const auto *reports = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        // Ascending by score.
        QCOMPARE(reports->horizontalHeader()->sortIndicatorSection(), 4);
        // Ann's two rounds since yesterday, lowest score first.
        QCOMPARE(column(reports, 4), (QStringList{"8 of 10", "9 of 10"}));
    }

    void aRemovalAsksNothingHereAndIsUndoneWhole()
    {
        fillStore();
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        QSignalSpy read(&board, &BoardWindow::classRead);
        QVERIFY(read.wait(10000));
        choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom4);
        const auto *grid = board.findChild<QTableView *>(QStringLiteral("tableGrid"));
        QList<qint64> ids;
        // Gathers Ann Lee's report ids in ROOM4 through the board's own record.
        for (const ClassRecord::Pupil &pupil : board.classRecord().pupils(kRoom4)) {
            if (pupil.name == QStringLiteral("Ann Lee")) {
                // {} sets no further limit, so all three spellings come back.
                for (const ReportStore::Stored &report : board.classRecord().reportsOf(pupil, {}))
                    ids.append(report.id);
            }
        }
        QCOMPARE(ids.size(), 3);
        QSignalSpy removed(&board, &BoardWindow::reportsRemoved);
        board.removeReports(ids);
        // The removal runs in the background; the signal carries how many went.
        QVERIFY(removed.wait(10000));
        QCOMPARE(removed.first().first().toInt(), 3);
        // QSignalSpy::wait waits for a new classRead, so this is the reread after the removal, not
        // the one from startup.
        QVERIFY(read.wait(10000));
        // Ann stays as a list row with no rounds.
        QCOMPARE(column(grid, 2)[0], QStringLiteral("0"));
        // Six ROOM4 reports less her three.
        QCOMPARE(board.findChild<QLabel *>(QStringLiteral("labelShown"))->text(), QStringLiteral("3 reports."));
        QVERIFY(board.canUndoRemoval());

        QSignalSpy undone(&board, &BoardWindow::removalUndone);
        board.undoRemoval();
        QVERIFY(undone.wait(10000));
        QCOMPARE(undone.first().first().toInt(), 3);
        QVERIFY(read.wait(10000));
        QCOMPARE(column(grid, 2)[0], QStringLiteral("3"));
        QCOMPARE(column(grid, 4)[0], QStringLiteral("Last 9 of 10, best 9\n3 rounds"));
        // The one removal kept for undo has been used.
        QVERIFY(!board.canUndoRemoval());
    }

    void aNewTermKeepsTheOldOneInAFileTheBoardOpensReadOnly()
    {
        fillStore();
        FakePrintService printer;
        const QString archive = m_folder.filePath(QStringLiteral("autumn.sqlite"));
        // A new term into a file that exists is refused, as the second call shows, so a leftover
        // file is removed first.
        QFile::remove(archive);
        {
            BoardWindow board(databasePath(), printer);
            QSignalSpy read(&board, &BoardWindow::classRead);
            QVERIFY(read.wait(10000));
            QSignalSpy started(&board, &BoardWindow::termStarted);
            board.startNewTerm(archive);
            QVERIFY(started.wait(10000));
            // termStarted carries success first and a message last.
            QVERIFY2(started.first().first().toBool(), qPrintable(started.first().last().toString()));
            // All seven reports, both classrooms, go to the old term's file.
            QVERIFY2(started.first().last().toString().startsWith(QStringLiteral("7 reports kept in ")),
                     qPrintable(started.first().last().toString()));
            QVERIFY(read.wait(10000));
            choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom4);
            // The new term starts empty; the class list stays.
            const auto *grid = board.findChild<QTableView *>(QStringLiteral("tableGrid"));
            QCOMPARE(column(grid, 0), (QStringList{"Ann Lee", "Bo Chan", "Cy Diaz", "Émile Roy"}));
            QCOMPARE(column(grid, 2), (QStringList{"0", "0", "0", "0"}));
            // A second new term into the same file is refused; nothing is
            // overwritten.
            started.clear();
            board.startNewTerm(archive);
            QVERIFY(started.wait(10000));
            // The file now exists, so the second call fails and the kept term is left as it was.
            QVERIFY(!started.first().first().toBool());
        }
        BoardWindow old(BoardWindow::ArchiveFile{archive}, printer);
        // Opened from an archive, the window is read-only, as its status text says.
        QVERIFY(old.isArchive());
        QSignalSpy read(&old, &BoardWindow::classRead);
        QVERIFY(read.wait(10000));
        QVERIFY2(old.statusText().contains(QStringLiteral("read-only")), qPrintable(old.statusText()));
        choose(old.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom4);
        const auto *grid = old.findChild<QTableView *>(QStringLiteral("tableGrid"));
        // The old term's grid reads as it did before the new term began.
        QCOMPARE(column(grid, 2), (QStringList{"3", "1", "0", "0", "1", "1"}));
        QCOMPARE(old.findChild<QTableView *>(QStringLiteral("tableReports"))->model()->rowCount(), 6);
    }

    void pagesForParentsComeOneAPupilInOneJob()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("pdftotext (poppler-utils) is not installed");
        fillStore();
        const QString pdf = m_folder.filePath(QStringLiteral("parents.pdf"));
        FakePrintService printer;
        // Every print job paints into the same PDF, so after each job the file holds that job's
        // pages only.
        printer.pageTo = [&pdf] { return pdfPage(pdf); };
        BoardWindow board(databasePath(), printer);
        QSignalSpy read(&board, &BoardWindow::classRead);
        QVERIFY(read.wait(10000));
        choose(board.findChild<QComboBox *>(QStringLiteral("comboClassroom")), kRoom4);
        QSignalSpy printed(&board, &BoardWindow::parentsPagesPrinted);
        // true prints the whole classroom, false only the pupil chosen on the Pupils tab.
        board.printParentsPages(true);
        // Emitted before printParentsPages returns, so no wait is needed.
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printer.jobNames.last(), QStringLiteral("Pages for parents ROOM4"));
        const QStringList pages = pagesOf(pdf);
        // One page per pupil in ROOM4's grid: four list names, Anne and Zed.
        QCOMPARE(pages.size(), 6);
        QVERIFY2(pages[0].contains(QStringLiteral("Ann Lee")) && pages[0].contains(QStringLiteral("Page 1 of 6")),
                 qPrintable(pages[0]));
        // Three rounds print "so far" instead of a trend.
        QVERIFY2(pages[0].contains(QStringLiteral("3 rounds so far")), qPrintable(pages[0]));
        QVERIFY2(pages[0].contains(QStringLiteral("Best score 9 of 10")), qPrintable(pages[0]));
        // Pages follow the grid's order, so Zed, last there, is page 6.
        QVERIFY2(pages[5].contains(QStringLiteral("Zed")) && pages[5].contains(QStringLiteral("Page 6 of 6")),
                 qPrintable(pages[5]));

        // One pupil: the one chosen on the Pupils tab.
        choose(board.findChild<QComboBox *>(QStringLiteral("comboPupilView")), QStringLiteral("Bo Chan"));
        board.printParentsPages(false);
        QCOMPARE(printer.jobNames.last(), QStringLiteral("Page for parents Bo Chan"));
        const QStringList bo = pagesOf(pdf);
        QCOMPARE(bo.size(), 1);
        // Bo has one round, so his page says so in words.
        QVERIFY2(bo[0].contains(QStringLiteral("Bo Chan")) && bo[0].contains(QStringLiteral("one round so far")),
                 qPrintable(bo[0]));
    }

    // Alt and a letter reaches one thing only, on every tab: a second
    // control on the same letter would take the menu's place (Alt+F went
    // to "Only from" instead of the File menu).
    void everyAltLetterReachesOneThingOnEachTab()
    {
        // Runs on an empty database; only the window's controls matter here.
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        // Shown, so isVisible tells which controls the current tab really shows.
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        auto *tabs = board.findChild<QTabWidget *>(QStringLiteral("tabsBoard"));
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // The letters taken on this tab, each with the text that took it, for the failure
            // message.
            QMap<QString, QString> taken;
            const auto take = [&](const QString &text) {
                // Empty when the text has no & mnemonic; such text reaches nothing and is skipped.
                const QKeySequence letter = QKeySequence::mnemonic(text);
                if (letter.isEmpty())
                    return;
                const QString key = letter.toString();
                QVERIFY2(!taken.contains(key), qPrintable(QStringLiteral("%1 is both \"%2\" and \"%3\"")
                                                              .arg(key, taken.value(key), text)));
                taken.insert(key, text);
            };
            // Menu titles count on every tab, since the menu bar is always there.
            for (const QAction *menu : board.menuBar()->actions())
                take(menu->text());
            for (const QAbstractButton *button : board.findChildren<QAbstractButton *>()) {
                // Buttons on hidden tabs cannot be reached, so only visible ones count.
                if (button->isVisible())
                    take(button->text());
            }
            for (const QLabel *label : board.findChildren<QLabel *>()) {
                // A label's mnemonic moves focus to its buddy; one without a buddy reaches
                // nothing.
                if (label->isVisible() && label->buddy())
                    take(label->text());
            }
            // The tab titles are reached so too.
            for (int other = 0; other < tabs->count(); ++other)
                take(tabs->tabText(other));
        }
    }

    void theProgramIdsDialogWorksByKeyboard()
    {
        ProgramIdsDialog dialog({QStringLiteral("CLASS4B")});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *edit = dialog.findChild<QPlainTextEdit *>(QStringLiteral("editProgramIds"));
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        // Shift+Return adds a line for a second id without closing the dialog.
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(edit, QStringLiteral("CLASS5C"));
        QVERIFY(dialog.isVisible());
        // Tab leaves the editor instead of typing a tab into it.
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
        QVERIFY(!edit->toPlainText().contains(QLatin1Char('\t')));
        edit->setFocus();
        // Plain Return accepts the dialog.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // One id per line, in the order typed.
        QCOMPARE(dialog.ids(), (QStringList{"CLASS4B", "CLASS5C"}));
    }

    void aClassListIsReadFromTheCsvFilesSchoolsWrite_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("names");
        // Only the Name column is taken, and a quoted comma stays inside the name.
        QTest::addRow("a column headed Name among others")
            << QByteArray("Id,Name,Group\r\n1,Ann Lee,A\r\n2,\"Chan, Bo\",B\r\n") << QStringList{"Ann Lee", "Chan, Bo"};
        // Separate last and first name columns come back as first name then last.
        QTest::addRow("first and last names put together")
            << QByteArray("Last Name,First Name\nLee,Ann\nRoy,Émile\n") << QStringList{"Ann Lee", "Émile Roy"};
        // Semicolons separate the fields and the byte-order mark ends up in no name.
        QTest::addRow("a spreadsheet's semicolons and byte-order mark")
            << QByteArray("\xef\xbb\xbfPupil;Class\nAnn Lee;4B\nBo;4B\n") << QStringList{"Ann Lee", "Bo"};
        // With no heading the first column is read; blank lines are dropped and spaces trimmed.
        QTest::addRow("no header: the first column")
            << QByteArray("Ann Lee\n\n  Bo  \nCy\n") << QStringList{"Ann Lee", "Bo", "Cy"};
        QTest::addRow("quotes doubled inside a quoted name")
            << QByteArray("name\n\"Ann \"\"Annie\"\" Lee\"\n") << QStringList{"Ann \"Annie\" Lee"};
        // A header alone gives no names.
        QTest::addRow("nothing but a header") << QByteArray("Name\n") << QStringList{};
    }
    void aClassListIsReadFromTheCsvFilesSchoolsWrite()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, names);
        QCOMPARE(namesFromCsv(csv), names);
    }

    void aClassListSetInItsDialogIsKept()
    {
        FakePrintService printer;
        BoardWindow board(databasePath(), printer);
        board.setProgramIds({QStringLiteral("CLASS4B")});
        QSignalSpy read(&board, &BoardWindow::classRead);
        QVERIFY(read.wait(10000));
        const QString csv = m_folder.filePath(QStringLiteral("class.csv"));
        {
            QFile file(csv);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Name\nCy\nAnn Lee\n");
        }
        ClassListDialog dialog({QStringLiteral("CLASS4B")}, {}, QStringLiteral("CLASS4B"));
        // A blank line and the spaces around Bo are dropped from the typed list.
        dialog.findChild<QPlainTextEdit *>(QStringLiteral("editClassList"))->setPlainText(QStringLiteral("Ann Lee\n\n Bo \n"));
        // The imported file adds Cy, while Ann Lee, already typed, stays once.
        QVERIFY(dialog.importCsv(csv));
        const QStringList list = dialog.lists().value(QStringLiteral("CLASS4B"));
        QCOMPARE(list, (QStringList{"Ann Lee", "Bo", "Cy"}));
        // Saving through the board also redraws the grid.
        QVERIFY(board.setClassList(QStringLiteral("CLASS4B"), list));
        const auto *grid = board.findChild<QTableView *>(QStringLiteral("tableGrid"));
        QCOMPARE(column(grid, 0), (QStringList{"Ann Lee", "Bo", "Cy"}));
        ReportStore store(QStringLiteral("checking"));
        // A separate reader on the board's file shows the list was written, not only held by the
        // window.
        QVERIFY(store.openReader(board.findChild<BoardIngest *>()->source()));
        QCOMPARE(store.classSetup().lists.value(QStringLiteral("CLASS4B")), list);
    }
};

QTEST_MAIN(ClassViewTest)
#include "tst_classview.moc"
