/*
 * Names every window the program can show; each catalogue drill row names the window that runs it.
 */
#pragma once

enum class WindowKind {
    Welcome,
    ExerciseSelection,
    IdentifyCoins,
    CountCoins,
    CountAllCoins,
    GreaterLess,
    AddMoney,
    SubtractMoney,
    Results,
    Help,
    About,
};
