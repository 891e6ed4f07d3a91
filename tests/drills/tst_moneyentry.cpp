/*
 * Tests the three-field money entry through a live add-money drill. They check where the focus
 * lands after typing, what the fields hold after Enter, and the cents read into iAnswerIs. They
 * also check Backspace moving between fields and Enter being ignored while an answer sound plays.
 * amountText and readLeadingNumber are tested directly as plain functions.
 */
#include "app/controls.h"
#include "app/sessionstate.h"
#include "cards/carddeck.h"
#include "drills/amounttext.h"
#include "drills/moneyentry.h"
#include "drills/waddmoney.h"
#include "exercises/exercisecatalogue.h"
#include "drilldriver.h"
#include "testsession.h"

#include <QPushButton>
#include <QtTest>

#include <limits>

// The price-tag entry of the money drills: three one-character fields and
// Enter. Any key is taken, the focus follows the typing, and Enter reads the
// characters as cents.
namespace {

// Cards 9 and 25 (3 and 6 cents): a total of 9 cents that no case below types.
DrillWindow *beginAdding(TestSession &session)
{
    return beginOnCards(session, ExerciseCode::AddMoneyMoreDollar, {9}, {25});
}

QPushButton *enterButton(DrillWindow *drill)
{
    // PushButton1 is the Enter that reads the fields as cents.
    return drill->control<QPushButton>("PushButton1");
}

} // namespace

class MoneyEntryTest : public QObject
{
    Q_OBJECT

private slots:
    void typedKeysAreReadAsCents_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QString>("focusAfterTyping");
        QTest::addColumn<QStringList>("shownAfterEnter");
        QTest::addColumn<int>("cents");

