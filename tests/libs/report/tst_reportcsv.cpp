// Reports as a spreadsheet reads them: one column per piece, every cell
// quoted, and no cell that a spreadsheet would run as a formula.

#include "report/reportcsv.h"
#include "report/reportdatagram.h"
#include "wireformat.h"

#include <QtTest>

class ReportCsvTest : public QObject
{
    Q_OBJECT

private slots:
    // Each cell is wrapped in double quotes, with inner quotes doubled. A cell whose first
    // character is =, +, -, @, tab or carriage return gets a single quote after the opening quote,
    // so =1+1 becomes "'=1+1". The same signs later in the text are left alone, and text that
    // already starts with a single quote is not given a second one.
    void aCellIsQuotedAndNeverAFormula_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::addRow("plain text") << "Ann" << "\"Ann\"";
        QTest::addRow("empty") << "" << "\"\"";
        QTest::addRow("a comma") << "Lee, Jo" << "\"Lee, Jo\"";
        QTest::addRow("quotes are doubled") << "Lee \"Ace\"" << "\"Lee \"\"Ace\"\"\"";
        QTest::addRow("a leading equals sign") << "=1+1" << "\"'=1+1\"";
        QTest::addRow("a leading plus sign") << "+1" << "\"'+1\"";
        QTest::addRow("a leading minus sign") << "-1" << "\"'-1\"";
        QTest::addRow("a leading at sign") << "@SUM(A1)" << "\"'@SUM(A1)\"";
        QTest::addRow("a leading tab") << "\t=1" << "\"'\t=1\"";
        QTest::addRow("a leading carriage return") << "\r=1" << "\"'\r=1\"";
        QTest::addRow("a formula with quotes")
            << "=HYPERLINK(\"http://x\")" << "\"'=HYPERLINK(\"\"http://x\"\")\"";
        QTest::addRow("signs inside are text") << "A=1+2-3@x" << "\"A=1+2-3@x\"";
        QTest::addRow("a leading single quote stays one") << "'=1" << "\"'=1\"";
    }

    void aCellIsQuotedAndNeverAFormula()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QCOMPARE(ReportCsv::cell(text), cell);
    }

    // Unlike the cells, the header is not quoted, and its names follow the column order the row
    // test expects.
    void theHeaderNamesTheNineColumns()
    {
        QCOMPARE(ReportCsv::header(),
                 QStringLiteral("received,computer,name,program version,score,out of,drill,date,time"));
    }

    void aRowHasTheReportsPiecesInTheirColumns_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("row");
        // These are the first two cells of every row: the receive time written as year-month-day
        // then hours:minutes:seconds, and the sender's address.
        const QString received = QStringLiteral("\"2026-12-12 21:41:05\",\"10.0.0.7\",");
        QTest::addRow("a report")
            << "Ann,Tillwise 2.2,You scored 9 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00"
            << received + "\"Ann\",\"2.2\",\"9\",\"10\",\"Add Money (more than a dollar)\",\"12 Dec 2026\",\"21:41:00\"";
        // The name's leading equals sign gets the single quote, the phrase with its commas maps to
        // a drill name, and the date stamp splits at its two spaces into 12/12/26 and 9:41 PM.
        QTest::addRow("a formula for a name and a comma in the phrase")
            << "=cmd|' /C calc'!A0,Tillwise 2.2,You scored 7 out of 10 while practicing greater, less than, or equal "
               "to., 12/12/26  9:41 PM"
            << received + "\"'=cmd|' /C calc'!A0\",\"2.2\",\"7\",\"10\",\"Greater/Less/Equal\",\"12/12/26\",\"9:41 PM\"";
        // Both the line break and U+202E become a question mark, so a row stays on one line and
        // carries no hidden direction marks.
        QTest::addRow("line breaks and hidden characters are shown as marks")
            << "A\nB\u202E,Tillwise 2.2,You scored 9 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00"
            << received + "\"A?B?\",\"2.2\",\"9\",\"10\",\"Add Money (more than a dollar)\",\"12 Dec 2026\",\"21:41:00\"";
        // An unknown drill falls back to its phrase; because that phrase starts with a minus sign,
        // it then gets the single quote like any other cell.
        QTest::addRow("a drill this build does not know is named by its phrase")
            << "Ann,Tillwise 2.2,You scored 9 out of 10 while practicing -counting bills., 12 Dec 2026  21:41:00"
            << received + "\"Ann\",\"2.2\",\"9\",\"10\",\"'-counting bills\",\"12 Dec 2026\",\"21:41:00\"";
    }

    void aRowHasTheReportsPiecesInTheirColumns()
    {
        QFETCH(QString, plain);
        QFETCH(QString, row);
        const DatagramVerdict verdict = ReportDatagram::read(reportDatagram(plain));
        QVERIFY(verdict.report);
        const QDateTime received(QDate(2026, 12, 12), QTime(21, 41, 5));
        QCOMPARE(ReportCsv::row(received, QStringLiteral("10.0.0.7"), *verdict.report), row);
    }
};

QTEST_GUILESS_MAIN(ReportCsvTest)
#include "tst_reportcsv.moc"
