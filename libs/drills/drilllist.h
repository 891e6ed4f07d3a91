#pragma once

#include "catalogue/windowkind.h"
#include "session/sessionstate.h"

#include <span>

class TillwiseWindow;

// The six drill windows, in one list: which window each is, the session flag
// that says it is open, and how to make one. The window registry, the
// results window (which closes whatever drill is open) and the tests all go
// through this list; which exercise codes a window serves is said once, in
// the exercise catalogue. A new drill is a row here, its rows in the
// catalogue, its open flag and its WindowKind.
struct DrillWindowEntry
{
    WindowKind kind;
    bool SessionState::*openFlag;
    TillwiseWindow *(*make)();
};

std::span<const DrillWindowEntry> drillWindows();
