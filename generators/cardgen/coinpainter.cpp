/*
 * Paints a coin in a frame scaled so the coin is a disc of radius 100, then fills the ready shapes
 * of its CoinDesign. The constructor builds every kind's two faces in pairs, and design() finds a
 * face at kind * 2 + face, so it relies on kAllCoinKinds listing the kinds in enum order and on
 * the faces casting to 0 and 1. paint() shades rim, reeds, wall and field before rotating, then
 * fills each layer by its tone, mapping light offsets back through the rotation so highlights and
 * shadows keep to the top left.
 */
#include "cardgen/coinpainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace {

// Five tones of one metal, from brightest to darkest, shared by every part of a coin's painting.
struct Metal
{
    QColor light;  // where the light catches
    QColor base;   // the field
    QColor shade;  // turned away from the light
    QColor deep;   // recesses and engraved lines
    QColor ink;    // lettering: far darker than the metal, so a pupil can read it
};

const Metal kCopper{QColor(250, 196, 150), QColor(214, 128, 76), QColor(150, 76, 38), QColor(88, 38, 16),
                    QColor(70, 26, 8)};
const Metal kSilver{QColor(250, 251, 253), QColor(200, 203, 210), QColor(128, 132, 140), QColor(58, 62, 70),
                    QColor(34, 38, 46)};
// Cupronickel is a touch darker and warmer than the clad dime and quarter.
const Metal kNickel{QColor(240, 239, 234), QColor(186, 185, 178), QColor(118, 117, 110), QColor(54, 53, 48),
                    QColor(34, 33, 30)};

// Dime, quarter, half dollar and any other kind fall to silver.
const Metal &metalOf(CoinKind kind)
{
    switch (kind) {
    case CoinKind::Penny: return kCopper;
    case CoinKind::Nickel: return kNickel;
    default: return kSilver;
    }
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// The dime, quarter and half dollar have reeded edges; penny and nickel are smooth.
int reedCount(CoinKind kind)
{
    // Zero means a smooth edge, and paint() then draws no reeds.
    switch (kind) {
    case CoinKind::Dime: return 84;
    case CoinKind::Quarter: return 100;
    case CoinKind::HalfDollar: return 120;
    default: return 0;
    }
}

// Radii in the design frame: the rim band runs from 86.5 to 100, and the 2-unit step down to the
// field at 84.5 is the rim's inner wall.
constexpr double kRimOuter = 100.0;
constexpr double kRimInner = 86.5;
constexpr double kField = 84.5;

// Two concentric ellipses in one path give an annulus under Qt's default odd-even fill.
QPainterPath ring(double outer, double inner)
{
    QPainterPath p;
    p.addEllipse(QPointF(0, 0), outer, outer);
    p.addEllipse(QPointF(0, 0), inner, inner);
    return p;
}

} // namespace

CoinPainter::CoinPainter()
{
    for (CoinKind kind : kAllCoinKinds) {
        m_designs.emplace_back(kind, CoinFace::HeadsUp);
        m_designs.emplace_back(kind, CoinFace::TailsUp);
    }
}

const CoinDesign &CoinPainter::design(CoinKind kind, CoinFace face) const
{
    return m_designs[static_cast<std::size_t>(kind) * 2 + static_cast<std::size_t>(face)];
}

void CoinPainter::paintShadow(QPainter &painter, QPointF centre, double radius) const
{
    const double blur = 4.5;
    const QPointF at = centre + QPointF(2.0, 3.0);
    QRadialGradient gradient(at, radius + blur);
    gradient.setColorAt(0.0, QColor(0, 0, 0, 120));
    // The stops keep the shadow dark almost to the coin's edge and fade it over the blur width on
    // both sides; for radius 40 they fall at 35.5/44.5 ≈ 0.80 and 40/44.5 ≈ 0.90.
    gradient.setColorAt((radius - blur) / (radius + blur), QColor(0, 0, 0, 110));
    gradient.setColorAt(radius / (radius + blur), QColor(0, 0, 0, 55));
    gradient.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(at, radius + blur, radius + blur);
    painter.restore();
}

