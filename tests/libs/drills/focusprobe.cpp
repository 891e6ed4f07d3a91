/*
 * Measures how visibly a control marks the keyboard focus by grabbing the window's pixels around
 * it twice, once focused and once with the focus cleared. It counts the pixels whose two colours
 * reach a given contrast ratio under the WCAG 2 luminance formula, and it compares that count with
 * the area of a two-pixel outline.
 */
#include "focusprobe.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    // Linearises an sRGB channel: values at or below 0.04045 are divided by 12.92, and brighter
    // ones are raised to the power 2.4.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

constexpr int kMargin = 4;

QImage windowAround(QWidget *control)
{
    QWidget *window = control->window();
    QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    // The margin is clipped to the window, so a control at the window's edge gets a smaller grab.
    area = area.adjusted(-kMargin, -kMargin, kMargin, kMargin) & window->rect();
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

double relativeLuminance(QRgb colour)
{
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int pixelsMarkingFocus(QWidget *control, double ratio)
{
    const QImage focused = windowAround(control);
    control->clearFocus();
    QCoreApplication::processEvents();
    const QImage unfocused = windowAround(control);
    control->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Grabs of different sizes cannot be compared pixel by pixel, so they count as no mark.
    if (focused.size() != unfocused.size())
        return 0;
    int marked = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (contrastRatio(focused.pixel(x, y), unfocused.pixel(x, y)) >= ratio)
                ++marked;
        }
    }
    // Counted in layout pixels, whatever the screen's pixel ratio.
    const qreal scale = focused.devicePixelRatio();
    return int(marked / (scale * scale));
}

int twoPixelOutline(const QWidget *control)
{
    // For example, a control 100 by 30 gives 2 * 2 * 130 = 520 pixels.
    return 2 * 2 * (control->width() + control->height());
}

bool focusMarkShown(QWidget *control)
{
    return pixelsMarkingFocus(control) >= twoPixelOutline(control);
}
