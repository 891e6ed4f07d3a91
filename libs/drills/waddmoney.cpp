/*
 * Builds the Add Money drill: two card canvases joined by a plus sign, with the dollar-and-cents
 * entry below, and a question whose answer is the two cards' values summed in cents. The design
 * tables give the controls that the shared drill code finds by role. The opening draws both cards
 * plainly, and each later question draws both again with Draw::Fresh, the left from deck 1 and the
 * right from deck 2. Under the less-than-a-dollar code each card stays at 99 cents or less, so the
 * sum stays at 198 or less.
 */
#include "drills/waddmoney.h"

#include "catalogue/exercisecatalogue.h"
#include "drills/amounttext.h"
#include "drills/moneyentry.h"

namespace {

// These names must match kMoneyEntryControls and the roles below, since the entry and the shared
// drill code look the controls up by them. Each of the three entry fields takes one character.
constexpr ControlSpec kControls[] = {
    {.name = "Rectangle2", .kind = ControlKind::Rectangle, .left = 2, .top = 42, .width = 948, .height = 356},
    {.name = "CanvasCountCoins", .kind = ControlKind::Canvas, .left = 5, .top = 45, .width = 450, .height = 350},
    {.name = "CanvasCountCoins2", .kind = ControlKind::Canvas, .left = 497, .top = 45, .width = 450, .height = 350},
    {.name = "StaticText4", .kind = ControlKind::StaticText, .left = 460, .top = 157, .width = 34, .height = 70, .text = "+",
     .align = TextAlign::Centre, .colour = Colours::kSignGreen, .appearanceOffset = 36},
    {.name = "Rectangle1", .kind = ControlKind::Rectangle, .left = 106, .top = 406, .width = 131, .height = 42, .fill = Colours::kWhite},
    {.name = "EditField1", .kind = ControlKind::EditField, .left = 130, .top = 411, .width = 28, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .appearanceOffset = 12, .maxLength = 1},
    {.name = "EditField2", .kind = ControlKind::EditField, .left = 171, .top = 411, .width = 28, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .appearanceOffset = 12, .maxLength = 1},
    {.name = "EditField3", .kind = ControlKind::EditField, .left = 205, .top = 411, .width = 28, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .appearanceOffset = 12, .maxLength = 1},
    {.name = "StaticText5", .kind = ControlKind::StaticText, .left = 161, .top = 421, .width = 8, .height = 20, .text = ".",
     .font = "Charcoal", .fontSize = 18},
    {.name = "StaticText6", .kind = ControlKind::StaticText, .left = 112, .top = 416, .width = 19, .height = 24, .text = "$",
     .fontSize = 24},
    {.name = "StaticText2", .kind = ControlKind::StaticText, .left = 6, .top = 14, .width = 449, .height = 20, .text = "Score:",
     .align = TextAlign::Centre, .appearanceOffset = 6},
    {.name = "StaticText3", .kind = ControlKind::StaticText, .left = 497, .top = 14, .width = 450, .height = 20,
     .text = "Questions Remaining:", .align = TextAlign::Centre, .appearanceOffset = 6},
    {.name = "StaticText1", .kind = ControlKind::StaticText, .left = 325, .top = 406, .width = 430, .height = 42,
     .text = kCorrectAnswerWas, .visible = false, .align = TextAlign::Centre, .colour = Colours::kAnswerRed, .multiLine = true,
     .appearanceOffset = 6},
    {.name = "PushButton1", .kind = ControlKind::PushButton, .left = 247, .top = 409, .width = 69, .height = 35, .text = "Enter",
     .fontSize = 18, .appearanceOffset = 6},
    {.name = "PushButton2", .kind = ControlKind::PushButton, .left = 774, .top = 409, .width = 69, .height = 35, .text = "OK",
     .visible = false, .enabled = false, .font = "Charcoal", .appearanceOffset = 6},
};

// Both buttons are default buttons in the design, and exactly one of them is
// enabled at any moment: Enter while asking, OK while correcting.
constexpr const char *kReturnButtons[] = {"PushButton1", "PushButton2"};
constexpr const char *kCanvases[] = {"CanvasCountCoins", "CanvasCountCoins2"};

// The answer inputs are the shared entry's four controls, which a wrong answer locks until the
// pupil continues. No question label or listen button is given, only an opening prompt.
// PushButton2 serves as the answer panel's OK.
constexpr DrillDesign kDesign{
    .frame = {.kind = WindowKind::AddMoney,
              .title = "Tillwise - Add Money",
              .width = 953,
              .height = 455,
              .closeBox = false,
              .background = QColor(0xad, 0xe2, 0xa8),
              .controls = kControls},
    .roles = {.scoreLabel = "StaticText2",
              .questionsLabel = "StaticText3",
              .answerInputs = kMoneyEntryControls,
              .correctAnswerLabel = "StaticText1",
              .okButton = "PushButton2",
              .returnButtons = kReturnButtons,
              .canvases = kCanvases,
              .openingPrompt = "Add money!"},
};

} // namespace

// Passes the exercise code under which each card is held below a dollar, and the title the window
// takes under that code.
wAddMoney::wAddMoney()
    : MoneyPairDrill(kDesign, {ExerciseCode::AddMoneyLessDollar, "Tillwise - Add Money (less than a dollar)"})
{
}

// Deck 1 fills the left side first, then deck 2 fills the right.
void wAddMoney::drawOpeningCards()
{
    drawSide(1, Draw::Plain);
    drawSide(2, Draw::Plain);
}

// Whatever came before, both sides draw with Draw::Fresh, left then right.
void wAddMoney::drawNextCards(NextAfter)
{
    drawSide(1, Draw::Fresh);
    drawSide(2, Draw::Fresh);
}

// The left card's cents plus the right card's cents. A 25 and a 60 ask for 85, typed as 0, 8, 5,
// which reads "085" and so 85.
std::int32_t wAddMoney::correctValue() const
{
    return mGlobals.iCard1Value + mGlobals.iCard2Value;
}
