/*
 * Builds the Identify Coins drill: one card, a question naming a kind of coin and its face, and
 * nine number buttons that answer with 1 to 9. Before the opening and before each next question,
 * card 14's entry in bBeenAsked1 is set. The exercise code may narrow questions to heads-up or
 * tails-up kinds. The answer is right when the number clicked equals that kind's count on the
 * card, and the correct-answer sentence gives that count as a bare number.
 */
#include "drills/widentifycoins.h"

#include "catalogue/exercisecatalogue.h"
#include "drills/amounttext.h"

#include <QPushButton>

namespace {

// The nine buttons form a three-by-three grid, 64 pixels apart. PushButton1, at top 480, lies
// below the 400-pixel window.
constexpr ControlSpec kControls[] = {
    {.name = "Rectangle1", .kind = ControlKind::Rectangle, .left = 5, .top = 3, .width = 462, .height = 365},
    {.name = "canvasCountCoins", .kind = ControlKind::Canvas, .left = 11, .top = 9, .width = 450, .height = 350},
    {.name = "BevelButton1", .kind = ControlKind::BevelButton, .left = 516, .top = 41, .width = 64, .height = 64, .text = "1", .appearanceOffset = 6},
    {.name = "BevelButton2", .kind = ControlKind::BevelButton, .left = 580, .top = 41, .width = 64, .height = 64, .text = "2", .appearanceOffset = 6},
    {.name = "BevelButton3", .kind = ControlKind::BevelButton, .left = 644, .top = 41, .width = 64, .height = 64, .text = "3", .appearanceOffset = 6},
    {.name = "BevelButton4", .kind = ControlKind::BevelButton, .left = 516, .top = 105, .width = 64, .height = 64, .text = "4", .appearanceOffset = 6},
    {.name = "BevelButton5", .kind = ControlKind::BevelButton, .left = 580, .top = 105, .width = 64, .height = 64, .text = "5", .appearanceOffset = 6},
    {.name = "BevelButton6", .kind = ControlKind::BevelButton, .left = 644, .top = 105, .width = 64, .height = 64, .text = "6", .appearanceOffset = 6},
    {.name = "BevelButton7", .kind = ControlKind::BevelButton, .left = 516, .top = 169, .width = 64, .height = 64, .text = "7", .appearanceOffset = 6},
    {.name = "BevelButton8", .kind = ControlKind::BevelButton, .left = 580, .top = 169, .width = 64, .height = 64, .text = "8", .appearanceOffset = 6},
    {.name = "BevelButton9", .kind = ControlKind::BevelButton, .left = 644, .top = 169, .width = 64, .height = 64, .text = "9", .appearanceOffset = 6},
    {.name = "StaticText1", .kind = ControlKind::StaticText, .left = 470, .top = 14, .width = 282, .height = 20, .text = "-",
     .align = TextAlign::Centre, .fontSize = 18, .appearanceOffset = 6},
    {.name = "StaticText2", .kind = ControlKind::StaticText, .left = 10, .top = 373, .width = 187, .height = 20, .text = "Score: ",
     .fontSize = 18, .appearanceOffset = 6},
    {.name = "StaticText3", .kind = ControlKind::StaticText, .left = 209, .top = 373, .width = 250, .height = 20,
     .text = "Questions Remaining: ", .fontSize = 18, .appearanceOffset = 6},
    {.name = "StaticText4", .kind = ControlKind::StaticText, .left = 476, .top = 239, .width = 275, .height = 38,
     .text = kCorrectAnswerWas, .visible = false, .align = TextAlign::Centre, .colour = Colours::kAnswerRed, .fontSize = 18,
     .multiLine = true, .appearanceOffset = 6},
    {.name = "BevelButton10", .kind = ControlKind::BevelButton, .left = 516, .top = 282, .width = 192, .height = 32, .text = "OK",
     .visible = false, .enabled = false, .fontSize = 18, .appearanceOffset = 6},
    {.name = "BevelButton11", .kind = ControlKind::IconButton, .left = 472, .top = 57, .width = 32, .height = 32, .font = "Charcoal"},
    {.name = "PushButton1", .kind = ControlKind::PushButton, .left = 286, .top = 480, .width = 173, .height = 20,
     .text = "OffscreenOK", .font = "Charcoal"},
};

// Button n sits at index n minus 1 and answers n.
constexpr const char *kNumberButtons[] = {"BevelButton1", "BevelButton2", "BevelButton3", "BevelButton4", "BevelButton5",
                                          "BevelButton6", "BevelButton7", "BevelButton8", "BevelButton9"};
constexpr const char *kReturnButtons[] = {"PushButton1"};
constexpr const char *kCanvases[] = {"canvasCountCoins"};

// The number buttons are the answer inputs, and Return reaches only the off-screen OK.
constexpr DrillDesign kDesign{
    .frame = {.kind = WindowKind::IdentifyCoins,
              .title = "Tillwise - Identify Coins",
              .width = 755,
              .height = 400,
              .closeBox = false,
              .background = QColor(0xae, 0xe4, 0xa9),
              .controls = kControls},
    .roles = {.scoreLabel = "StaticText2",
              .questionsLabel = "StaticText3",
              .answerInputs = kNumberButtons,
              .correctAnswerLabel = "StaticText4",
              .okButton = "BevelButton10",
              .returnButtons = kReturnButtons,
              .canvases = kCanvases,
              .offscreenOkButton = "PushButton1",
              .questionLabel = "StaticText1",
              .listenButton = "BevelButton11"},
};

// Read at kind minus 1, like the Count Coins table, with the kinds in the same order.
constexpr std::array<const char *, kKindCount> kQuestions{
    "Count the heads up pennies.",  "Count the tails up pennies.",  "Count the heads up nickels.",
    "Count the tails up nickels.",  "Count the heads up dimes.",    "Count the tails up dimes.",
    "Count the heads up quarters.", "Count the tails up quarters.", "Count the heads up half dollars.",
    "Count the tails up half dollars.",
};

// Card 14 holds eleven tails-up pennies, more than the buttons go up to.
constexpr int kCardWithTooManyCoins = 14;

void keepCardWithTooManyCoinsOut()
{
    // Sets card 14's entry in bBeenAsked1, using index 14 as written, and the same call is made
    // before the opening and before each next question alike.
    mGlobals.bBeenAsked1[kCardWithTooManyCoins] = true;
}

} // namespace

