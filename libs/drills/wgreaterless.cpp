/*
 * Builds the comparison drill: two card canvases with three buttons between them, for less, equal
 * and greater, whose clicks answer with codes 1, 2 and 3. Each question redraws the cards. The
 * answer is right when the code clicked matches how card 1's value stands against card 2's, and a
 * wrong answer names the right relation in the correct-answer sentence.
 */
#include "drills/wgreaterless.h"

#include "drills/amounttext.h"

#include <QPushButton>

namespace {

constexpr ControlSpec kControls[] = {
    {.name = "Rectangle1", .kind = ControlKind::Rectangle, .left = 1, .top = 49, .width = 963, .height = 357},
    {.name = "CanvasCountCoins", .kind = ControlKind::Canvas, .left = 5, .top = 52, .width = 450, .height = 350},
    {.name = "CanvasCountCoins2", .kind = ControlKind::Canvas, .left = 510, .top = 52, .width = 450, .height = 350},
    {.name = "BevelButton1", .kind = ControlKind::BevelButton, .left = 458, .top = 146, .width = 48, .height = 48, .text = "<",
     .appearanceOffset = 20},
    {.name = "BevelButton2", .kind = ControlKind::BevelButton, .left = 458, .top = 194, .width = 48, .height = 48, .text = "=",
     .appearanceOffset = 20},
    {.name = "BevelButton3", .kind = ControlKind::BevelButton, .left = 458, .top = 242, .width = 48, .height = 48, .text = ">",
     .appearanceOffset = 20},
    {.name = "StaticText2", .kind = ControlKind::StaticText, .left = 6, .top = 14, .width = 449, .height = 20, .text = "Score:",
     .align = TextAlign::Centre, .appearanceOffset = 6},
    {.name = "StaticText3", .kind = ControlKind::StaticText, .left = 510, .top = 14, .width = 450, .height = 20,
     .text = "Questions Remaining:", .align = TextAlign::Centre, .appearanceOffset = 6},
    {.name = "StaticText1", .kind = ControlKind::StaticText, .left = 5, .top = 408, .width = 955, .height = 24,
     .text = kCorrectAnswerWas, .visible = false, .align = TextAlign::Centre, .colour = Colours::kAnswerRed,
     .appearanceOffset = 6},
    // Shown but disabled until the first continue step hides it like any
    // answer panel's OK.
    {.name = "BevelButton4", .kind = ControlKind::BevelButton, .left = 259, .top = 438, .width = 448, .height = 32, .text = "OK",
     .enabled = false, .appearanceOffset = 6},
    {.name = "PushButton1", .kind = ControlKind::PushButton, .left = 209, .top = 622, .width = 230, .height = 28,
     .text = "OffscreenOK", .font = "Charcoal"},
};

// Listed in code order, so code minus 1 picks each button: Less is BevelButton1 and Greater is
// BevelButton3.
constexpr const char *kComparisonButtons[] = {"BevelButton1", "BevelButton2", "BevelButton3"};
constexpr const char *kReturnButtons[] = {"PushButton1"};
constexpr const char *kCanvases[] = {"CanvasCountCoins", "CanvasCountCoins2"};

// The comparison buttons, rather than a typed entry, are the answer inputs, and Return reaches
// only the off-screen OK.
constexpr DrillDesign kDesign{
    .frame = {.kind = WindowKind::GreaterLess,
              .title = "Tillwise - Greater Than, Less Than, or Equal",
              .width = 965,
              .height = 474,
              .closeBox = false,
              .background = QColor(0xad, 0xe2, 0xa8),
              .controls = kControls},
    .roles = {.scoreLabel = "StaticText2",
              .questionsLabel = "StaticText3",
              .answerInputs = kComparisonButtons,
              .correctAnswerLabel = "StaticText1",
              .okButton = "BevelButton4",
              .returnButtons = kReturnButtons,
              .canvases = kCanvases,
              .offscreenOkButton = "PushButton1",
              .openingPrompt = "Greater than, Less than, or equal?"},
};

} // namespace

wGreaterLess::wGreaterLess()
    : DrillWindow(kDesign)
{
    // Each lambda captures its own code by value, so a click answers with 1, 2 or 3 without
    // reading the button.
    for (Comparison code : {Less, Equal, Greater})
        connect(control<QPushButton>(kComparisonButtons[code - 1]), &QPushButton::clicked, this, [this, code] { answer(code); });
}

// Both cards are drawn again for each question; nothing else changes.
void wGreaterLess::mSetQuestion()
{
    redrawCards();
}

// Static because it reads only the shared card values. For example, card 1 worth 25 against card 2
// worth 50 gives Less, which is code 1.
wGreaterLess::Comparison wGreaterLess::correctComparison()
{
    if (mGlobals.iCard1Value < mGlobals.iCard2Value)
        return Less;
    if (mGlobals.iCard1Value == mGlobals.iCard2Value)
        return Equal;
    return Greater;
}

// Right only when the answer held equals the code for the cards' actual relation.
bool wGreaterLess::answerIsRight() const
{
    return iAnswerIs == correctComparison();
}

QString wGreaterLess::correctAnswerText() const
{
    switch (correctComparison()) {
    case Less: return correctAnswerSentence(QStringLiteral("less than"));
    case Equal: return correctAnswerSentence(QStringLiteral("equal"));
    // Greater breaks out to the return below, which also gives the function a value after the
    // switch.
    case Greater: break;
    }
    return correctAnswerSentence(QStringLiteral("greater than"));
}
