#pragma once

#include <QRgb>

class QWidget;

// The keyboard focus as a pupil sees it. A focus mark is judged on the
// window's pixels alone, the way the contrast of a focus indicator is
// defined: a pixel belongs to the mark when its colour with the control
// focused and its colour with the focus gone differ by at least 3:1.

// The relative luminance of a colour, 0 for black to 1 for white (WCAG 2).
double relativeLuminance(QRgb colour);
// The contrast ratio of two colours, 1 to 21 (WCAG 2).
double contrastRatio(QRgb a, QRgb b);

// The window's pixels in and around the control (up to 4 pixels beyond its
// edge) that change by at least `ratio` when the control loses the focus.
// The control is given the focus back afterwards.
int pixelsMarkingFocus(QWidget *control, double ratio = 3.0);
// How many pixels a line two pixels thick round the control holds: the
// least area a focus mark may cover.
int twoPixelOutline(const QWidget *control);
// The focused control shows a mark of at least 3:1 over that least area.
bool focusMarkShown(QWidget *control);
