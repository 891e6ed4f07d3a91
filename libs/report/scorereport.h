#pragma once

#include "report/reportwire.h"

#include <QString>

#include <cstdint>

// The texts of a finished round as the results window shows them; the score
// report is built from these and nothing else.
struct RoundTexts
{
    QString name;         // as typed; may be empty
    QString scoreLine;    // "You scored 8 out of 10"
    QString practiceLine; // "while practicing adding coins."
    QString dateStamp;    // short date, two spaces, short time
};

// The report as plain text: the name and a comma ("NoName," when the name is
// empty), the product and its version, a comma, the score line, a space, the
// practice line, a comma and a space, and the date stamp. Nothing is escaped.
QString plainReportText(const RoundTexts &texts);