        // Digits
        QTest::addRow("1 2 5 fills the fields in turn") << "125" << false << "EditField3" << QStringList{"1", "2", "5"} << 125;
        QTest::addRow("0 0 7 reads 7 cents") << "007" << false << "EditField3" << QStringList{"0", "0", "7"} << 7;
        // After Enter, empty fields show 0, so a lone 7 reads as 700.
        QTest::addRow("7 alone is 7 dollars") << "7" << false << "EditField2" << QStringList{"7", "0", "0"} << 700;
        QTest::addRow("nothing typed reads 0") << "" << false << "EditField1" << QStringList{"0", "0", "0"} << 0;
        QTest::addRow("999 is the largest amount") << "999" << false << "EditField3" << QStringList{"9", "9", "9"} << 999;
        // The cents field keeps its one character, and the focus stays there.
        QTest::addRow("a fourth key in the full cents field is refused")
            << "1259" << false << "EditField3" << QStringList{"1", "2", "5"} << 125;
        QTest::addRow("keypad digits type like the main keyboard's")
            << "125" << true << "EditField3" << QStringList{"1", "2", "5"} << 125;
        // Any other key is typed too, and read up to where a number stops
        QTest::addRow("a letter in the middle ends the number") << "1a5" << false << "EditField3" << QStringList{"1", "a", "5"} << 1;
        QTest::addRow("a letter first reads 0") << "a05" << false << "EditField3" << QStringList{"a", "0", "5"} << 0;
        QTest::addRow("Tab is typed into the field") << "\t12" << false << "EditField3" << QStringList{"\t", "1", "2"} << 0;
        QTest::addRow("Tab after a digit ends the number") << "1\t2" << false << "EditField3" << QStringList{"1", "\t", "2"} << 1;
        QTest::addRow("a minus sign makes the amount negative") << "-05" << false << "EditField3" << QStringList{"-", "0", "5"} << -5;
        QTest::addRow("a point in the middle cuts off the cents")
            << "1.5" << false << "EditField3" << QStringList{"1", ".", "5"} << 1;
        QTest::addRow("a point first reads less than a cent") << ".50" << false << "EditField3" << QStringList{".", "5", "0"} << 0;
        QTest::addRow("an exponent counts") << "1e2" << false << "EditField3" << QStringList{"1", "e", "2"} << 100;
        QTest::addRow("a space first reads 0") << " 12" << false << "EditField3" << QStringList{" ", "1", "2"} << 0;
    }

    void typedKeysAreReadAsCents()
    {
        QFETCH(QString, keys);
        QFETCH(bool, keypad);
        QFETCH(QString, focusAfterTyping);
        QFETCH(QStringList, shownAfterEnter);
        QFETCH(int, cents);
        TestSession session;
        DrillWindow *drill = beginAdding(session);
        QVERIFY(drill);
        // The focus starts in the dollar field whenever the drill begins.
        QCOMPARE(focusName(), QStringLiteral("EditField1"));
        typeKeys(keys, keypad);
        QCOMPARE(focusName(), focusAfterTyping);
        click(enterButton(drill));
        // iAnswerIs holds the cents read at Enter.
        QCOMPARE(drill->iAnswerIs, cents);
        QCOMPARE(moneyFields(drill), shownAfterEnter);
        // Nothing typed is reported: the entry is simply judged.
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
        // One judged entry leaves iTotalQuestions at 9, whatever was typed.
        QCOMPARE(mGlobals.iTotalQuestions, 9);
    }

    // Backspace in an empty field steps back without deleting there; in a
    // full field it only deletes.
    void backspaceWalksBackThroughTheFields()
    {
        TestSession session;
        DrillWindow *drill = beginAdding(session);
        QVERIFY(drill);
        typeKeys(QStringLiteral("12"));
        QCOMPARE(focusName(), QStringLiteral("EditField3"));
        // An empty cents field passes the focus back without deleting the 2.
        typeKeys(QStringLiteral("\b"));
        QCOMPARE(focusName(), QStringLiteral("EditField2"));
        QCOMPARE(moneyFields(drill), (QStringList{"1", "2", ""}));
        // The second field now holds a character, so Backspace deletes it and the focus stays.
        typeKeys(QStringLiteral("\b"));
        QCOMPARE(focusName(), QStringLiteral("EditField2"));
        QCOMPARE(moneyFields(drill), (QStringList{"1", "", ""}));
        typeKeys(QStringLiteral("\b"));
        QCOMPARE(focusName(), QStringLiteral("EditField1"));
        QCOMPARE(moneyFields(drill), (QStringList{"1", "", ""}));
        // The dollar field never passes the focus back.
        typeKeys(QStringLiteral("\b"));
        QCOMPARE(focusName(), QStringLiteral("EditField1"));
        QCOMPARE(moneyFields(drill), (QStringList{"", "", ""}));
        typeKeys(QStringLiteral("\b"));
        QCOMPARE(focusName(), QStringLiteral("EditField1"));
        // Typing again moves on as before.
        typeKeys(QStringLiteral("30"));
        QCOMPARE(focusName(), QStringLiteral("EditField3"));
        QCOMPARE(moneyFields(drill), (QStringList{"3", "0", ""}));
    }

    void backspaceInAFullCentsFieldOnlyDeletes()
    {
        TestSession session;
        DrillWindow *drill = beginAdding(session);
        QVERIFY(drill);
        typeKeys(QStringLiteral("125"));
        // Backspace clears the 5, and the focus stays in the cents field.
        typeKeys(QStringLiteral("\b"));
        QCOMPARE(focusName(), QStringLiteral("EditField3"));
        QCOMPARE(moneyFields(drill), (QStringList{"1", "2", ""}));
    }

    // While the last answer's sound plays, Enter neither reads nor fills the
    // fields, so nothing typed meanwhile is judged against the next cards.
    void enterDuringAnAnswerSoundReadsNothing()
    {
        TestSession session;
        // CorrectAnswer.wav plays for 200 ms, so the right answer 009 keeps the drill busy after
        // the first Enter.
        session.fakes.audio->playingMs.insert(QStringLiteral("CorrectAnswer.wav"), 200);
        DrillWindow *drill = beginAdding(session);
        QVERIFY(drill);
        typeKeys(QStringLiteral("009"));
        click(enterButton(drill));
        QVERIFY(drill->isBusy());
        QCOMPARE(moneyFields(drill), (QStringList{"0", "0", "9"}));
        drill->control<EditField>("EditField1")->clear();
        // With the dollar field cleared, this Enter neither fills it with 0 nor changes iAnswerIs.
        click(enterButton(drill));
        QCOMPARE(moneyFields(drill), (QStringList{"", "0", "9"}));
        QCOMPARE(drill->iAnswerIs, 9);
        QCOMPARE(mGlobals.iTotalQuestions, 9);
        QVERIFY(waitUntilIdle(drill));
        // The count is still 9 after idle, so the second Enter was not judged later either.
        QCOMPARE(mGlobals.iTotalQuestions, 9);
    }

    void theAmountIsWordedInDollarsAndCents_data()
    {
        QTest::addColumn<int>("cents");
        QTest::addColumn<QString>("text");
        // Below 100 the amount is read as cents alone, with "cent" used only for 1. From 100 up it
        // is split into dollars and cents: "dollar" is used for 1, and the cents are always given,
        // even 0, as in 100 and 200.
        QTest::addRow("0") << 0 << "The correct answer was 0 cents.";
        QTest::addRow("1") << 1 << "The correct answer was 1 cent.";
        QTest::addRow("2") << 2 << "The correct answer was 2 cents.";
        QTest::addRow("42") << 42 << "The correct answer was 42 cents.";
        QTest::addRow("60") << 60 << "The correct answer was 60 cents.";
        QTest::addRow("99") << 99 << "The correct answer was 99 cents.";
        QTest::addRow("100") << 100 << "The correct answer was 1 dollar 0 cents.";
        QTest::addRow("101") << 101 << "The correct answer was 1 dollar 1 cent.";
        QTest::addRow("102") << 102 << "The correct answer was 1 dollar 2 cents.";
        QTest::addRow("175") << 175 << "The correct answer was 1 dollar 75 cents.";
        QTest::addRow("197") << 197 << "The correct answer was 1 dollar 97 cents.";
        QTest::addRow("200") << 200 << "The correct answer was 2 dollars 0 cents.";
        QTest::addRow("205") << 205 << "The correct answer was 2 dollars 5 cents.";
        QTest::addRow("300") << 300 << "The correct answer was 3 dollars 0 cents.";
        QTest::addRow("400") << 400 << "The correct answer was 4 dollars 0 cents.";
    }

    void theAmountIsWordedInDollarsAndCents()
    {
        QFETCH(int, cents);
        QFETCH(QString, text);
        QCOMPARE(amountText(cents), text);
    }

    void theLeadingNumberOfATextIsRead_data()
    {
        // Both limits are stored in int, which these rows take to be 32 bits.
        constexpr int most = std::numeric_limits<std::int32_t>::max();
        constexpr int least = std::numeric_limits<std::int32_t>::min();
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        // Plain numbers
        QTest::addRow("digits") << "125" << 125;
        QTest::addRow("leading zeros") << "007" << 7;
        QTest::addRow("empty") << "" << 0;
        QTest::addRow("plus sign") << "+12" << 12;
        QTest::addRow("minus sign") << "-05" << -5;
        // Fractions are cut toward zero
        QTest::addRow("fraction") << "1.5" << 1;
        QTest::addRow("negative fraction") << "-1.9" << -1;
        QTest::addRow("point first") << ".50" << 0;
        QTest::addRow("trailing point") << "5." << 5;
        QTest::addRow("exponent") << "1e2" << 100;
        QTest::addRow("fraction with exponent") << "2.5e3" << 2500;
        QTest::addRow("exponent without digits stops before the e") << "1e" << 1;
        // The reading stops at the first character that cannot go on
        QTest::addRow("letter in the middle") << "1a5" << 1;
        QTest::addRow("second sign") << "1-2" << 1;
        // Only decimal is read, so 0x1 stops after the 0.
        QTest::addRow("hexadecimal prefix") << "0x1" << 0;
        QTest::addRow("non-ASCII letter after a digit") << QStringLiteral("5\u00e9") << 5;
        // No number at the start
        QTest::addRow("letter first") << "a05" << 0;
        QTest::addRow("sign alone") << "-" << 0;
        QTest::addRow("point alone") << "." << 0;
        // Leading white space is not skipped, so tab and space first read as 0.
        QTest::addRow("tab first") << "\t12" << 0;
        QTest::addRow("space first") << " 12" << 0;
        QTest::addRow("not a number") << "nan" << 0;
        QTest::addRow("infinity") << "inf" << 0;
        // Beyond 32 bits the reading stops at the limit
        QTest::addRow("too large") << "99999999999" << most;
        QTest::addRow("too small") << "-9e99" << least;
    }

    void theLeadingNumberOfATextIsRead()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(readLeadingNumber(text), number);
    }
};

QTEST_MAIN(MoneyEntryTest)
#include "tst_moneyentry.moc"
