// Text from the network as a teacher sees it: nothing in it may act on the
// terminal or the screen instead of showing, and it has a length limit.

#include "report/visibletext.h"

#include <QtTest>

class VisibleTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs raw text with what VisibleText::of must show at a limit of 100. That limit is
    // far above the length of any row, so only the marking of hidden characters is tested here.
    void hiddenCharactersBecomeOneMarkEach_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Control characters: C0, DEL and C1.
        QTest::addRow("escape sequence") << QStringLiteral("a\x1b[31mb") << QStringLiteral("a?[31mb");
        // Tab and line breaks are marked too, so text from the network cannot start a new line or
        // move the cursor.
        QTest::addRow("tab, line feed, carriage return, bell")
            << QStringLiteral("a\tb\nc\rd\x07") << QStringLiteral("a?b?c?d?");
        // The explicit length of 4 makes the NUL part of the string rather than its end.
        QTest::addRow("nul and delete") << QStringView(u"a\u0000b\u007f", 4).toString() << QStringLiteral("a?b?");
        // These two characters lie beyond the C0 range. Each still becomes one mark.
        QTest::addRow("next line (C1)") << QStringLiteral("a\u0085b\u009bc") << QStringLiteral("a?b?c");
        // Format characters that reorder or hide text.
        QTest::addRow("right-to-left override and pop") << QStringLiteral("a\u202Ecba\u202C") << QStringLiteral("a?cba?");
        QTest::addRow("left-to-right and right-to-left marks") << QStringLiteral("\u200Ea\u200F") << QStringLiteral("?a?");
        QTest::addRow("isolates") << QStringLiteral("\u2066a\u2067b\u2068c\u2069") << QStringLiteral("?a?b?c?");
        QTest::addRow("zero width space, non-joiner, joiner, word joiner")
            << QStringLiteral("a\u200Bb\u200Cc\u200Dd\u2060e") << QStringLiteral("a?b?c?d?e");
        QTest::addRow("soft hyphen") << QStringLiteral("a\u00ADb") << QStringLiteral("a?b");
        QTest::addRow("byte order mark") << QStringLiteral("\uFEFFa") << QStringLiteral("?a");
        QTest::addRow("interlinear annotation") << QStringLiteral("a\uFFF9b\uFFFBc") << QStringLiteral("a?b?c");
        // Each tag character takes two UTF-16 units yet becomes a single '?', so marking works per
        // code point and not per code unit.
        QTest::addRow("tag characters beyond the first plane are one mark each")
            << QString::fromUcs4(U"a\U000E0001\U000E0041b") << QStringLiteral("a??b");
        QTest::addRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("a?b?c");
        // A high surrogate followed by 'b' pairs with nothing, and it is shown as one mark.
        QTest::addRow("a lone half of a surrogate pair") << QStringView(u"a\xD800" u"b").toString() << QStringLiteral("a?b");
        // What shows stays as it is.
        QTest::addRow("letters of many scripts") << QStringLiteral("Zoë Łukasz 李 Ωμέγα") << QStringLiteral("Zoë Łukasz 李 Ωμέγα");
        // A properly paired surrogate is kept whole and is not mistaken for two lone halves.
        QTest::addRow("a character beyond the first plane") << QString::fromUcs4(U"a\U0001F600b")
                                                            << QString::fromUcs4(U"a\U0001F600b");
        QTest::addRow("punctuation and spaces") << QStringLiteral("O'Neil, J. \"Jo\"") << QStringLiteral("O'Neil, J. \"Jo\"");
        // A null QString gives a result that compares equal to it.
        QTest::addRow("empty") << QString() << QString();
    }

    void hiddenCharactersBecomeOneMarkEach()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(VisibleText::of(text, 100), shown);
    }

    // The kept text and the ellipsis U+2026 together are never longer than the limit. So "abcde"
    // at limit 4 keeps "abc" and adds the mark.
    void longTextIsCutWithAMarkThatSaysSo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        QTest::addRow("shorter than the limit") << QStringLiteral("abc") << 4 << QStringLiteral("abc");
        // A text that exactly fills the limit is not cut and gets no mark.
        QTest::addRow("exactly the limit") << QStringLiteral("abcd") << 4 << QStringLiteral("abcd");
        QTest::addRow("one more than the limit") << QStringLiteral("abcde") << 4 << QStringLiteral("abc\u2026");
        // A text of 10000 'x' at limit 5 gives four 'x' and the mark, so the input length makes no
        // difference.
        QTest::addRow("far longer") << QString(10000, QLatin1Char('x')) << 5 << QStringLiteral("xxxx\u2026");
        // Three emoji are six UTF-16 units but only three characters, so a limit of 3 keeps all of
        // them uncut.
        QTest::addRow("counted in characters, not halves of pairs")
            << QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600") << 3 << QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600");
        // At limit 2 one emoji stays, followed by the mark. The cut falls between pairs and never
        // inside one.
        QTest::addRow("a cut never splits a pair")
            << QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600") << 2 << QString::fromUcs4(U"\U0001F600\u2026");
        // Each override counts as one character, whether as itself or as its mark. Limit 2 keeps
        // one mark and the ellipsis.
        QTest::addRow("marks count as characters") << QStringLiteral("\u202E\u202E\u202E") << 2 << QStringLiteral("?\u2026");
        // A limit of zero leaves no room even for the ellipsis, so the result is empty.
        QTest::addRow("a limit of nothing") << QStringLiteral("abc") << 0 << QString();
    }

    void longTextIsCutWithAMarkThatSaysSo()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        QCOMPARE(VisibleText::of(text, limit), shown);
    }
};

QTEST_GUILESS_MAIN(VisibleTextTest)
#include "tst_visibletext.moc"