wIdentifyCoins::wIdentifyCoins()
    : DrillWindow(kDesign)
{
    // n runs from 1 to 9 and is captured by value, so each button answers its own number.
    for (int n = 1; n <= 9; ++n)
        connect(control<QPushButton>(kNumberButtons[n - 1]), &QPushButton::clicked, this, [this, n] { answer(n); });
}

void wIdentifyCoins::prepareOpening()
{
    keepCardWithTooManyCoinsOut();
}

// Runs before each question after the first, repeating the mark the opening made.
void wIdentifyCoins::prepareNextQuestion()
{
    keepCardWithTooManyCoinsOut();
}

// The heads-up code is tested first. An exercise under neither code may ask about either face.
FaceRule wIdentifyCoins::faceAsked() const
{
    if (isExercise(mGlobals.sExerciseString, ExerciseCode::IDCurrencyHeadsUp))
        return FaceRule::HeadsUpOnly;
    if (isExercise(mGlobals.sExerciseString, ExerciseCode::IDCurrencyTailsUp))
        return FaceRule::TailsUpOnly;
    return FaceRule::AnyFace;
}

void wIdentifyCoins::mSetQuestion()
{
    // The face rule narrows which kinds may be chosen, and the chosen kind minus 1 indexes the
    // question table.
    const int kind = chooseNextKind(faceAsked());
    control<StaticText>("StaticText1")->setText(QString::fromLatin1(kQuestions[std::size_t(kind - 1)]));
    speakQuestionIfReady();
}

// Only the number of coins of the kind asked, with no face value, so three heads-up quarters give
// 3.
std::int32_t wIdentifyCoins::correctCount() const
{
    return kindCount(kindAsked());
}

// An answer of 3 against a count of 3 is right. Since the buttons stop at 9, no count above 9
// could ever be answered right.
bool wIdentifyCoins::answerIsRight() const
{
    return iAnswerIs == correctCount();
}

// Words the count as the number alone, such as "3", inside the shared correct-answer sentence.
QString wIdentifyCoins::correctAnswerText() const
{
    return correctAnswerSentence(QString::number(correctCount()));
}
