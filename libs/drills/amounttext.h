#pragma once

#include <QString>

#include <cstdint>

// The words every drill puts before its answer after a wrong one; the
// correction label shows them alone until it is filled in.
inline constexpr char kCorrectAnswerWas[] = "The correct answer was";

// The correction as a drill shows it: "The correct answer was " and the
// answer, ended by a full stop ("The correct answer was less than.").
QString correctAnswerSentence(const QString &answer);

// How the money drills say an amount after a wrong answer: the dollars in
// words when there are any ("1 dollar ", "2 dollars "), then the remaining
// cents and " cent" or " cents", as a correction sentence. 205 reads "The
// correct answer was 2 dollars 5 cents.".
QString amountText(std::int32_t cents);
