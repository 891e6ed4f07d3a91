/*
 * Checks mEncodeWordReverse and mDecodeWordReverse as a fixed substitution of single characters.
 * Each ASCII lower-case letter, capital and digit maps to a different character of its own kind,
 * and each kind is a permutation of itself. Every other character, including letters beyond ASCII,
 * passes through unchanged. Encoding keeps length and position, and decoding undoes it in both
 * directions. A pinned expected output fixes the whole table, so the receiving end can keep
 * decoding reports.
 */
#include "report/wordscrambler.h"

#include <QSet>
#include <QtTest>

namespace {

// These are the three kinds the substitution stays within; each is tested as a closed set.
const QString kLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString kCapitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kDigits = QStringLiteral("0123456789");

} // namespace

class WordScramblerTest : public QObject
{
    Q_OBJECT

private slots:
    void everyLetterAndDigitHasAnotherPartnerOfItsOwnKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("lower-case letters") << kLetters;
        QTest::addRow("upper-case letters") << kCapitals;
        QTest::addRow("digits") << kDigits;
    }

    void everyLetterAndDigitHasAnotherPartnerOfItsOwnKind()
    {
        QFETCH(QString, kind);
        // Collects every partner, so the size check at the end proves that no two characters share
        // one.
        QSet<QChar> partners;
        for (const QChar ch : kind) {
            const QString partner = mEncodeWordReverse(QString(ch));
            // One character must encode to exactly one character; the map never expands or drops
            // anything.
            QCOMPARE(partner.size(), 1);
            // A character that maps to itself would leave it readable in the sent text.
            QVERIFY2(partner[0] != ch, qPrintable(QStringLiteral("%1 maps to itself").arg(ch)));
            QVERIFY2(kind.contains(partner[0]), qPrintable(QStringLiteral("%1 leaves its kind: %2").arg(ch, partner)));
            partners.insert(partner[0]);
            // Decoding the partner gives back the original, so decoding is the inverse on each
            // kind.
            QCOMPARE(mDecodeWordReverse(partner), QString(ch));
        }
        // One-to-one: as many distinct partners as characters.
        QCOMPARE(partners.size(), kind.size());
    }

    void theTableIsTheOneTheCollectorHolds()
    {
        // The collector unscrambles with the inverse of this very table; any
        // change to it makes every report unreadable there.
        QCOMPARE(mEncodeWordReverse(QStringLiteral("Ann,Tillwise 2.2,You scored 8 out of 10 while practicing "
                                                   "adding coins., 12 Dec 2026  21:41:00")),
                 QStringLiteral("Vzz,Elmmrlun 0.0,Ddy uodinc 9 dyb dv 53 rjlmn wigoblolzs gcclzs odlzu., 50 Sno 0301  "
                                "05:85:33"));
        // All 62 substituted characters in order pin the whole table at once. The output keeps the
        // blocks of 26, 26 and 10 in the same places as the input.
        QCOMPARE(mEncodeWordReverse(kLetters + kCapitals + kDigits),
                 QStringLiteral("gpocnvsjlkemqzdwtiubyarfxhVAQSJURFKOGTCIYZXWBEPNHMDL3506871492"));
    }

    void everythingButLettersAndDigitsStaysInPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("empty") << QString();
        QTest::addRow("punctuation and spaces") << QStringLiteral(" ,.  /:;!?-'\"()");
        QTest::addRow("tab and line break") << QStringLiteral("\t\r\n");
        // QChar counts these as letters, but they are not ASCII, so they stay; only code units
        // below 128 are substituted.
        QTest::addRow("accented letters and other scripts") << QStringLiteral("\u00e9\u00c9\u00df\u0416\u4e2d");
        // A surrogate pair passes through as its two halves, unchanged.
        QTest::addRow("a character beyond the basic plane") << QStringLiteral("\U0001F600");
        // Unicode counts full-width digits as numbers, but they are not ASCII, so they stay as
        // they are.
        QTest::addRow("full-width digits") << QStringLiteral("\uff11\uff12");
    }

    void everythingButLettersAndDigitsStaysInPlace()
    {
        QFETCH(QString, text);
        QCOMPARE(mEncodeWordReverse(text), text);
        QCOMPARE(mDecodeWordReverse(text), text);
    }

    void aScrambledReportKeepsItsLengthAndTheOtherCharactersWhereTheyStand_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addRow("ordinary") << QStringLiteral("Ann,Tillwise 2.2,You scored 8 out of 10 while practicing adding "
                                                    "coins., 12/12/26  9:41 PM");
        QTest::addRow("no name") << QStringLiteral("NoName,Tillwise 2.2,You scored 0 out of 10 while practicing "
                                                   "subtracting coins., 12 Dec 2026  21:41:00");
        QTest::addRow("a name with a comma, an accent and a smile")
            << QStringLiteral("Zo\u00eb, R.,Tillwise 2.2,You scored 10 out of 10 \U0001F600., 1.2.2027  08:00");
    }

    void aScrambledReportKeepsItsLengthAndTheOtherCharactersWhereTheyStand()
    {
        QFETCH(QString, report);
        const QString scrambled = mEncodeWordReverse(report);
        QCOMPARE(scrambled.size(), report.size());
        for (qsizetype i = 0; i < report.size(); ++i) {
            const QChar ch = report[i];
            // This is the rule the table follows: an ASCII letter or digit must change and
            // anything else must stay, checked position by position.
            const bool substituted = ch.unicode() < 128 && ch.isLetterOrNumber();
            if (substituted)
                QVERIFY2(scrambled[i] != ch, qPrintable(QStringLiteral("position %1").arg(i)));
            else
                QCOMPARE(scrambled[i], ch);
        }
        // Encoding and then decoding gives back the report exactly.
        QCOMPARE(mDecodeWordReverse(scrambled), report);
        // Decoding and then encoding also round-trips, so each function is the inverse of the
        // other in both orders.
        QCOMPARE(mEncodeWordReverse(mDecodeWordReverse(report)), report);
    }

    void theOrderOfCharactersIsKept()
    {
        const QString word = QStringLiteral("abc");
        // Encoding a word equals encoding its characters one at a time. So no output depends on
        // its neighbours, and nothing is moved.
        QCOMPARE(mEncodeWordReverse(word),
                 mEncodeWordReverse(QStringLiteral("a")) + mEncodeWordReverse(QStringLiteral("b"))
                     + mEncodeWordReverse(QStringLiteral("c")));
    }
};

QTEST_GUILESS_MAIN(WordScramblerTest)
#include "tst_wordscrambler.moc"
