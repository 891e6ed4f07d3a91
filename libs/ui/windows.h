#pragma once

#include "catalogue/windowkind.h"

#include <functional>

class TillwiseWindow;

// One instance per window class: a request returns the open window, or
// creates a new one and runs its opening step. A closed window is gone; the
// next request creates it afresh.
namespace Windows {

using Factory = std::function<TillwiseWindow *()>;

// Registers how to make a window of this kind; a later registration of the
// same kind replaces the earlier one.
void registerFactory(WindowKind kind, Factory factory);
bool hasFactory(WindowKind kind);
// Forgets every factory and open window (at the end of the run, and between
// test sessions).
void clear();

// The open window of this kind, or nullptr.
TillwiseWindow *find(WindowKind kind);
// The open window, or a new one whose opening step has run. Nullptr when no
// window of this kind is registered or the program is quitting.
TillwiseWindow *request(WindowKind kind);
// Requests the window, shows it and brings it to the front.
TillwiseWindow *show(WindowKind kind);

} // namespace Windows
