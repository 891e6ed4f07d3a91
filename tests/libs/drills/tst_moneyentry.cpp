/*
 * Tests of the money entry the drills share. Helpers open an add-money drill on fixed cards, type
 * keys into its three fields and press Enter or Return; the slots check where the focus lands,
 * what the fields show after Enter and the amount kept in iAnswerIs. Backspace slots check how
 * deleting and stepping back between fields interact, and one slot checks that Enter does nothing
 * while an answer sound plays. Two further slots test amountText, which words a cent amount for
 * the correction, and readLeadingNumber, whose results match the entry rows for the same
 * characters, such as 1a5 reading 1. Each slot builds its own TestSession, whose fakes hold answer
 * sounds and record message boxes.
 */
#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "drilldriver.h"
#include "drills/amounttext.h"
#include "drills/moneyentry.h"
#include "drills/waddmoney.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/controls.h"

#include <QApplication>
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
    // Each slot that opens this drill starts with the focus in EditField1, as
    // typedKeysAreReadAsCents checks before typing.
    return beginOnCards(session, ExerciseCode::AddMoneyMoreDollar, {9}, {25});
}

QPushButton *enterButton(DrillWindow *drill)
{
    // Clicking this button is the Enter that reads the fields; aBlankFieldShowsTheZeroItIsJudgedAs
    // presses Return on the focused field instead.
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
        // One key fills only EditField1, the dollars place; Enter writes 0 into the two blanks, so
        // 7 reads 700 cents, and the focus waits in EditField2.
        QTest::addRow("7 alone is 7 dollars") << "7" << false << "EditField2" << QStringList{"7", "0", "0"} << 700;
        // With nothing typed the focus stays on EditField1 and Enter shows 0 0 0.
        QTest::addRow("nothing typed reads 0") << "" << false << "EditField1" << QStringList{"0", "0", "0"} << 0;
        QTest::addRow("999 is the largest amount") << "999" << false << "EditField3" << QStringList{"9", "9", "9"} << 999;
        // The cents field holds one character and the focus stays there, so the 9 after 125 is
        // dropped.
        QTest::addRow("a fourth key in the full cents field is refused")
            << "1259" << false << "EditField3" << QStringList{"1", "2", "5"} << 125;
        // With the keypad flag the same digits must give the same focus, fields and amount.
        QTest::addRow("keypad digits type like the main keyboard's")
            << "125" << true << "EditField3" << QStringList{"1", "2", "5"} << 125;
        // Any other key is typed too, and read up to where a number stops
        QTest::addRow("a letter in the middle ends the number") << "1a5" << false << "EditField3" << QStringList{"1", "a", "5"} << 1;
        QTest::addRow("a letter first reads 0") << "a05" << false << "EditField3" << QStringList{"a", "0", "5"} << 0;
        // A Tab or a space is typed too, but cannot be seen: Enter shows 0 there and reads it so
        QTest::addRow("Tab is typed into the field and shows 0 on Enter") << "\t12" << false << "EditField3" << QStringList{"0", "1", "2"} << 12;
        QTest::addRow("Tab after a digit shows 0 on Enter") << "1\t2" << false << "EditField3" << QStringList{"1", "0", "2"} << 102;
        // A minus sign is kept as typed; the text -05 reads as minus 5.
        QTest::addRow("a minus sign makes the amount negative") << "-05" << false << "EditField3" << QStringList{"-", "0", "5"} << -5;
        QTest::addRow("a point in the middle cuts off the cents")
            << "1.5" << false << "EditField3" << QStringList{"1", ".", "5"} << 1;
        // .50 is half a cent, and cutting toward zero leaves 0.
        QTest::addRow("a point first reads less than a cent") << ".50" << false << "EditField3" << QStringList{".", "5", "0"} << 0;
        // 1e2 is read with its exponent, 1 times 10 squared, so 100 cents.
        QTest::addRow("an exponent counts") << "1e2" << false << "EditField3" << QStringList{"1", "e", "2"} << 100;
        QTest::addRow("a space first shows 0 on Enter") << " 12" << false << "EditField3" << QStringList{"0", "1", "2"} << 12;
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
        // The drill opens with the focus on the dollars field.
        QCOMPARE(focusName(), QStringLiteral("EditField1"));
        typeKeys(keys, keypad);
        QCOMPARE(focusName(), focusAfterTyping);
        // Enter is clicked rather than typed, so the focus check above sees where the typing alone
        // left it.
        click(enterButton(drill));
        QCOMPARE(drill->iAnswerIs, cents);
        // Fields are compared after Enter, which writes 0 where a field was left blank or holds a
        // Tab or a space.
        QCOMPARE(moneyFields(drill), shownAfterEnter);
        // Nothing typed is reported: the entry is simply judged.
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
        // The question count reads 9 after one judged entry, as in the other slots.
        QCOMPARE(mGlobals.iTotalQuestions, 9);
    }

    // Tab, 6, 7 and Return on a 67-cent question used to show "$ . 6 7" and
    // be told the answer was 67 cents. What Enter shows is what is judged.
    void aBlankFieldShowsTheZeroItIsJudgedAs_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("shownAfterReturn");
        QTest::addColumn<bool>("right");
        QTest::addRow("Tab 6 7 shows 0 6 7 and is right") << "\t67" << QStringList{"0", "6", "7"} << true;
        QTest::addRow("space 6 7 shows 0 6 7 and is right") << " 67" << QStringList{"0", "6", "7"} << true;
        QTest::addRow("0 6 7 is right") << "067" << QStringList{"0", "6", "7"} << true;
        // A Tab in the middle becomes a 0 there, so 607 against 67 is wrong.
        QTest::addRow("6 Tab 7 shows 6 0 7 and is wrong") << "6\t7" << QStringList{"6", "0", "7"} << false;
        QTest::addRow("0 6 space shows 0 6 0 and is wrong") << "06 " << QStringList{"0", "6", "0"} << false;
        // An empty cents field also becomes 0, so 06 reads 60 against 67.
        QTest::addRow("0 6 and an empty cents field shows 0 6 0 and is wrong") << "06" << QStringList{"0", "6", "0"} << false;
    }

    void aBlankFieldShowsTheZeroItIsJudgedAs()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, shownAfterReturn);
        QFETCH(bool, right);
        TestSession session;
        // The entry stays on show while the right answer's sound plays.
        session.fakes.audio->playingMs.insert(QStringLiteral("CorrectAnswer.wav"), 300);
        // 3 cents and 64 cents.
        DrillWindow *drill = beginOnCards(session, ExerciseCode::AddMoneyMoreDollar, {9}, {37});
        QVERIFY(drill);
        // Cards 9 and 37 total 67 cents, so 067, or a first field that shows 0, is right.
        QCOMPARE(rightAnswer(drill), 67);
        typeKeys(keys);
        // Every key is taken as typed and the focus moves on as with a digit.
        QCOMPARE(focusName(), QStringLiteral("EditField3"));
        // Return on the focused field reads the entry as the Enter button does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(moneyFields(drill), shownAfterReturn);
        // Waiting for idle lets the 300 ms answer sound finish before the score and correction are
        // read.
        QVERIFY(waitUntilIdle(drill));
        QCOMPARE(drill->control<StaticText>("StaticText2")->text(), right ? QStringLiteral("Score: 1") : QStringLiteral("Score: 0"));
        QCOMPARE(correctAnswerShown(drill), right ? QString() : QStringLiteral("The correct answer was 67 cents."));
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
    }

    // Backspace in an empty field steps back without deleting there; in a
    // full field it only deletes.
    void backspaceWalksBackThroughTheFields()
    {
        TestSession session;
        DrillWindow *drill = beginAdding(session);
        QVERIFY(drill);
        // After 12 the focus waits in the empty cents field.
        typeKeys(QStringLiteral("12"));
        QCOMPARE(focusName(), QStringLiteral("EditField3"));
        // Backspace in the empty cents field only moves the focus back; the 2 stays.
        typeKeys(QStringLiteral("\b"));
        QCOMPARE(focusName(), QStringLiteral("EditField2"));
        QCOMPARE(moneyFields(drill), (QStringList{"1", "2", ""}));
        // The focus is now in the full second field, so Backspace deletes the 2 and the focus
        // stays.
        typeKeys(QStringLiteral("\b"));
        QCOMPARE(focusName(), QStringLiteral("EditField2"));
        QCOMPARE(moneyFields(drill), (QStringList{"1", "", ""}));
        // The second field is empty again, so this Backspace only steps back to EditField1.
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
        // The cents field is full, so Backspace deletes its 5 without stepping back to EditField2.
        typeKeys(QStringLiteral("\b"));
        QCOMPARE(focusName(), QStringLiteral("EditField3"));
        QCOMPARE(moneyFields(drill), (QStringList{"1", "2", ""}));
    }

    // While the last answer's sound plays, Enter neither reads nor fills the
    // fields, so nothing typed meanwhile is judged against the next cards.
    void enterDuringAnAnswerSoundReadsNothing()
    {
        TestSession session;
        // The fake plays the right answer's sound for 200 ms, keeping the drill busy after the
        // first Enter.
        session.fakes.audio->playingMs.insert(QStringLiteral("CorrectAnswer.wav"), 200);
        DrillWindow *drill = beginAdding(session);
        QVERIFY(drill);
        // 009 is the 9-cent total of cards 9 and 25, so the first Enter is right.
        typeKeys(QStringLiteral("009"));
        click(enterButton(drill));
        QVERIFY(drill->isBusy());
        QCOMPARE(moneyFields(drill), (QStringList{"0", "0", "9"}));
        // A field cleared while busy shows whether a second Enter fills it with 0 or reads it.
        drill->control<EditField>("EditField1")->clear();
        click(enterButton(drill));
        QCOMPARE(moneyFields(drill), (QStringList{"", "0", "9"}));
        // A read of blank, 0, 9 would also give 9, so the blank left in EditField1 above is what
        // shows the second Enter was skipped.
        QCOMPARE(drill->iAnswerIs, 9);
        QCOMPARE(mGlobals.iTotalQuestions, 9);
        QVERIFY(waitUntilIdle(drill));
        // After the sound ends the count is still 9, so the second Enter added no question.
        QCOMPARE(mGlobals.iTotalQuestions, 9);
    }

    void theAmountIsWordedInDollarsAndCents_data()
    {
        QTest::addColumn<int>("cents");
        QTest::addColumn<QString>("text");
        // Below 100 only cents are named; from 100 the dollars come first and the cents always
        // follow, even 0, so 200 reads 2 dollars 0 cents. Exactly 1 of either takes the singular.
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
        // The expected limits come from std::int32_t, where the reading stops on overflow.
        constexpr int most = std::numeric_limits<std::int32_t>::max();
        constexpr int least = std::numeric_limits<std::int32_t>::min();
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        // Plain numbers
        QTest::addRow("digits") << "125" << 125;
        QTest::addRow("leading zeros") << "007" << 7;
        QTest::addRow("empty") << "" << 0;
        // A leading plus sign is accepted as well as a minus.
        QTest::addRow("plus sign") << "+12" << 12;
        QTest::addRow("minus sign") << "-05" << -5;
        // Fractions are cut toward zero
        QTest::addRow("fraction") << "1.5" << 1;
        QTest::addRow("negative fraction") << "-1.9" << -1;
        QTest::addRow("point first") << ".50" << 0;
        QTest::addRow("trailing point") << "5." << 5;
        QTest::addRow("exponent") << "1e2" << 100;
        // The exponent applies before the cut, so 2.5e3 keeps its half and reads 2500.
        QTest::addRow("fraction with exponent") << "2.5e3" << 2500;
        QTest::addRow("exponent without digits stops before the e") << "1e" << 1;
        // The reading stops at the first character that cannot go on
        QTest::addRow("letter in the middle") << "1a5" << 1;
        QTest::addRow("second sign") << "1-2" << 1;
        // 0x1 reads the 0 and stops at the x, so a hexadecimal prefix is not understood.
        QTest::addRow("hexadecimal prefix") << "0x1" << 0;
        QTest::addRow("non-ASCII letter after a digit") << QStringLiteral("5\u00e9") << 5;
        // No number at the start
        QTest::addRow("letter first") << "a05" << 0;
        QTest::addRow("sign alone") << "-" << 0;
        QTest::addRow("point alone") << "." << 0;
        // Leading whitespace is not skipped, so a Tab or a space first reads 0; in the entry rows
        // it is shown as 0 before the reading, giving 12 rather than 0.
        QTest::addRow("tab first") << "\t12" << 0;
        QTest::addRow("space first") << " 12" << 0;
        // The words nan and inf are not read as numbers.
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
