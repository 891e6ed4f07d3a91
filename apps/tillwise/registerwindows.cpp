/*
 * Gives the window registry a factory for each window kind, taking the drill windows' kinds and
 * factories from drillWindows().
 */
#include "tillwise/registerwindows.h"

#include "drills/drilllist.h"
#include "exercises/wexerciseselection.h"
#include "exercises/wwelcome.h"
#include "help/wabout.h"
#include "help/whelp.h"
#include "results/wresults.h"
#include "ui/windows.h"

void registerWindows()
{
    Windows::registerFactory(WindowKind::Welcome, [] { return new wWelcome(); });
    Windows::registerFactory(WindowKind::ExerciseSelection, [] { return new wExerciseSelection(); });
    // Adding a drill to that list registers its window here without a further line.
    for (const DrillWindowEntry &drill : drillWindows())
        Windows::registerFactory(drill.kind, drill.make);
    Windows::registerFactory(WindowKind::Results, [] { return new wResults(); });
    Windows::registerFactory(WindowKind::Help, [] { return new wHelp(); });
    Windows::registerFactory(WindowKind::About, [] { return new wAbout(); });
}
