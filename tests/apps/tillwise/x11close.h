#pragma once

// Sends the close request a window manager sends when the user presses
// Alt+F4 or picks Close on a taskbar: a WM_DELETE_WINDOW client message to the
// window. Kept apart from Qt's headers, whose names clash with Xlib's macros.
bool sendWindowManagerClose(const char *display, unsigned long window);
