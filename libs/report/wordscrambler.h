#pragma once

#include <QString>

// The word scrambler of the score report. Every letter and digit is replaced
// by its partner in a fixed table (lower-case by lower-case, upper-case by
// upper-case, digit by digit, never by itself); every other character stays
// where it is. The collector holds the inverse table, so the two must change
// together or not at all.
QString mEncodeWordReverse(const QString &text);

// Undoes mEncodeWordReverse: mDecodeWordReverse(mEncodeWordReverse(t)) == t.
QString mDecodeWordReverse(const QString &text);
