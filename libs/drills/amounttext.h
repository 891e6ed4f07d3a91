#pragma once

#include <QString>

#include <cstdint>

// How the money drills say an amount after a wrong answer: "The correct
// answer was " followed by the dollars in words when there are any ("1 dollar
// ", "2 dollars "), then the remaining cents and " cent." or " cents.".
// 205 reads "The correct answer was 2 dollars 5 cents.".
QString amountText(std::int32_t cents);
