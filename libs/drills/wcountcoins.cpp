/*
 * Builds the Count Coins drill: one card, a question naming one kind of coin and which side is up,
 * and the dollar-and-cents entry. Each question picks the next kind with any face allowed, then
 * prints and speaks its sentence. The answer is that kind's count times its face value in cents.
 * The entry empties after each right answer and at each continue step.
 */
#include "drills/wcountcoins.h"

#include "drills/amounttext.h"
#include "drills/moneyentry.h"

namespace {

// StaticText1 starts as a dash and takes each question's sentence. PushButton2, at top 607, lies
// below the 393-pixel window and out of sight.
constexpr ControlSpec kControls[] = {
    {.name = "Rectangle2", .kind = ControlKind::Rectangle, .left = 7, .top = 2, .width = 461, .height = 360},
    {.name = "canvasCountCoins", .kind = ControlKind::Canvas, .left = 13, .top = 6, .width = 450, .height = 350},
    {.name = "Rectangle1", .kind = ControlKind::Rectangle, .left = 528, .top = 70, .width = 131, .height = 40, .fill = Colours::kWhite},
    {.name = "EditField1", .kind = ControlKind::EditField, .left = 551, .top = 75, .width = 30, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .maxLength = 1},
    {.name = "EditField2", .kind = ControlKind::EditField, .left = 593, .top = 75, .width = 30, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .maxLength = 1},
    {.name = "EditField3", .kind = ControlKind::EditField, .left = 624, .top = 75, .width = 30, .height = 28,
     .align = TextAlign::Centre, .fontSize = 24, .maxLength = 1},
    {.name = "StaticText5", .kind = ControlKind::StaticText, .left = 582, .top = 81, .width = 7, .height = 24, .text = ".",
     .font = "Charcoal", .fontSize = 18},
    {.name = "StaticText6", .kind = ControlKind::StaticText, .left = 531, .top = 79, .width = 19, .height = 24, .text = "$",
     .fontSize = 24},
    {.name = "StaticText1", .kind = ControlKind::StaticText, .left = 467, .top = 17, .width = 275, .height = 48, .text = "-",
     .align = TextAlign::Centre, .fontSize = 18, .multiLine = true, .appearanceOffset = 6},
    {.name = "StaticText2", .kind = ControlKind::StaticText, .left = 13, .top = 366, .width = 211, .height = 20, .text = "Score: ",
     .fontSize = 18, .appearanceOffset = 6},
    {.name = "StaticText3", .kind = ControlKind::StaticText, .left = 232, .top = 366, .width = 391, .height = 20,
     .text = "Questions Remaining: ", .fontSize = 18, .appearanceOffset = 6},
    {.name = "StaticText4", .kind = ControlKind::StaticText, .left = 467, .top = 118, .width = 275, .height = 48,
     .text = kCorrectAnswerWas, .visible = false, .align = TextAlign::Centre, .colour = Colours::kAnswerRed, .fontSize = 18,
     .multiLine = true, .appearanceOffset = 6},
    {.name = "BevelButton10", .kind = ControlKind::BevelButton, .left = 471, .top = 172, .width = 266, .height = 32, .text = "OK",
     .visible = false, .enabled = false, .fontSize = 18, .appearanceOffset = 6},
    {.name = "BevelButton11", .kind = ControlKind::IconButton, .left = 480, .top = 70, .width = 32, .height = 32, .font = "Charcoal"},
    {.name = "PushButton1", .kind = ControlKind::PushButton, .left = 668, .top = 72, .width = 69, .height = 35, .text = "Enter",
     .fontSize = 18, .appearanceOffset = 6},
    {.name = "PushButton2", .kind = ControlKind::PushButton, .left = 365, .top = 607, .width = 167, .height = 20,
     .text = "OffscreenOK", .font = "Charcoal"},
};

// Enter and the off-screen OK are both default buttons in the design. Tried
// in this order, Return presses Enter while a question is asked and, with
// Enter disabled while the answer panel shows, the off-screen OK then.
constexpr const char *kReturnButtons[] = {"PushButton1", "PushButton2"};
constexpr const char *kCanvases[] = {"canvasCountCoins"};

// Uses the same roles as Count All Coins: the question label, the listen button, BevelButton10 as
// the answer panel's OK and PushButton2 as the off-screen OK.
constexpr DrillDesign kDesign{
    .frame = {.kind = WindowKind::CountCoins,
              .title = "Tillwise - Count Coins",
              .width = 750,
              .height = 393,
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

// Read at kind minus 1, so the first entry serves kind 1, and the list must follow the kinds'
// numbering for the printed sentence to match the kind whose value is judged.
constexpr std::array<const char *, kKindCount> kQuestions{
    "Enter the value of the heads up pennies.",      "Enter the value of the tails up pennies.",
    "Enter the value of the heads up nickels.",      "Enter the value of the tails up nickels.",
    "Enter the value of the heads up dimes.",        "Enter the value of the tails up dimes.",
    "Enter the value of the heads up quarters.",     "Enter the value of the tails up quarters.",
    "Enter the value of the heads up half dollars.", "Enter the value of the tails up half dollars.",
};

} // namespace

// Clearing happens after each answer, since mSetQuestion leaves the entry alone.
wCountCoins::wCountCoins()
    : MoneyDrill(kDesign, Clearing::AfterEachAnswer)
{
}

// Every card can be asked about here, card 14's eleven pennies included:
// a typed amount has no upper limit a card could pass.
void wCountCoins::mSetQuestion()
{
    // Any face may be asked about here, while Identify Coins can narrow its questions to one face
    // by exercise code.
    const int kind = chooseNextKind(FaceRule::AnyFace);
    // Kind minus 1 gives the table index, so kind 5 shows the fifth sentence, the heads-up dimes.
    control<StaticText>("StaticText1")->setText(QString::fromLatin1(kQuestions[std::size_t(kind - 1)]));
    // Called after the label is set, so the new sentence is in place before any speech.
    speakQuestionIfReady();
}

// The count of the kind asked times its face value. If that kind's face value is 5 cents and four
// such coins lie on the card, the answer is 20, typed as 0, 2, 0.
std::int32_t wCountCoins::correctValue() const
{
    const int kind = kindAsked();
    return kindCount(kind) * kindFaceValueCents(kind);
}
