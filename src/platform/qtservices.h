#pragma once

#include "platform/services.h"

#include <memory>

// The real services on Qt: sound effects, speech, message boxes, printing,
// the desktop, a random generator seeded per run, and the executable's path.
std::unique_ptr<Services> makeQtServices();

// Qt substitutes a family for the classic Mac names the windows are designed
// in; point it at the closest installed ones.
void installFontSubstitutions();