void CoinPainter::paint(QPainter &painter, CoinKind kind, CoinFace face, QPointF centre, double radius,
                        double rotationDegrees) const
{
    const Metal &metal = metalOf(kind);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.translate(centre);
    // From here 100 design units equal `radius` painter units, so CoinDesign shapes land at the
    // right size.
    painter.scale(radius / 100.0, radius / 100.0);

    // The light stays at the top left of the picture however the coin is
    // turned, so rim and field are shaded before the artwork is rotated.
    QLinearGradient rimLight(QPointF(-70, -70), QPointF(70, 70));
    rimLight.setColorAt(0.0, metal.light);
    rimLight.setColorAt(0.45, metal.base);
    rimLight.setColorAt(1.0, metal.shade);
    painter.setBrush(rimLight);
    painter.drawEllipse(QPointF(0, 0), kRimOuter, kRimOuter);
    painter.setBrush(withAlpha(metal.deep, 150));
    // A dark band 1.6 units wide outlines the outer edge.
    painter.drawPath(ring(kRimOuter, kRimOuter - 1.6));

    if (const int reeds = reedCount(kind); reeds > 0) {
        QPen reed(withAlpha(metal.deep, 120), 1.3);
        painter.setPen(reed);
        for (int i = 0; i < reeds; ++i) {
            // Angle 0 points straight up and grows clockwise, since y grows downwards; the reeds
            // cover the outer part of the rim band, from 92 to 98.6.
            const double a = i * 2.0 * std::numbers::pi / reeds;
            const QPointF dir(std::sin(a), -std::cos(a));
            painter.drawLine(dir * 92.0, dir * 98.6);
        }
        painter.setPen(Qt::NoPen);
    }

    // The wall's gradient runs opposite to the rim's, so the inner edge reads as a step down
    // towards the light.
    QLinearGradient wall(QPointF(-60, -60), QPointF(60, 60));
    wall.setColorAt(0.0, metal.shade);
    wall.setColorAt(1.0, metal.light);
    painter.setBrush(wall);
    painter.drawEllipse(QPointF(0, 0), kRimInner, kRimInner);

    QRadialGradient field(QPointF(-28, -34), 150, QPointF(-36, -44));
    field.setColorAt(0.0, metal.light);
    field.setColorAt(0.45, metal.base);
    field.setColorAt(1.0, metal.shade);
    painter.setBrush(field);
    painter.drawEllipse(QPointF(0, 0), kField, kField);

    painter.rotate(rotationDegrees);
    // Maps an offset meant in screen directions into the rotated frame; at 90 degrees, (1.4, 1.8)
    // becomes (1.8, -1.4), which still falls down and right on screen.
    const QTransform toLocal = QTransform().rotate(-rotationDegrees);
    auto offset = [&](double dx, double dy) { return toLocal.map(QPointF(dx, dy)); };

    // The relief is a shade duller than the polished field around it, which is
    // what makes a portrait or an eagle stand out at a glance.
    QLinearGradient relief(offset(-60, -60), offset(60, 60));
    relief.setColorAt(0.0, metal.light);
    relief.setColorAt(0.35, metal.base);
    relief.setColorAt(1.0, metal.shade.darker(110));

    for (const CoinDesign::Layer &layer : design(kind, face).layers()) {
        switch (layer.tone) {
        case CoinDesign::Tone::Raised:
            // Dark copy down-right, light copy up-left, then the body on top, so only thin edges
            // of each copy show as shadow and highlight.
            painter.fillPath(layer.path.translated(offset(1.4, 1.8)), withAlpha(metal.deep, 150));
            painter.fillPath(layer.path.translated(offset(-0.9, -1.1)), withAlpha(metal.light, 230));
            painter.fillPath(layer.path, relief);
            painter.strokePath(layer.path, QPen(withAlpha(metal.deep, 170), 1.1));
            break;
        case CoinDesign::Tone::Shaded:
            painter.fillPath(layer.path, withAlpha(metal.shade, 190));
            break;
        case CoinDesign::Tone::Line:
            painter.fillPath(layer.path, withAlpha(metal.deep, 180));
            break;
        case CoinDesign::Tone::Gleam:
            painter.fillPath(layer.path, withAlpha(metal.light, 70));
            break;
        case CoinDesign::Tone::Lettering:
            // A light copy up-left under the dark ink gives the lettering its embossed edge.
            painter.fillPath(layer.path.translated(offset(-0.8, -0.8)), withAlpha(metal.light, 220));
            painter.fillPath(layer.path, metal.ink);
            break;
        case CoinDesign::Tone::SmallLettering:
            painter.fillPath(layer.path, withAlpha(metal.deep, 170));
            break;
        }
    }
    painter.restore();
}
