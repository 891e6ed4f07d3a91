#pragma once

#include "platform/services.h"

#include <memory>

// The real services on Qt that the first window needs: message boxes, the
// desktop, a random generator seeded per run, and the executable's path.
// Sound, speech and printing start as silent stand-ins and come later with
// the devices library (see devicesloader.h).
std::unique_ptr<Services> makeQtServices();

// Qt substitutes a family for the classic Mac names the windows are designed
// in; point it at the closest installed ones.
void installFontSubstitutions();
