#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

class DrillWindow;
class TestSession;
class QAbstractButton;
class QWidget;

// Plays any drill window as a pupil would, so one test can run every drill
// the same way. The controls come from the roles the drill gives its design
// (DrillWindow::roles()); what a question asks comes from its text.

// Starts the program and begins the exercise as a pupil would, with these
// cards drawn first from deck 1 and deck 2.
DrillWindow *beginOnCards(TestSession &session, const char *code, std::initializer_list<int> deck1,
                          std::initializer_list<int> deck2 = {});

// The random value that makes the coin-kind choice start at this kind (1 to 10).
double kindChoiceStartingAt(int kind);

// The answers of Greater/Less/Equal, and the caption of the button that
// gives each.
enum Comparison : std::int32_t { LessThan = 1, EqualTo = 2, GreaterThan = 3 };
QString comparisonCaption(std::int32_t comparison);

// The answer the question on screen wants, worked out as a pupil would: from
// the question label's text and the card pictures on show, with the tests'
// own card table (cardfacts.h) and statement of the questions. A count, an
// amount in cents or a comparison. A question or picture it does not know
// fails the test.
std::int32_t rightAnswer(DrillWindow *drill);
// An answer the question on screen judges wrong.
std::int32_t wrongAnswer(DrillWindow *drill);

// The card (1 to 50) whose picture the canvas shows, or 0.
int cardOnCanvas(DrillWindow *drill, const char *canvas);

// The answer button captioned so, or nothing.
QAbstractButton *buttonCaptioned(DrillWindow *drill, const QString &caption);
// The number button that reads n; one that is missing stops the test.
QAbstractButton *numberButton(DrillWindow *drill, int n);

// Answers with the number or comparison button captioned with the answer,
// or types the amount as three digits into the focused field and presses
// Enter.
void giveAnswer(DrillWindow *drill, std::int32_t answer);

// Types the keys into the money entry and presses Enter.
void enterAmount(DrillWindow *drill, const QString &keys);

// Enters the keys, lets the answer's sound end and returns the correct
// answer then shown, or nothing when the answer was right.
QString correctionAfterEntering(DrillWindow *drill, const QString &keys);

// Types each character into whatever has the keyboard focus, one key press
// at a time ('\b' is Backspace, '\t' Tab).
void typeKeys(const QString &keys, bool keypad = false);

// The OK button of the window's answer panel.
QAbstractButton *okButton(DrillWindow *drill);
// The label that shows the correct answer.
QString correctAnswerShown(DrillWindow *drill);
// The panel is up: the correct answer and an OK that takes a press.
bool answerPanelShown(DrillWindow *drill);
// The panel is down: neither the correct answer nor OK is on screen.
bool answerPanelHidden(DrillWindow *drill);

// The texts of the three money fields, dollars first.
QStringList moneyFields(DrillWindow *drill);
// The design name of the focused control, or empty.
QString focusName();

// The picture of the card, as the drill windows load it.
bool showsCard(DrillWindow *drill, const char *canvas, int cardNumber);
// True when the two-card drill holds these cards and shows their pictures.
bool showsPair(DrillWindow *drill, int left, int right);

// Plays whole rounds of an exercise, every other answer wrong and corrected
// with OK, and returns the cards on show at each question: deck 1's and,
// in the two-card drills, deck 2's (else 0). Empty when a round did not run
// through or a picture did not match its card.
QList<QPair<int, int>> cardsShownInRounds(TestSession &session, const char *code, int rounds);

// One question of a two-card drill as the pupil met it: the cards the left
// and right canvases showed, read from their pictures, and how many cards
// had been drawn in the round by then, counted by the card-draw sound (each
// draw plays it once, whichever deck it comes from).
struct PairShown
{
    int left;
    int right;
    int drawsHeard;
};

// Plays whole rounds of a two-card exercise as cardsShownInRounds does and
// returns each round's questions as they were shown. Empty when a round did
// not run through or a canvas showed no card picture.
QList<QList<PairShown>> pairsShownByRound(TestSession &session, const char *code, int rounds);
