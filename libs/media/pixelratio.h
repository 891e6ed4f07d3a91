#pragma once

#include <QImage>
#include <QString>

// Pictures come drawn at twice the size beside the 1x ones; these rules pick
// and fit them for the screens they are shown on.

// The same picture drawn at twice the size: "p1.bmp" becomes "p1@2x.bmp",
// "titleScreen.pict" becomes "titleScreen@2x.pict".
QString twiceSizeName(const QString &fileName);

// Device pixels per layout pixel on the screens pictures are shown on: the
// highest of them, so a picture is sharp on the best screen; 1 where there is
// no screen (no GUI application).
qreal screenPixelRatio();

// Fits a picture drawn at twice the size to a device pixel ratio above 1:
// from 2 upwards it is used as it is, with ratio 2; below 2 it is scaled down
// smoothly to the exact device size (never a 1x picture blown up). Either way
// it keeps the layout size of its 1x picture.
QImage atPixelRatio(QImage twiceSize, qreal ratio);
