#pragma once

#include "platform/services.h"

// Fills every service the object lacks with a silent stand-in: no sound, no
// speech, no boxes, no printer, no system queries, a fixed random sequence,
// no executable path and no score reports. Callers then never need to check
// for a missing service; a machine without one simply does nothing.
void fillMissingServices(Services &services);
