#pragma once

#include "catalogue/windowkind.h"

#include <QString>

#include <array>

// The eleven drills, in four categories, and the one home of their exercise
// codes. The code is the whole vocabulary the deck, the drill windows and
// the results window share; it is compared as a whole string.
namespace ExerciseCode {
inline constexpr char IDCurrencyHeadsUp[] = "IDCurrencyHeadsUp";
inline constexpr char IDCurrencyTailsUp[] = "IDCurrencyTailsUp";
inline constexpr char IDCurrencyAll[] = "IDCurrencyAll";
inline constexpr char CountCoinsSpecific[] = "CountCoinsSpecific";
inline constexpr char CountCoinsLessDollar[] = "CountCoinsLessDollar";
inline constexpr char CountCoinsAnyAmount[] = "CountCoinsAnyAmount";
inline constexpr char CountCoinsGreaterLess[] = "CountCoinsGreaterLess";
inline constexpr char AddMoneyLessDollar[] = "AddMoneyLessDollar";
inline constexpr char AddMoneyMoreDollar[] = "AddMoneyMoreDollar";
inline constexpr char SubtractMoneyLessDollar[] = "SubtractMoneyLessDollar";
inline constexpr char SubtractMoneyMoreDollar[] = "SubtractMoneyMoreDollar";
} // namespace ExerciseCode

// A drill is chosen by its category button (1 to 4) and its drill button
// (5 to 8) in the selection window, which shows the drill button with the
// row's caption; the results window names what was practised by the
// drill's phrase.
struct Exercise
{
    int categoryButton;
    int drillButton;
    const char *caption;
    const char *code;
    WindowKind window;
    const char *practicePhrase;
};

inline constexpr std::array<Exercise, 11> kExercises{{
    {1, 5, "Heads Up Coins", ExerciseCode::IDCurrencyHeadsUp, WindowKind::IdentifyCoins, "heads up coin identification"},
    {1, 6, "Tails Up Coins", ExerciseCode::IDCurrencyTailsUp, WindowKind::IdentifyCoins, "tails up coin identification"},
    {1, 7, "Mixed Coins", ExerciseCode::IDCurrencyAll, WindowKind::IdentifyCoins, "coin identification"},
    {2, 5, "Specific Coins", ExerciseCode::CountCoinsSpecific, WindowKind::CountCoins, "totaling specific coins"},
    {2, 6, "Less Than A Dollar", ExerciseCode::CountCoinsLessDollar, WindowKind::CountAllCoins, "totaling coins less than a dollar"},
    {2, 7, "Any Amount", ExerciseCode::CountCoinsAnyAmount, WindowKind::CountAllCoins, "totaling mixed coins"},
    {2, 8, "Greater or Less Than", ExerciseCode::CountCoinsGreaterLess, WindowKind::GreaterLess, "greater, less than, or equal to"},
    {3, 5, "Less Than A Dollar", ExerciseCode::AddMoneyLessDollar, WindowKind::AddMoney, "adding coins less than a dollar"},
    {3, 6, "Any Amount", ExerciseCode::AddMoneyMoreDollar, WindowKind::AddMoney, "adding coins"},
    {4, 5, "Less Than A Dollar", ExerciseCode::SubtractMoneyLessDollar, WindowKind::SubtractMoney, "subtracting coins less than a dollar"},
    {4, 6, "Any Amount", ExerciseCode::SubtractMoneyMoreDollar, WindowKind::SubtractMoney, "subtracting coins"},
}};

// The drill behind a pair of buttons, or nullptr.
constexpr const Exercise *findExercise(int categoryButton, int drillButton)
{
    for (const Exercise &exercise : kExercises) {
        if (exercise.categoryButton == categoryButton && exercise.drillButton == drillButton)
            return &exercise;
    }
    return nullptr;
}

// True when the round's code is this one.
inline bool isExercise(const QString &current, const char *code)
{
    return current == QLatin1String(code);
}

// What the results window says was practised; empty for a code it does not know.
inline QString practicePhrase(const QString &code)
{
    for (const Exercise &exercise : kExercises) {
        if (isExercise(code, exercise.code))
            return QString::fromLatin1(exercise.practicePhrase);
    }
    return {};
}
