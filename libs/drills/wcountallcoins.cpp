/*
 * Builds the Count All Coins drill: one card canvas, a fixed printed question, the
 * dollar-and-cents entry and an OK button for the answer panel. Each question only redraws the
 * card, and the answer is the total in cents of every kind's coins on it. Under the
 * less-than-a-dollar code, the opening marks the set of cards over a dollar, and the deck rules
 * carry the same condition as a flag. The entry is emptied after each right answer and at each
 * continue step, not by the question itself.
 */
#include "drills/wcountallcoins.h"

#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "drills/amounttext.h"
#include "drills/kindchoice.h"
#include "drills/moneyentry.h"

namespace {

// PushButton2 sits at top 428, below the window's 397-pixel height, so it is never in view. The
// design uses it as the off-screen OK.
constexpr ControlSpec kControls[] = {
    {.name = "Rectangle2", .kind = ControlKind::Rectangle, .left = 3, .top = 4, .width = 461, .height = 360},
    {.name = "canvasCountCoins", .kind = ControlKind::Canvas, .left = 8, .top = 9, .width = 450, .height = 350},
    {.name = "StaticText2", .kind = ControlKind::StaticText, .left = 8, .top = 369, .width = 190, .height = 20, .text = "Score: ",
     .fontSize = 18, .appearanceOffset = 6},
    {.name = "StaticText3", .kind = ControlKind::StaticText, .left = 204, .top = 369, .width = 383, .height = 20,
     .text = "Questions Remaining: ", .fontSize = 18, .appearanceOffset = 6},
    {.name = "BevelButton11", .kind = ControlKind::IconButton, .left = 473, .top = 73, .width = 32, .height = 32, .font = "Charcoal"},
    {.name = "StaticText1", .kind = ControlKind::StaticText, .left = 465, .top = 20, .width = 275, .height = 48,
     .text = "Total all coins.", .align = TextAlign::Centre, .fontSize = 18, .multiLine = true, .appearanceOffset = 6},
    {.name = "Rectangle1", .kind = ControlKind::Rectangle, .left = 525, .top = 73, .width = 131, .height = 40, .fill = Colours::kWhite},
    {.name = "StaticText6", .kind = ControlKind::StaticText, .left = 528, .top = 82, .width = 19, .height = 24, .text = "$",
     .fontSize = 24},
    {.name = "EditField1", .kind = ControlKind::EditField, .left = 549, .top = 80, .width = 28, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .maxLength = 1},
    {.name = "StaticText5", .kind = ControlKind::StaticText, .left = 579, .top = 87, .width = 7, .height = 24, .text = ".",
     .font = "Charcoal", .fontSize = 18},
    {.name = "EditField2", .kind = ControlKind::EditField, .left = 587, .top = 80, .width = 28, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .maxLength = 1},
    {.name = "EditField3", .kind = ControlKind::EditField, .left = 620, .top = 80, .width = 28, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .maxLength = 1},
    {.name = "PushButton1", .kind = ControlKind::PushButton, .left = 664, .top = 75, .width = 69, .height = 35, .text = "Enter",
     .fontSize = 18, .appearanceOffset = 6},
    {.name = "StaticText4", .kind = ControlKind::StaticText, .left = 465, .top = 120, .width = 275, .height = 48,
     .text = kCorrectAnswerWas, .visible = false, .align = TextAlign::Centre, .colour = Colours::kAnswerRed, .fontSize = 18,
     .multiLine = true, .appearanceOffset = 6},
    {.name = "BevelButton10", .kind = ControlKind::BevelButton, .left = 470, .top = 174, .width = 266, .height = 32, .text = "OK",
     .visible = false, .enabled = false, .fontSize = 18, .appearanceOffset = 6},
    {.name = "PushButton2", .kind = ControlKind::PushButton, .left = 562, .top = 428, .width = 169, .height = 20,
     .text = "OffscreenOK", .font = "Charcoal"},
};

// The off-screen OK is not a default button here: Return presses Enter while
// a question is asked and nothing while the answer panel shows, which only
// a click on OK dismisses.
constexpr const char *kReturnButtons[] = {"PushButton1"};
constexpr const char *kCanvases[] = {"canvasCountCoins"};

// Unlike the two-card drills, a question label and a listen button are given instead of an opening
// prompt. BevelButton10 is the answer panel's visible OK.
constexpr DrillDesign kDesign{
    .frame = {.kind = WindowKind::CountAllCoins,
              .title = "Tillwise - Count All Coins",
              .width = 740,
              .height = 397,
              .closeBox = false,
              .background = QColor(0xac, 0xe2, 0xa7),
              .controls = kControls},
    .roles = {.scoreLabel = "StaticText2",
              .questionsLabel = "StaticText3",
              .answerInputs = kMoneyEntryControls,
              .correctAnswerLabel = "StaticText4",
              .okButton = "BevelButton10",
              .returnButtons = kReturnButtons,
              .canvases = kCanvases,
              .offscreenOkButton = "PushButton2",
              .questionLabel = "StaticText1",
              .listenButton = "BevelButton11"},
};

} // namespace

// mSetQuestion here never touches the entry, so this clearing mode is what leaves the fields empty
// for the next card.
wCountAllCoins::wCountAllCoins()
    : MoneyDrill(kDesign, Clearing::AfterEachAnswer)
{
}

// The deck marks the set again whenever it starts a new cycle under this
// code, so no card worth more than a dollar shows in such a round.
void wCountAllCoins::prepareOpening()
{
    if (isExercise(mGlobals.sExerciseString, ExerciseCode::CountCoinsLessDollar))
        markOverADollarSet();
}

// Any face may be shown. The second value is true only under the less-than-a-dollar code, the same
// test prepareOpening makes, which keeps the deck flag and the marked set in step.
DeckRules wCountAllCoins::deckRules() const
{
    return {FaceRule::AnyFace, isExercise(mGlobals.sExerciseString, ExerciseCode::CountCoinsLessDollar)};
}

// Only the card changes between questions; the printed question stays as it is.
void wCountAllCoins::mSetQuestion()
{
    redrawCards();
}

// Sums each kind's count times its face value over kinds 1 to kKindCount. For example, if kind 5
// counts 3 coins at 10 cents and kind 7 counts 1 coin at 25 cents, with the rest at zero, the
// total is 30 + 25 = 55.
std::int32_t wCountAllCoins::correctValue() const
{
    std::int32_t total = 0;
    for (int kind = 1; kind <= kKindCount; ++kind)
        total += kindCount(kind) * kindFaceValueCents(kind);
    return total;
}
