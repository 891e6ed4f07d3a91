/*
 * Picks the coin kind a one-kind question asks about. kindCount reads card 1's counts from the
 * session and cardOneKindCounts gathers them; chooseKind draws a kind, applies the face rule and
 * walks up to a kind the card has; chooseNextKind keeps the result on the window.
 */
#include "drills/kindchoice.h"

#include "platform/services.h"
#include "session/sessionstate.h"

#include <cmath>

std::int32_t kindCount(int kind)
{
    // Odd kinds are heads up and even kinds tails up, from pennies to half dollars; any other
    // number counts 0.
    switch (kind) {
    case 1: return mGlobals.iNumHUPennies;
    case 2: return mGlobals.iNumTUPennies;
    case 3: return mGlobals.iNumHUNickels;
    case 4: return mGlobals.iNumTUNickels;
    case 5: return mGlobals.iNumHUDimes;
    case 6: return mGlobals.iNumTUDimes;
    case 7: return mGlobals.iNumHUQuarters;
    case 8: return mGlobals.iNumTUQuarters;
    case 9: return mGlobals.iNumHUHalfDol;
    case 10: return mGlobals.iNumTUHalfDol;
    default: return 0;
    }
}

int kindOfCode(const QString &code)
{
    for (int kind = 1; kind <= kKindCount; ++kind) {
        if (code == QLatin1String(kKindCodes[std::size_t(kind - 1)]))
            return kind;
    }
    return 0;
}

namespace {

int drawKind(RandomSource &random)
{
    // The draw scaled and truncated gives 0 to kKindCount - 1 while nextDouble stays below 1; with
    // ten kinds, 0.37 gives 1 + 3 = 4.
    return 1 + int(std::trunc(kKindCount * random.nextDouble()));
}

bool outOfRange(int k)
{
    return k < 1 || k > kKindCount;
}

} // namespace

KindCounts cardOneKindCounts()
{
    KindCounts counts{};
    for (int kind = 1; kind <= kKindCount; ++kind)
        counts[std::size_t(kind - 1)] = kindCount(kind);
    return counts;
}

KindChoice chooseKind(const KindCounts &counts, int lastCoinSelected, FaceRule rule, RandomSource &random)
{
    int chosen = 0;
    int attempt = 0;
    while (chosen == 0) {
        int k = 0;
        do {
            k = drawKind(random);
        } while (outOfRange(k) || k == lastCoinSelected);
        // The fourth attempt starts from the pennies, so a card whose kinds
        // all lie below the draws so far is still asked about.
        if (attempt == 3)
            k = 1;
        // The face rule redraws until k is odd (heads up) or even (tails up); these redraws no
        // longer avoid the previous kind.
        if (rule == FaceRule::HeadsUpOnly) {
            while (outOfRange(k) || k % 2 == 0)
                k = drawKind(random);
        } else if (rule == FaceRule::TailsUpOnly) {
            while (outOfRange(k) || k % 2 == 1)
                k = drawKind(random);
        }
        // Walk up from the drawn kind to the first kind the card has.
        for (int j = 1; j <= kKindCount; ++j) {
            if (k != j)
                continue;
            if (counts[std::size_t(j - 1)] > 0) {
                chosen = j;
            } else if (j < kKindCount) {
                // Setting k to j + 1 makes the next j match, so one pass walks from k to the first
                // kind with coins; k = 3 with counts 0, 0, 0, 2 chooses 4.
                k = j + 1;
            } else if (attempt < 5) {
                // The walk ends here with no choice; for later attempts lastCoinSelected becomes
                // the last kind instead.
                k = lastCoinSelected;
            }
        }
        ++attempt;
        lastCoinSelected = k;
    }
    return {chosen, lastCoinSelected};
}

int KindQuestion::chooseNextKind(FaceRule rule)
{
    sCoinSelectedIs.clear();
    const KindChoice choice = chooseKind(cardOneKindCounts(), iLastCoinSelected, rule, *services().random);
    iLastCoinSelected = choice.lastCoinSelected;
    sCoinSelectedIs = QString::fromLatin1(kKindCodes[std::size_t(choice.kind - 1)]);
    return choice.kind;
}
