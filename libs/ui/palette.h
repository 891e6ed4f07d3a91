#pragma once

#include <QPalette>
#include <QRgb>

// The program's colours, in one place. The windows are designed with fixed
// colours, so none of them may come from the desktop's theme: with a dark
// theme the digits a pupil types came out light grey on the white price tag.

namespace Colours {
inline constexpr QRgb kBlack = 0xff000000;
inline constexpr QRgb kWhite = 0xffffffff;
// The correct answer of every drill, and the About window's links.
inline constexpr QRgb kAnswerRed = 0xffed181e;
// The help window's topic links.
inline constexpr QRgb kLinkBlue = 0xff0000ff;
inline constexpr QRgb kLinkPureRed = 0xffff0000;
// The plus and minus signs of the money drills.
inline constexpr QRgb kSignGreen = 0xff008040;
// The mark round the control with the keyboard focus: at least 3:1 against
// the buttons' grey, the fields' and windows' white and the drills' greens.
inline constexpr QRgb kFocusMark = 0xff0033cc;
} // namespace Colours

// The light palette the windows were designed on, whatever the desktop's
// theme: every window sets it, so its controls, menu bar and menus inherit
// these colours rather than the desktop's. On a light desktop it is the
// palette Qt gives anyway, so nothing there looks any different.
QPalette designPalette();
