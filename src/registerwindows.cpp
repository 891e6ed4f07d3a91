#include "registerwindows.h"

#include "app/windows.h"
#include "app/wwelcome.h"
#include "drills/widentifycoins.h"
#include "exercises/wexerciseselection.h"
#include "help/wabout.h"
#include "results/wresults.h"
#include "help/whelp.h"

void registerWindows()
{
    Windows::registerFactory(WindowKind::Welcome, [] { return new wWelcome(); });
    Windows::registerFactory(WindowKind::ExerciseSelection, [] { return new wExerciseSelection(); });
    Windows::registerFactory(WindowKind::IdentifyCoins, [] { return new wIdentifyCoins(); });
    Windows::registerFactory(WindowKind::Results, [] { return new wResults(); });
    Windows::registerFactory(WindowKind::Help, [] { return new wHelp(); });
    Windows::registerFactory(WindowKind::About, [] { return new wAbout(); });
}
