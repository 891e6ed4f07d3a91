#pragma once

#include "catalogue/windowkind.h"

#include <QString>

#include <cstddef>
#include <iterator>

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
    // The name a teacher knows the drill by, on the class board and in the
    // listener's lines.
    const char *teacherName;
};

// Sized by its rows: a drill is added by adding its row, whole.
inline constexpr Exercise kExercises[] = {
    {1, 5, "Heads Up Coins", ExerciseCode::IDCurrencyHeadsUp, WindowKind::IdentifyCoins, "heads up coin identification",
     "Identify Coins (heads up)"},
    {1, 6, "Tails Up Coins", ExerciseCode::IDCurrencyTailsUp, WindowKind::IdentifyCoins, "tails up coin identification",
     "Identify Coins (tails up)"},
    {1, 7, "Mixed Coins", ExerciseCode::IDCurrencyAll, WindowKind::IdentifyCoins, "coin identification",
     "Identify Coins (all)"},
    {2, 5, "Specific Coins", ExerciseCode::CountCoinsSpecific, WindowKind::CountCoins, "totaling specific coins",
     "Count Coins"},
    {2, 6, "Less Than A Dollar", ExerciseCode::CountCoinsLessDollar, WindowKind::CountAllCoins, "totaling coins less than a dollar",
     "Count All Coins (less than a dollar)"},
    {2, 7, "Any Amount", ExerciseCode::CountCoinsAnyAmount, WindowKind::CountAllCoins, "totaling mixed coins",
     "Count All Coins (any amount)"},
    {2, 8, "Greater or Less Than", ExerciseCode::CountCoinsGreaterLess, WindowKind::GreaterLess, "greater, less than, or equal to",
     "Greater/Less/Equal"},
    {3, 5, "Less Than A Dollar", ExerciseCode::AddMoneyLessDollar, WindowKind::AddMoney, "adding coins less than a dollar",
     "Add Money (less than a dollar)"},
    {3, 6, "Any Amount", ExerciseCode::AddMoneyMoreDollar, WindowKind::AddMoney, "adding coins",
     "Add Money (more than a dollar)"},
    {4, 5, "Less Than A Dollar", ExerciseCode::SubtractMoneyLessDollar, WindowKind::SubtractMoney, "subtracting coins less than a dollar",
     "Subtract Money (less than a dollar)"},
    {4, 6, "Any Amount", ExerciseCode::SubtractMoneyMoreDollar, WindowKind::SubtractMoney, "subtracting coins",
     "Subtract Money (more than a dollar)"},
};

namespace CatalogueCheck {
constexpr bool sameText(const char *a, const char *b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Every row names all it must (a text left out is a null pointer, and
// reading it stops the compiler), and no code or pair of buttons is used
// twice.
constexpr bool rowsAreWhole()
{
    for (const Exercise &row : kExercises) {
        if (row.caption[0] == '\0' || row.code[0] == '\0' || row.practicePhrase[0] == '\0' || row.teacherName[0] == '\0')
            return false;
    }
    return true;
}
constexpr bool rowsAreDistinct()
{
    constexpr std::size_t rows = std::size(kExercises);
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = i + 1; j < rows; ++j) {
            const Exercise &a = kExercises[i];
            const Exercise &b = kExercises[j];
            if (sameText(a.code, b.code) || (a.categoryButton == b.categoryButton && a.drillButton == b.drillButton))
                return false;
        }
    }
    return true;
}
} // namespace CatalogueCheck
static_assert(CatalogueCheck::rowsAreWhole(), "a row of the catalogue leaves a text out");
static_assert(CatalogueCheck::rowsAreDistinct(), "two rows of the catalogue share a code or a pair of buttons");

// The categories of Step 1 in the selection window, by their buttons 1 to 4,
// as a teacher reads them there.
inline constexpr const char *kCategoryNames[] = {"Identify Currency", "Total Coins", "Add Money", "Subtract Money"};

constexpr const char *categoryName(int categoryButton)
{
    return categoryButton >= 1 && categoryButton <= int(std::size(kCategoryNames)) ? kCategoryNames[categoryButton - 1]
                                                                                   : "";
}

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
