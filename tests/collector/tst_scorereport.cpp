/*
 * Checks that plainReportText joins a round's texts into one comma-separated line, with the name
 * first and the fixed texts after it. Each data row changes only the name, so the rows show that
 * the name is copied as typed, with no escaping or trimming, and that only an empty name is
 * replaced.
 */
#include "collector/scorereport.h"

#include <QtTest>

class ScoreReportTest : public QObject
{
    Q_OBJECT

private slots:
    void theReportIsTheNinePiecesInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("report");
        // The score and practice texts are joined by one space, and the date follows after a comma
        // and a space, with its own double space kept.
        const QString rest = QStringLiteral("Tillwise 2.2,You scored 8 out of 10 while practicing adding coins., "
                                            "12 Dec 2026  21:41:00");
        QTest::addRow("a name") << "Ann" << QStringLiteral("Ann,") + rest;
        // Only the empty name becomes NoName; the last row shows that a single space is kept as
        // the name.
        QTest::addRow("no name gives NoName") << "" << QStringLiteral("NoName,") + rest;
        QTest::addRow("a comma in the name is not escaped") << "Lee, Ann" << QStringLiteral("Lee, Ann,") + rest;
        QTest::addRow("spaces around the name are kept") << " Ann " << QStringLiteral(" Ann ,") + rest;
        QTest::addRow("a name beyond ASCII") << QStringLiteral("Zo\u00eb") << QStringLiteral("Zo\u00eb,") + rest;
        QTest::addRow("a name of one space is a name") << " " << QStringLiteral(" ,") + rest;
    }

    void theReportIsTheNinePiecesInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, report);
        const RoundTexts texts{name, QStringLiteral("You scored 8 out of 10"),
                               QStringLiteral("while practicing adding coins."), QStringLiteral("12 Dec 2026  21:41:00")};
        QCOMPARE(plainReportText(texts), report);
    }
};

QTEST_GUILESS_MAIN(ScoreReportTest)
#include "tst_scorereport.moc"
