/*
 * Holds the one table of drill windows and hands it out through drillWindows() as a span over a
 * constant array. Each row's make pointer is an instance of the make template, so a window is
 * built only when a caller invokes that pointer.
 */
#include "drills/drilllist.h"

#include "drills/waddmoney.h"
#include "drills/wcountallcoins.h"
#include "drills/wcountcoins.h"
#include "drills/wgreaterless.h"
#include "drills/widentifycoins.h"
#include "drills/wsubtractmoney.h"

namespace {

// One instance per window type gives every row a plain function pointer of the same type,
// returning the new window as its base.
template<typename Window>
TillwiseWindow *make()
{
    return new Window();
}

// In the order the results window closes them.
constexpr DrillWindowEntry kDrillWindows[] = {
    {WindowKind::IdentifyCoins, &SessionState::bIdentifyCoinsWinOpen, &make<wIdentifyCoins>},
    {WindowKind::CountCoins, &SessionState::bCountCoinsWinOpen, &make<wCountCoins>},
    {WindowKind::CountAllCoins, &SessionState::bCountAllCoinsWinOpen, &make<wCountAllCoins>},
    {WindowKind::GreaterLess, &SessionState::bGreaterLessWinOpen, &make<wGreaterLess>},
    {WindowKind::AddMoney, &SessionState::bAddMoneyWinOpen, &make<wAddMoney>},
    {WindowKind::SubtractMoney, &SessionState::bSubtractWinOpen, &make<wSubtractMoney>},
};

} // namespace

// The span views static storage, so it stays valid for the whole program.
std::span<const DrillWindowEntry> drillWindows()
{
    return kDrillWindows;
}
