// The class board as a teacher uses it: reports sent to the classroom's
// group appear in the live table, newest first, and are there again after a
// restart; what cannot be heard is said; names are plain text; the filters,
// the pupil view, the CSV export and the printed summary show what was
// received. Runs in the private network namespace of ctest's wrapper.

#include "boardwindow.h"
#include "privatenetwork.h"

#include "collector/wordscrambler.h"
#include "platform/printing.h"
#include "rawgroupreceiver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

// The group a board set to program ID CLASS4B listens on; the status line in the restart test
// names it.
const QString kClass4BGroup = QStringLiteral("226.19.88.76");
// A second group, used as another class's. A board set to CLASS4B never hears it, so a report sent
// here must not appear.
const QString kClass5CGroup = QStringLiteral("226.19.120.140");

// A report as Tillwise puts it on the wire, written out here: two big-endian
// 32-bit numbers (the datagram's length, command 510), then the scrambled text.
QByteArray reportDatagram(const QString &name, int score, const QString &practice = QStringLiteral("adding coins"),
                          int minute = 0)
{
    // The text is the name, program version, score phrase, practice and a date stamp. The minute
    // is zero-padded to two digits, so minute 3 gives "09:03:00". Distinct minutes give otherwise
    // identical rounds distinct texts.
    const QByteArray text = mEncodeWordReverse(name + QStringLiteral(",Tillwise 2.2,You scored ") + QString::number(score)
                                               + QStringLiteral(" out of 10 while practicing ") + practice
                                               + QStringLiteral("., 14 Dec 2026  09:%1:00").arg(minute, 2, 10, QLatin1Char('0')))
                                .toUtf8();
    QByteArray datagram;
    // The length field counts the 8 header bytes as well as the text. A text of 100 bytes gives
    // 108.
    for (const quint32 value : {quint32(text.size() + 8), quint32(510)}) {
        // Shifts of 24, 16, 8 and 0 put the most significant byte first. 108 becomes the bytes 00
        // 00 00 6C.
        for (int shift = 24; shift >= 0; shift -= 8)
            datagram.append(char(value >> shift));
    }
    return datagram + text;
}

class Peer
{
public:
    // Each peer can send from its own loopback address. The board records that address in its
    // computer column, so distinct peers tell pupils' computers apart.
    explicit Peer(const QString &source = QStringLiteral("127.0.0.1"))
    {
        // Port 0 lets the system pick a free port. Only the source address matters to the checks.
        m_socket.bind(QHostAddress(source), 0);
        // Multicast loopback is needed so that a board on the same host receives what this socket
        // sends to the group.
        m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    }
    bool send(const QString &group, const QByteArray &bytes)
    {
        // This is true only when the whole datagram was written. 5563 is the port the board
        // listens on, as the blocked-port status text shows.
        return m_socket.writeDatagram(bytes, QHostAddress(group), 5563) == bytes.size();
    }

private:
    QUdpSocket m_socket;
};

// Records the page instead of printing it.
class RecordedPage : public PageSurface
{
public:
    // The page appends to the printer's list by reference, so that list must outlive every page
    // handed out.
    explicit RecordedPage(QStringList &texts)
        : m_texts(texts)
    {
    }
    // Pictures and text styles are dropped; only the text lines are recorded for the checks.
    void drawPicture(QPointF, const QImage &) override {}
    void setTextStyle(const QString &, int, const QColor &) override {}
    void drawText(QPointF, const QString &text) override { m_texts.append(text); }

private:
    QStringList &m_texts;
};

class RecordingPrinter : public PrintService
{
public:
    // Each call counts one dialog. All pages write into the same list, so texts gathers every line
    // printed over the test.
    std::unique_ptr<PageSurface> openPrintDialog() override
    {
        ++dialogs;
        return std::make_unique<RecordedPage>(texts);
    }
    int dialogs = 0;
    QStringList texts;
};

// This reads the display text of one column, row by row, in the order the view's model presents
// after its filters and sorting.
QStringList column(const QTableView *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts.append(table->model()->index(row, column).data().toString());
    return texts;
}

