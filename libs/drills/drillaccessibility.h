#pragma once

#include <QString>

class QLabel;
class QWidget;

// What a screen reader needs from a drill window beyond the controls' names:
// a card canvas is only a picture, and the answer panel appears without
// taking the focus, so neither would be read out on its own.

// The coins card n (1 to 50) shows, kind by kind as the pupil counts them,
// e.g. "2 pennies heads up, 1 quarter tails up"; empty for no card.
QString coinCardDescription(int cardNumber);

// Gives a card canvas the description of the card it now shows, and tells
// the screen reader when that changed.
void describeCardOnCanvas(QWidget *canvas, int cardNumber);

// Makes a label a notification whose name is its text: a screen reader
// speaks it each time the label is shown, e.g. the correct answer after a
// wrong one. Call before the window is first shown.
void announceWhenShown(QLabel *label);
