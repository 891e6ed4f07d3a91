#pragma once

#include <QIcon>

// The class board's icon: the one the desktop's icon theme has under the
// board's desktop id (installed with its menu entry), else the copy built
// into the board, so a build that was never installed shows it too.
QIcon boardIcon();