// This is a small CSV field splitter. A quote toggles quoting, a doubled quote inside quotes
// yields one quote, and a comma outside quotes ends a field. `"a""b",7` gives a"b and 7.
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        // The bounds check comes before peeking at the next character, so a quote at the line's
        // end only toggles quoting.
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
    // The last field is appended after the loop. A trailing comma therefore yields a final empty
    // field, and an empty line yields one empty field.
    fields.append(field);
    return fields;
}

} // namespace

class BoardWindowTest : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves every test. init removes the database between tests, so each
    // test starts without reports.
    QTemporaryDir m_folder;
    QString databasePath() const { return m_folder.filePath(QStringLiteral("reports.sqlite")); }

private slots:
    void initTestCase()
    {
        // Test mode keeps QSettings and standard paths away from the user's real ones.
        // Organisation and application names give the settings their own place.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TillwiseTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_boardwindow"));
    }

    // This runs before each test. Settings are cleared so that program IDs remembered by an
    // earlier test do not carry over; the restart test shows they are remembered.
    void init()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        QSettings().clear();
        QFile::remove(databasePath());
    }

    void reportsOfTheClassAppearNewestFirstAndStayAfterARestart()
    {
        RecordingPrinter printer;
        {
            // The board lives only inside this block. Destroying it and building a new one on the
            // same file and settings stands for a restart.
            BoardWindow board(databasePath(), printer);
            board.setProgramIds({QStringLiteral("CLASS4B")});
            QVERIFY2(board.statusText().startsWith(QStringLiteral("Listening for CLASS4B (226.19.88.76).")),
                     qPrintable(board.statusText()));
            // Two source addresses let the computer column tell Ann's report from Bo's.
            Peer ann(QStringLiteral("127.0.0.11"));
            Peer bo(QStringLiteral("127.0.0.12"));
            QVERIFY(ann.send(kClass4BGroup, reportDatagram(QStringLiteral("Ann"), 9)));
            // The pause makes Bo's report arrive later than Ann's, so newest-first order is fixed.
            QTest::qWait(50);
            QVERIFY(bo.send(kClass4BGroup, reportDatagram(QStringLiteral("Bo"), 10, QStringLiteral("coin identification"))));
            // Another class's report and a stray datagram never show.
            QVERIFY(ann.send(kClass5CGroup, reportDatagram(QStringLiteral("Zed"), 1)));
            // Three bytes are too short to hold even the header, so nothing may appear.
            QVERIFY(ann.send(kClass4BGroup, QByteArray("abc")));
            const auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
            QVERIFY(table);
            // QTRY_COMPARE polls while the event loop runs until both reports have arrived. Only
            // Bo and Ann appear, with Bo first.
            QTRY_COMPARE(column(table, 2), (QStringList{"Bo", "Ann"}));
            QCOMPARE(column(table, 1), (QStringList{"127.0.0.12", "127.0.0.11"}));
            // The drill column shows a drill name derived from the practice text: "adding coins"
            // becomes Add Money, "coin identification" becomes Identify Coins.
            QCOMPARE(column(table, 3), (QStringList{"Identify Coins (all)", "Add Money (more than a dollar)"}));
            QCOMPARE(column(table, 4), (QStringList{"10 of 10", "9 of 10"}));
        }
        // The same printer and database are used. Program IDs come back from settings, and the
        // rows come back from the file.
        BoardWindow restarted(databasePath(), printer);
        QCOMPARE(restarted.programIds(), QStringList{QStringLiteral("CLASS4B")});
        const auto *table = restarted.findChild<QTableView *>(QStringLiteral("tableReports"));
        QCOMPARE(column(table, 2), (QStringList{"Bo", "Ann"}));
    }

    void aReportHeardTwiceShowsOnce()
    {
        RecordingPrinter printer;
        BoardWindow board(databasePath(), printer);
        // Two program IDs of one classroom would each hear the report.
        board.setProgramIds({QStringLiteral("CLASS4B"), QStringLiteral("226.19.88.76")});
        Peer ann(QStringLiteral("127.0.0.11"));
        QVERIFY(ann.send(kClass4BGroup, reportDatagram(QStringLiteral("Ann"), 9)));
        QVERIFY(ann.send(kClass4BGroup, reportDatagram(QStringLiteral("Ann"), 9)));
        // Same sender, different score: this is a different text and so a second round.
        QVERIFY(ann.send(kClass4BGroup, reportDatagram(QStringLiteral("Ann"), 8)));
        const auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        QTRY_COMPARE(column(table, 4).size(), 2);
        // The extra wait gives any second copy of the first report time to show up before the
        // final check.
        QTest::qWait(400);
        board.storeQueued();
        // The score of 8 is newest. The 9 heard twice appears once.
        QCOMPARE(column(table, 4), (QStringList{"8 of 10", "9 of 10"}));
    }

    void whatCannotBeHeardIsSaidPlainly()
    {
        // The blocker takes the board's port first, so the board's listener cannot open it.
        RawGroupReceiver blocker(kClass4BGroup, 5563, RawGroupReceiver::BindTo::Any, false);
        QVERIFY2(blocker.isReady(), qPrintable(blocker.errorText()));
        RecordingPrinter printer;
        BoardWindow board(databasePath(), printer);
        // Before any program ID is set, the status says so instead of claiming to listen.
        QVERIFY(board.statusText().startsWith(QStringLiteral("No program ID yet")));
        board.setProgramIds({QStringLiteral("CLASS4B")});
        QVERIFY2(board.statusText().startsWith(QStringLiteral("Not listening for CLASS4B: cannot listen on port 5563: ")),
                 qPrintable(board.statusText()));
        // The on-screen label shows exactly the status text.
        QCOMPARE(board.findChild<QLabel *>(QStringLiteral("labelStatus"))->text(), board.statusText());
    }

    // A pupil's name is whatever was typed: never markup, never hidden
    // characters.
    void namesAreShownAsPlainText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // Markup comes back character for character. The right-to-left override and the line break
        // each show as "?".
        QTest::addRow("markup") << "<b>Ann</b><img src=x>" << "<b>Ann</b><img src=x>";
        QTest::addRow("right-to-left override") << "Ann\u202Eeel" << "Ann?eel";
        QTest::addRow("line break") << "Ann\nBo" << "Ann?Bo";
    }

    void namesAreShownAsPlainText()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        RecordingPrinter printer;
        BoardWindow board(databasePath(), printer);
        board.setProgramIds({QStringLiteral("CLASS4B")});
        // A default peer sends from 127.0.0.1.
        QVERIFY(Peer().send(kClass4BGroup, reportDatagram(name, 9)));
        const auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        QTRY_COMPARE(column(table, 2), QStringList{shown});
        const auto *pupils = board.findChild<QComboBox *>(QStringLiteral("comboPupil"));
        // Item 0 of the pupil list is the all-pupils entry, which setCurrentIndex(0) below uses to
        // clear the filter. The first name is therefore item 1.
        QCOMPARE(pupils->itemText(1), shown);
    }

    void filtersThePupilViewTheCsvAndTheSummaryShowTheSelection()
    {
        RecordingPrinter printer;
        BoardWindow board(databasePath(), printer);
        board.setProgramIds({QStringLiteral("CLASS4B")});
        Peer ann(QStringLiteral("127.0.0.11"));
        Peer bo(QStringLiteral("127.0.0.12"));
        // Two rounds of 10 in a row are two rounds: their date stamps differ.
        int minute = 0;
        for (const int score : {4, 6, 10, 10}) {
            // The minute is incremented before each send, giving 09:01 to 09:04. The two perfect
            // rounds differ in stamp and are both kept.
            QVERIFY(ann.send(kClass4BGroup, reportDatagram(QStringLiteral("Ann"), score, QStringLiteral("adding coins"), ++minute)));
            QTest::qWait(20);
        }
        // The default minute 0 stamps this round 09:00:00. It is sent last, so it is the newest
        // row.
        QVERIFY(ann.send(kClass4BGroup, reportDatagram(QStringLiteral("Ann"), 5, QStringLiteral("subtracting coins"))));
        // A name beginning with "=" would read as a formula in a spreadsheet; here it must stay
        // plain text.
        QVERIFY(bo.send(kClass4BGroup, reportDatagram(QStringLiteral("=Bo"), 7)));
        const auto *table = board.findChild<QTableView *>(QStringLiteral("tableReports"));
        // Six rows: Ann's four Add Money rounds, her Subtract Money round and Bo's round.
        QTRY_COMPARE(column(table, 2).size(), 6);

        auto *pupil = board.findChild<QComboBox *>(QStringLiteral("comboPupil"));
        pupil->setCurrentIndex(pupil->findText(QStringLiteral("Ann")));
        QCOMPARE(column(table, 2), QStringList(5, QStringLiteral("Ann")));
        auto *drill = board.findChild<QComboBox *>(QStringLiteral("comboDrill"));
        // The drill filter combines with the pupil filter, leaving only Ann's Subtract Money
        // round.
        drill->setCurrentIndex(drill->findText(QStringLiteral("Subtract Money (more than a dollar)")));
        QCOMPARE(column(table, 4), QStringList{QStringLiteral("5 of 10")});
        drill->setCurrentIndex(0);
        auto *days = board.findChild<QCheckBox *>(QStringLiteral("checkDays"));
        // Every report was received during this run, so limiting to today still leaves Ann's five
        // rows.
        days->setChecked(true); // today only, by default
        QCOMPARE(column(table, 2).size(), 5);

        // The pupil view: Ann's Add Money rounds 4, 6, 10, 10.
        auto *pupilView = board.findChild<QComboBox *>(QStringLiteral("comboPupilView"));
        pupilView->setCurrentIndex(pupilView->findText(QStringLiteral("Ann")));
        const auto *perPupil = board.findChild<QTableView *>(QStringLiteral("tablePupil"));
        QCOMPARE(column(perPupil, 0), (QStringList{"Add Money (more than a dollar)", "Subtract Money (more than a dollar)"}));
        // Columns 1 to 5 are rounds, perfect rounds, best score, last result and trend.
        QCOMPARE(column(perPupil, 1), (QStringList{"4", "1"}));
        QCOMPARE(column(perPupil, 2), (QStringList{"2", "0"}));
        QCOMPARE(column(perPupil, 3), (QStringList{"10", "5"}));
        QCOMPARE(column(perPupil, 4), (QStringList{"10 of 10", "5 of 10"}));
        // The trend for Add Money is the first half (4+6)/20 = 50% against the second half
        // (10+10)/20 = 100%. A single round counts in both halves: 5/10 each, so steady.
        QCOMPARE(column(perPupil, 5), (QStringList{"50% to 100% (up)", "50% to 50% (steady)"}));

        // The CSV holds the selection (Ann, today), column by column.
        const QString csvPath = m_folder.filePath(QStringLiteral("ann.csv"));
        QVERIFY(board.exportCsv(csvPath));
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One header plus Ann's five rows.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QStringLiteral("received,computer,name,program version,score,out of,drill,date,time"));
        const QStringList newest = csvFields(lines[1]);
        // Field 0 is the reception time, which changes from run to run, so it is skipped. Date and
        // time come from the report's own stamp.
        QCOMPARE(newest.mid(1), (QStringList{"127.0.0.11", "Ann", "2.2", "5", "10", "Subtract Money (more than a dollar)",
                                             "14 Dec 2026", "09:00:00"}));
        // The last line is the oldest row: Ann's first round, score 4, stamped 09:01:00.
        QCOMPARE(csvFields(lines[5])[4], QStringLiteral("4"));
        QCOMPARE(csvFields(lines[5])[8], QStringLiteral("09:01:00"));

        // The printed summary: every pupil of the selected days, through the
        // print service; a formula name is just text on paper.
        pupil->setCurrentIndex(0);
        board.printSummary();
        QCOMPARE(printer.dialogs, 1);
        QVERIFY(printer.texts.contains(QStringLiteral("Class summary")));
        QVERIFY2(printer.texts.contains(QStringLiteral("Ann - Add Money (more than a dollar): 4 rounds, 2 perfect, best 10, "
                                                       "last 10 of 10, 50% to 100% (up)")),
                 qPrintable(printer.texts.join(QLatin1Char('\n'))));
        // Bo's single round of 7 gives 70% for both halves, hence steady.
        QVERIFY(printer.texts.contains(QStringLiteral("=Bo - Add Money (more than a dollar): 1 rounds, 0 perfect, best 7, "
                                                      "last 7 of 10, 70% to 70% (steady)")));
    }
};

// QTEST_MAIN creates the application object that widgets need.
QTEST_MAIN(BoardWindowTest)
#include "tst_boardwindow.moc"
