#include "drills/wsubtractmoney.h"

#include "catalogue/exercisecatalogue.h"
#include "drills/amounttext.h"
#include "drills/moneyentry.h"

namespace {

constexpr ControlSpec kControls[] = {
    {.name = "Rectangle2", .kind = ControlKind::Rectangle, .left = 1, .top = 41, .width = 952, .height = 358},
    {.name = "CanvasCountCoins", .kind = ControlKind::Canvas, .left = 5, .top = 45, .width = 450, .height = 350},
    {.name = "CanvasCountCoins2", .kind = ControlKind::Canvas, .left = 499, .top = 45, .width = 450, .height = 350},
    {.name = "StaticText4", .kind = ControlKind::StaticText, .left = 459, .top = 185, .width = 34, .height = 70, .text = "-",
     .align = TextAlign::Centre, .colour = Colours::kSignGreen, .font = "Charcoal", .appearanceOffset = 36},
    {.name = "Rectangle1", .kind = ControlKind::Rectangle, .left = 68, .top = 406, .width = 131, .height = 42, .fill = Colours::kWhite},
    {.name = "EditField1", .kind = ControlKind::EditField, .left = 93, .top = 411, .width = 28, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .appearanceOffset = 12, .maxLength = 1},
    {.name = "EditField2", .kind = ControlKind::EditField, .left = 134, .top = 411, .width = 28, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .appearanceOffset = 12, .maxLength = 1},
    {.name = "EditField3", .kind = ControlKind::EditField, .left = 163, .top = 411, .width = 28, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .appearanceOffset = 12, .maxLength = 1},
    {.name = "StaticText5", .kind = ControlKind::StaticText, .left = 124, .top = 421, .width = 8, .height = 20, .text = ".",
     .font = "Charcoal", .fontSize = 18},
    {.name = "StaticText6", .kind = ControlKind::StaticText, .left = 75, .top = 416, .width = 19, .height = 24, .text = "$",
     .fontSize = 24},
    {.name = "StaticText2", .kind = ControlKind::StaticText, .left = 5, .top = 14, .width = 450, .height = 20, .text = "Score:",
     .align = TextAlign::Centre, .appearanceOffset = 6},
    {.name = "StaticText3", .kind = ControlKind::StaticText, .left = 499, .top = 14, .width = 450, .height = 20,
     .text = "Questions Remaining:", .align = TextAlign::Centre, .appearanceOffset = 6},
    {.name = "StaticText1", .kind = ControlKind::StaticText, .left = 288, .top = 406, .width = 443, .height = 42,
     .text = kCorrectAnswerWas, .visible = false, .align = TextAlign::Centre, .colour = Colours::kAnswerRed, .multiLine = true,
     .appearanceOffset = 6},
    {.name = "PushButton1", .kind = ControlKind::PushButton, .left = 210, .top = 409, .width = 69, .height = 35, .text = "Enter",
     .fontSize = 18, .appearanceOffset = 6},
    {.name = "PushButton2", .kind = ControlKind::PushButton, .left = 743, .top = 409, .width = 69, .height = 35, .text = "OK",
     .visible = false, .enabled = false, .font = "Charcoal", .appearanceOffset = 6},
};

// Both buttons are default buttons in the design, and exactly one of them is
// enabled at any moment: Enter while asking, OK while correcting.
constexpr const char *kReturnButtons[] = {"PushButton1", "PushButton2"};
constexpr const char *kCanvases[] = {"CanvasCountCoins", "CanvasCountCoins2"};

constexpr DrillDesign kDesign{
    .frame = {.kind = WindowKind::SubtractMoney,
              .title = "Tillwise - Subtract Money",
              .width = 955,
              .height = 459,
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
              .openingPrompt = "Subtract money!"},
};

} // namespace

wSubtractMoney::wSubtractMoney()
    : MoneyPairDrill(kDesign, {ExerciseCode::SubtractMoneyLessDollar, "Tillwise - Subtract Money (less than a dollar)"})
{
}

// The opening draws are fresh draws as well; with no card shown yet they
// cannot repeat one.
void wSubtractMoney::drawOpeningCards()
{
    drawBothSides();
}

void wSubtractMoney::drawNextCards(NextAfter after)
{
    if (after == NextAfter::RightAnswer)
        drawBothSides();
    else
        drawRightSideUnderLeft();
}

std::int32_t wSubtractMoney::correctValue() const
{
    return mGlobals.iCard1Value - mGlobals.iCard2Value;
}

// Every candidate shows the moment it is drawn; the pair that stays has the
// larger amount on the left.
void wSubtractMoney::drawBothSides()
{
    do {
        drawSide(1, Draw::Fresh);
        drawSide(2, Draw::Fresh);
    } while (correctValue() < 0 && !isClosed());
}

// After a wrong answer the left card is drawn once and the right one until
// it is worth no more. Deck 2 holds the left card's own number too, so this
// ends even for the cheapest left card.
void wSubtractMoney::drawRightSideUnderLeft()
{
    drawSide(1, Draw::Fresh);
    do {
        drawSide(2, Draw::Fresh);
    } while (correctValue() < 0 && !isClosed());
}
