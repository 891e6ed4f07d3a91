/*
 * Gives the window registry a factory for each window kind listed here, each creating a fresh
 * window of its class. main calls this once, before the app starts, so those kinds can be created
 * by kind alone.
 */
#include "registerwindows.h"

#include "app/windows.h"
#include "app/wwelcome.h"
#include "drills/waddmoney.h"
#include "drills/wcountallcoins.h"
#include "drills/wcountcoins.h"
#include "drills/wgreaterless.h"
#include "drills/widentifycoins.h"
#include "drills/wsubtractmoney.h"
#include "exercises/wexerciseselection.h"
#include "help/wabout.h"
#include "results/wresults.h"
#include "help/whelp.h"

void registerWindows()
{
    Windows::registerFactory(WindowKind::Welcome, [] { return new wWelcome(); });
    Windows::registerFactory(WindowKind::ExerciseSelection, [] { return new wExerciseSelection(); });
    // All three identify-currency drills in the catalogue share this one window, just as two of
    // the count drills share CountAllCoins.
    Windows::registerFactory(WindowKind::IdentifyCoins, [] { return new wIdentifyCoins(); });
    Windows::registerFactory(WindowKind::CountCoins, [] { return new wCountCoins(); });
    Windows::registerFactory(WindowKind::CountAllCoins, [] { return new wCountAllCoins(); });
    Windows::registerFactory(WindowKind::GreaterLess, [] { return new wGreaterLess(); });
    Windows::registerFactory(WindowKind::AddMoney, [] { return new wAddMoney(); });
    Windows::registerFactory(WindowKind::SubtractMoney, [] { return new wSubtractMoney(); });
    Windows::registerFactory(WindowKind::Results, [] { return new wResults(); });
    Windows::registerFactory(WindowKind::Help, [] { return new wHelp(); });
    Windows::registerFactory(WindowKind::About, [] { return new wAbout(); });
}
