#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class DrillWindow;
class QAbstractButton;
class QWidget;

// Plays any of the six drill windows as a pupil would, so one test can run
// every drill the same way.

// The answer the question on screen wants, worked out from the cards shown:
// a count, an amount in cents or a comparison code.
std::int32_t rightAnswer(DrillWindow *drill);
// An answer the question on screen judges wrong.
std::int32_t wrongAnswer(DrillWindow *drill);

// Answers with a number or comparison button, or types the amount as three
// digits into the focused field and presses Enter.
void giveAnswer(DrillWindow *drill, std::int32_t answer);

// Types each character into whatever has the keyboard focus, one key press
// at a time ('\b' is Backspace, '\t' Tab).
void typeKeys(const QString &keys, bool keypad = false);

// The OK button of the window's answer panel.
QAbstractButton *okButton(DrillWindow *drill);
// The label that shows the correct answer.
QString correctAnswerShown(DrillWindow *drill);
bool answerPanelShown(DrillWindow *drill);

// The texts of the three money fields, dollars first.
QStringList moneyFields(DrillWindow *drill);
// The design name of the focused control, or empty.
QString focusName();

// The picture of the card, as the drill windows load it.
bool showsCard(DrillWindow *drill, const char *canvas, int cardNumber);
