#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class DrillWindow;
class EditField;
class QPushButton;

// The leading decimal number of a text, truncated toward zero (a sign, a
// point and an exponent may take part); 0 when the text does not begin with
// a number. "125" reads 125, "1a5" reads 1, "a05" reads 0.
std::int32_t readLeadingNumber(const QString &text);

// The entry's controls, by their names in every money drill's design: what
// a wrong answer locks until the pupil continues.
inline constexpr const char *kMoneyEntryControls[] = {"EditField1", "EditField2", "EditField3", "PushButton1"};

// The price-tag entry of the money drills: a dollar digit, two cent digits
// and Enter, found in the drill window by their names EditField1 to
// EditField3 and PushButton1. Each field holds one character of any kind;
// the focus moves on as the pupil types and back on Backspace in an empty
// field, and Enter reads the three characters as cents and has the drill
// judge them.
class MoneyEntry : public QObject
{
    Q_OBJECT
public:
    explicit MoneyEntry(DrillWindow *drill);

    // Empties the fields, last to first, leaving the focus where it is.
    void clear();
    // Puts the focus in the dollar field.
    void focusFirst();

    // Enter: every field that is empty or holds only a blank (a space, a
    // Tab) shows "0", and the three texts joined read as the amount in cents.
    std::int32_t PushButton1_Action();

    EditField *EditField1;
    EditField *EditField2;
    EditField *EditField3;
    QPushButton *PushButton1;

private:
    void EditField1_TextChange();
    void EditField2_TextChange();
    bool EditField2_KeyDown(int key);
    bool EditField3_KeyDown(int key);

    DrillWindow *m_drill;
};
