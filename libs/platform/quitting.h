#pragma once

// Quits the program by any path (menu, the results window, a fatal message):
// every open window is closed first, so each one's close step runs, then the
// event loop is asked to end.
void quitApplication();

// True from the moment quitting began; window requests made after it are
// refused so nothing new appears while the program winds down.
bool isQuitting();

// Part of the process reset (resetProcessState), which the program runs on
// its way out and the tests between sessions.
void resetQuitting();
