#pragma once

#include "cards/carddeck.h"
#include "cardtable/cardtable.h"

#include <QString>

#include <array>
#include <cstdint>

class RandomSource;

// The codes of the ten coin kinds a question can ask about, kind 1 first
// (the kinds of the card table).
inline constexpr std::array<const char *, kKindCount> kKindCodes{"hup", "tup", "hun", "tun", "hud",
                                                                "tud", "huq", "tuq", "huh", "tuh"};

// The session's count of kind 1 to 10 on card 1.
std::int32_t kindCount(int kind);
// The kind number of a code, or 0.
int kindOfCode(const QString &code);

struct KindChoice
{
    int kind = 0;              // the kind asked, 1 to 10
    int lastCoinSelected = 0;  // what the choice leaves for the next question
};

// How many coins of kind 1 to 10 a card shows, kind 1 first.
using KindCounts = std::array<std::int32_t, kKindCount>;

// The session's counts of card 1, as the deck left them (the face filter of
// the identify drills has already zeroed the other face).
KindCounts cardOneKindCounts();

// Chooses the coin kind of the next question among the kinds with a count,
// preferring another kind than the previous question's. `lastCoinSelected`
// is the previous question's kind (0 before the first). The face rule keeps
// the one-face identify drills to their face. Every draw comes from `random`;
// nothing else is read, so the choice can be tested on its own.
KindChoice chooseKind(const KindCounts &counts, int lastCoinSelected, FaceRule rule, RandomSource &random);

// The question of the drills that ask about one coin kind at a time, kept
// as the drill window's own properties.
struct KindQuestion
{
    // The kind number left by the last attempt of the kind choice.
    std::int32_t iLastCoinSelected = 0;
    // The code of the kind being asked ("hup" to "tuh"); empty while choosing.
    QString sCoinSelectedIs;

    // Chooses the kind of the next question about card 1 and keeps it;
    // returns its kind number.
    int chooseNextKind(FaceRule rule);
    // The kind number being asked.
    int kindAsked() const { return kindOfCode(sCoinSelectedIs); }
};
