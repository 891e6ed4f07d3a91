#include "ui/focusmark.h"

#include "ui/palette.h"

#include <QPainter>

namespace {
// Half the band lies outside the control, half on its edge, so no face is
// covered far enough to hide a caption or a typed digit.
constexpr int kOutside = 2;
constexpr int kBand = 4;
} // namespace

FocusMark::FocusMark(QWidget *parent)
    : QFocusFrame(parent)
{
    // The frame follows no widget on its own: it is placed over a control
    // each time the focus moves, and keeps no mask the style would cut.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusMark::markControl(QWidget *control)
{
    setGeometry(control->geometry().adjusted(-kOutside, -kOutside, kOutside, kOutside));
    raise();
    show();
    update();
}

void FocusMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = QColor::fromRgb(Colours::kFocusMark);
    const QRect all = rect();
    painter.fillRect(QRect(all.left(), all.top(), all.width(), kBand), colour);
    painter.fillRect(QRect(all.left(), all.bottom() - kBand + 1, all.width(), kBand), colour);
    painter.fillRect(QRect(all.left(), all.top(), kBand, all.height()), colour);
    painter.fillRect(QRect(all.right() - kBand + 1, all.top(), kBand, all.height()), colour);
}
