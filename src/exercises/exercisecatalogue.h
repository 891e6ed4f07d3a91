#pragma once

#include "app/windowkind.h"

#include <array>

// The eleven drills, in four categories. A drill is chosen by its category
// button (1 to 4) and its drill button (5 to 8) in the selection window.
struct Exercise
{
    int categoryButton;
    int drillButton;
    const char *drillCaption;
    const char *code;
    WindowKind window;
};

inline constexpr std::array<const char *, 4> kCategoryCaptions{"Identify Currency", " Total Coins", "Add Money",
                                                               "Subtract Money"};

inline constexpr std::array<Exercise, 11> kExercises{{
    {1, 5, "Heads Up Coins", "IDCurrencyHeadsUp", WindowKind::IdentifyCoins},
    {1, 6, "Tails Up Coins", "IDCurrencyTailsUp", WindowKind::IdentifyCoins},
    {1, 7, "Mixed Coins", "IDCurrencyAll", WindowKind::IdentifyCoins},
    {2, 5, "Specific Coins", "CountCoinsSpecific", WindowKind::CountCoins},
    {2, 6, "Less Than A Dollar", "CountCoinsLessDollar", WindowKind::CountAllCoins},
    {2, 7, "Any Amount", "CountCoinsAnyAmount", WindowKind::CountAllCoins},
    {2, 8, "Greater or Less Than", "CountCoinsGreaterLess", WindowKind::GreaterLess},
    {3, 5, "Less Than A Dollar", "AddMoneyLessDollar", WindowKind::AddMoney},
    {3, 6, "Any Amount", "AddMoneyMoreDollar", WindowKind::AddMoney},
    {4, 5, "Less Than A Dollar", "SubtractMoneyLessDollar", WindowKind::SubtractMoney},
    {4, 6, "Any Amount", "SubtractMoneyMoreDollar", WindowKind::SubtractMoney},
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
