/*
 * Builds the vector artwork for one face of one coin kind, as a series of filled paths, each
 * handed to add() with a Tone. The constructor picks one builder from kind and face. Each builder
 * composes shapes from the helpers in the anonymous namespace: spline() turns a few knots into
 * smooth or cornered outlines, and line() strokes an open spline into a filled band. ellipse(),
 * disc(), star() and mirrored() give primitives and symmetric halves, and Lettering sets legends
 * straight or along the rim from font outlines. Portraits share headProfile(), faceLines(),
 * earLines() and jawLine(), placed by a per-portrait QTransform, and all shapes share one frame
 * centred on the coin with y pointing down.
 */
#include "cardgen/coindesign.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Multiplying degrees by this gives radians for std::sin and std::cos; dividing radians by it, as
// arc() does, gives degrees.
constexpr double kDegree = std::numbers::pi / 180.0;

// The field (inside the raised rim) ends here; legends sit in the band just inside it.
constexpr double kLegendOuter = 84.0;

// One control point of spline(). A corner knot makes the curve leave and arrive along straight
// chords instead of a smoothed tangent, giving a sharp turn there.
struct Knot
{
    double x;
    double y;
    // Defaults to false, so a two-value initialiser such as {-20, -64} gives a smooth knot; a
    // third value of true marks a corner.
    bool corner = false;
};

// A smooth curve through the knots (Catmull-Rom), with sharp turns where a knot
// is a corner: enough to draw a profile from a few dozen points.
QPainterPath spline(const std::vector<Knot> &k, bool closed)
{
    QPainterPath path;
    const int n = static_cast<int>(k.size());
    // Fewer than two knots give an empty path, since there is no segment to draw.
    if (n < 2)
        return path;
    // Closed curves wrap indices, so with n = 4, at(-1) gives knot 3 ((-1 % 4 + 4) % 4 = 3). Open
    // curves clamp instead, repeating the first or last knot for the outside neighbour the end
    // segments ask for.
    auto at = [&](int i) {
        if (closed)
            i = (i % n + n) % n;
        else
            i = std::clamp(i, 0, n - 1);
        return QPointF(k[static_cast<std::size_t>(i)].x, k[static_cast<std::size_t>(i)].y);
    };
    // On an open curve both end knots count as corners, so the first and last segments start and
    // end along their own chord instead of extrapolating past the ends.
    auto isCorner = [&](int i) {
        if (closed)
            i = (i % n + n) % n;
        else if (i <= 0 || i >= n - 1)
            return true;
        return k[static_cast<std::size_t>(i)].corner;
    };
    path.moveTo(at(0));
    // A closed curve has one more segment than an open one: the last runs from knot n - 1 back to
    // knot 0.
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        // p1 to p2 is the segment drawn; p0 and p3 are its outer neighbours and only shape the
        // tangents.
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // Catmull-Rom written as a cubic Bezier. At a smooth knot the handle is one sixth of the
        // chord between its two neighbours, so the tangent is continuous across it; at a corner it
        // is one third of the segment's own chord. For open knots (0,0) and (3,0), both handles
        // fall on the chord at (1,0) and (2,0), so the segment is straight.
        const QPointF c1 = isCorner(i) ? p1 + (p2 - p1) / 3.0 : p1 + (p2 - p0) / 6.0;
        const QPointF c2 = isCorner(i + 1) ? p2 - (p2 - p1) / 3.0 : p2 - (p3 - p1) / 6.0;
        path.cubicTo(c1, c2, p2);
    }
    // The last cubic already ends on knot 0; closing the subpath joins its ends as one outline.
    if (closed)
        path.closeSubpath();
    return path;
}

// Turns a centreline into the filled outline of a band of the given width. Round caps and joins
// keep ends and bends from spiking, and simplified() merges the self-overlaps a curved stroke
// produces, so the band fills as one region.
QPainterPath stroked(const QPainterPath &path, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

// An open spline drawn as a band: the form every engraved line, strand, stalk and feather takes
// here.
QPainterPath line(std::initializer_list<Knot> knots, double width)
{
    return stroked(spline(std::vector<Knot>(knots), false), width);
}

// Built at the origin so the rotation turns it about its own centre. With translate then rotate on
// a QTransform, a point is rotated first and then moved to centre.
QPainterPath ellipse(QPointF centre, double rx, double ry, double rotationDegrees = 0.0)
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), rx, ry);
    return QTransform().translate(centre.x(), centre.y()).rotate(rotationDegrees).map(path);
}

// A circle about the coin centre, used to clip shapes that would otherwise run past the field, as
// in disc(kLegendOuter).
QPainterPath disc(double radius)
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), radius, radius);
    return path;
}

// Ten vertices 36 degrees apart, alternating between radius and 0.42 of it, giving five points
// with notches between them. Angles run clockwise from the top because y points down (x = r sin a,
// y = -r cos a), so rotation 0 puts the first point straight up.
QPainterPath star(QPointF centre, double radius, double rotationDegrees = 0.0)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? radius : radius * 0.42;
        const double a = (rotationDegrees + i * 36.0) * kDegree;
        const QPointF p(centre.x() + r * std::sin(a), centre.y() - r * std::cos(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath mirrored(const QPainterPath &path)
{
    // Flips about the vertical axis through the coin centre, so only one half of a symmetric shape
    // needs coordinates.
    return QTransform::fromScale(-1, 1).map(path);
}

// Lettering. Glyph outlines are taken at a large size and scaled, so any cap
// height can be had; a horizontal squeeze fits long words on small coins.
class Lettering
{
public:
    // Outlines come from a 200 pixel font, so scaled-down curves keep their detail. With no
    // hinting, shapes are not snapped to a pixel grid. With kerning off, each letter's advance is
    // its own width, which the per-letter layout below depends on.
    Lettering()
    {
        // Bold sans capitals stay readable when a dime's lettering is a few pixels high.
        m_font.setFamily(QStringLiteral("DejaVu Sans"));
        m_font.setPixelSize(200);
        m_font.setBold(true);
        m_font.setHintingPreference(QFont::PreferNoHinting);
        m_font.setKerning(false);
        // The measured cap height is the reference that every requested size is divided by.
        m_capHeight = QFontMetricsF(m_font).capHeight();
    }

    // Centred on `centre`, which is the middle of the capitals.
    QPainterPath straight(const QString &text, QPointF centre, double capHeight, double squeeze = 1.0,
                          double tracking = 0.0) const
    {
        // For example, capitals asked 10 units high from a font whose capitals measure 140 give
        // scale 10 / 140 ≈ 0.071. Squeeze then shrinks only the x direction.
        const double scale = capHeight / m_capHeight;
        const double width = length(text, scale, squeeze, tracking * capHeight);
        QPainterPath out;
        // Starts half the laid-out width left of centre, so the text is centred. Each gap between
        // letters is tracking * capHeight.
        double x = centre.x() - width / 2.0;
        const QFontMetricsF metrics(m_font);
        for (QChar ch : text) {
            const double advance = metrics.horizontalAdvance(ch) * scale * squeeze;
            QPainterPath glyph;
            // addText puts the baseline at y = 0 with the capitals above it, so each glyph is made
            // at the origin and then moved.
            glyph.addText(0, 0, m_font, QString(ch));
            // Scaling comes first, then the baseline is moved half a cap height below centre.y(),
            // so the capitals span centre.y() ± capHeight / 2.
            out.addPath(QTransform()
                            .translate(x, centre.y() + capHeight / 2.0)
                            .scale(scale * squeeze, scale)
                            .map(glyph));
            x += advance + tracking * capHeight;
        }
        return out;
    }

    // Along the rim: `centreDegrees` is measured clockwise from the top. Upper
    // legends read clockwise with their tops outwards; lower legends read
    // anticlockwise with their tops towards the middle, as on the real coins.
    QPainterPath arc(const QString &text, double centreDegrees, double capHeight, bool lower,
                     double squeeze = 1.0, double tracking = 0.12, double outer = kLegendOuter) const
    {
        const double scale = capHeight / m_capHeight;
        const double total = length(text, scale, squeeze, tracking * capHeight);
        // Spacing is measured along the circle where the capitals' midline runs, so letters keep
        // their widths on the curve. With outer 84 and capHeight 9.5, that radius is 79.25.
        const double middleRadius = outer - capHeight / 2.0;
        // Upper legends sit on baseline radius outer - capHeight, with their tops reaching outer.
        // Lower legends are flipped, so their baseline lies at outer and their tops point inward.
        const double baseline = lower ? outer : outer - capHeight;
        const QFontMetricsF metrics(m_font);
        QPainterPath out;
        double run = 0.0;
        for (QChar ch : text) {
            const double advance = metrics.horizontalAdvance(ch) * scale * squeeze;
            // This is the arc length from the text's middle to this letter's centre, turned into
            // degrees. A letter centred 10 units past the middle on radius 79.25 sits 10 / 79.25
            // rad ≈ 7.2 degrees further along.
            const double offset = (run + advance / 2.0 - total / 2.0) / middleRadius / kDegree;
            QPainterPath glyph;
            glyph.addText(0, 0, m_font, QString(ch));
            // Half the unscaled advance. The glyph is shifted left by it before scaling, so its
            // centre, not its left edge, lands on the computed point.
            const double unscaledHalf = metrics.horizontalAdvance(ch) / 2.0;
            QTransform place;
            if (!lower) {
                // a runs clockwise from the top, and the point sits at (r sin a, -r cos a).
                // Rotating by a turns the glyph's up direction outward, so the letters read
                // clockwise.
                const double a = centreDegrees + offset;
                place.translate(baseline * std::sin(a * kDegree), -baseline * std::cos(a * kDegree)).rotate(a);
            } else {
                // a is measured from the bottom. With centreDegrees 180, a = offset, and the point
                // (r sin a, r cos a) moves right as offset grows; rotating by -a keeps the tops
                // towards the middle. With centreDegrees 142, a = 38, which lands in the lower
                // right.
                const double a = (180.0 - centreDegrees) + offset;
                place.translate(baseline * std::sin(a * kDegree), baseline * std::cos(a * kDegree)).rotate(-a);
            }
            // These steps act on the glyph innermost first: shift by half the advance, then scale,
            // then rotate and place.
            place.scale(scale * squeeze, scale).translate(-unscaledHalf, 0);
            out.addPath(place.map(glyph));
            run += advance + tracking * capHeight;
        }
        return out;
    }

private:
    // The total width of the laid-out text: each letter's advance at the given scale and squeeze,
    // plus one gap between each adjacent pair (text.size() - 1 gaps).
    double length(const QString &text, double scale, double squeeze, double gap) const
    {
        const QFontMetricsF metrics(m_font);
        double total = 0.0;
        for (QChar ch : text)
            total += metrics.horizontalAdvance(ch) * scale * squeeze;
        return total + gap * (text.size() - 1);
    }

    QFont m_font;
    // Replaced in the constructor by the font's measured cap height.
    double m_capHeight = 1.0;
};

// A profile facing left, crown to truncated neck, in a frame where the head is
// about 88 units tall. Each portrait adds its own hair, beard or coat.
QPainterPath headProfile()
{
    // Closed spline traced round from the crown (0, -68) down the facing side at negative x to the
    // neck, then back up the back of the head. The corner knots on the facing side keep its
    // notches sharp instead of rounding them off.
    return spline({{0, -68},
                   {-20, -64},
                   {-32, -52},
                   {-37, -38},
                   {-38.5, -30},
                   {-36, -25, true},
                   {-41.5, -16},
                   {-47, -8, true},
                   {-41, -5},
                   {-37.5, -4.5, true},
                   {-39, 1},
                   {-36.5, 4, true},
                   {-38.5, 7.5},
                   {-35, 11.5, true},
                   {-37.5, 18},
                   {-32, 25},
                   {-21, 28},
                   {-15, 34},
                   {-17, 41},
                   {-14, 50},
                   {-17, 58, true},
                   {4, 62},
                   {27, 55, true},
                   {24, 40},
                   {27, 22},
                   {38, 2},
                   {42, -25},
                   {31, -55}},
                  true);
}

// Eye, brow, nostril, mouth, ear and jaw, matching headProfile().
QPainterPath faceLines()
{
    // Each stroke is a separate band collected into one path, in the same frame as headProfile(),
    // so one portrait transform places them all.
    QPainterPath p;
    p.addPath(line({{-31, -23.5}, {-27, -25}, {-23, -23.5}}, 1.8));
    p.addPath(line({{-30, -21.5}, {-25, -21}}, 1.2));
    p.addPath(line({{-35, -31}, {-28, -33}, {-20, -31.5}}, 2.2));
    p.addPath(line({{-40, -9}, {-36, -11}, {-35, -7}}, 1.6));
    p.addPath(line({{-37, 4}, {-33, 4.5}, {-30, 3}}, 1.6));
    p.addPath(line({{-33, 13}, {-30, 11}}, 1.4));
    return p;
}

QPainterPath earLines()
{
    // An outer loop with an inner stroke, behind the face at positive x; every portrait uses the
    // same coordinates.
    QPainterPath p = line({{10, -22}, {16, -24.5}, {19.5, -16}, {17.5, -6}, {12, -1}, {9, -4}}, 2.0);
    p.addPath(line({{12, -18}, {15, -18}, {15, -10}, {12, -7}}, 1.4));
    return p;
}

QPainterPath jawLine()
{
    // A single stroke from below the ear forward to the chin in the head frame.
    return line({{7, 2}, {0, 14}, {-14, 22}, {-24, 24}}, 1.6);
}

} // namespace

CoinDesign::CoinDesign(CoinKind kind, CoinFace face)
{
    // Exactly one builder runs per kind and face: HeadsUp selects the portrait, and any other face
    // selects the reverse design. A kind outside the switch builds nothing.
    const bool heads = face == CoinFace::HeadsUp;
    switch (kind) {
    case CoinKind::Penny: heads ? buildLincoln() : buildShield(); break;
    case CoinKind::Nickel: heads ? buildJefferson() : buildMonticello(); break;
    case CoinKind::Dime: heads ? buildRoosevelt() : buildTorch(); break;
    case CoinKind::Quarter: heads ? buildWashington() : buildQuarterEagle(); break;
    case CoinKind::HalfDollar: heads ? buildKennedy() : buildSealEagle(); break;
    }
}

// ---------------------------------------------------------------- heads

void CoinDesign::buildLincoln()
{
    // Drawn facing left like the others, then turned to face right.
    const QTransform place = QTransform().scale(-1, 1).translate(-2, 1).scale(0.9, 0.9);
    // QTransform applies `place` to a point in reverse order: shrink by 0.9, shift by (-2, 1),
    // then negate x. A knot at (-38, 0) becomes (-34.2, 0), then (-36.2, 1), then (36.2, 1), so
    // this face looks right.
    QPainterPath coat = spline({{-60, 48}, {-40, 42}, {-20, 46}, {0, 52}, {26, 46}, {50, 44}, {72, 60},
                                {80, 100}, {-80, 100}, {-72, 60}},
                               true);
    QPainterPath collar = spline({{-22, 42}, {-8, 52, true}, {-2, 66}, {-16, 70, true}, {-28, 56}}, true);
    QPainterPath tie = spline({{-6, 54, true}, {-14, 52}, {-18, 58}, {-14, 63}, {-6, 60, true}, {2, 64},
                               {6, 58}, {2, 52}},
                              true);
    // The extra four-knot shape fills from the profile's neck down to the collar line, joined into
    // one head outline.
    QPainterPath head = headProfile().united(spline({{-15, 34}, {24, 40}, {26, 52}, {-16, 52}}, true));
    QPainterPath hair = spline({{-31, -53}, {-26, -66}, {-8, -76}, {16, -74}, {36, -62}, {46, -40},
                                {46, -14}, {40, 6}, {28, 10}, {24, -6}, {20, -26}, {8, -36},
                                {-10, -48}, {-24, -50}},
                               true);
    QPainterPath beard = spline({{7, -4}, {16, 4}, {14, 20}, {2, 34}, {-14, 38}, {-28, 36}, {-38, 28},
                                 {-39.5, 16}, {-35, 12.5, true}, {-28, 14}, {-16, 16}, {-4, 8}},
                                true);

    // Clipped after placing, so the coat stops at the field's edge instead of running into the
    // legend band.
    add(place.map(coat).intersected(disc(kLegendOuter)), Tone::Shaded);
    add(place.map(line({{-40, 44}, {-30, 62}, {-28, 84}}, 1.6)), Tone::Line);
    add(place.map(line({{48, 46}, {40, 66}, {42, 84}}, 1.6)), Tone::Line);
    // Head and hair united give one raised silhouette; hair and beard are then added again on
    // their own with the Shaded tone.
    add(place.map(head.united(hair)), Tone::Raised);
    add(place.map(collar), Tone::Raised);
    add(place.map(tie), Tone::Line);
    add(place.map(hair), Tone::Shaded);
    add(place.map(beard), Tone::Shaded);
    // Six hair strands, each 10 units lower and shifted right. For i = 2, y = -40 and the knots
    // are (-6, -44), (14, -38), (30, -28).
    for (int i = 0; i < 6; ++i) {
        const double y = -60 + i * 10;
        add(place.map(line({{-14.0 + i * 4, y - 4}, {8.0 + i * 3, y + 2}, {28.0 + i, y + 12}}, 1.4)), Tone::Line);
    }
    // Five beard strands stepping 9 units across. For i = 0, x = -30 and the knots are (-22, 14),
    // (-26, 24), (-32, 32).
    for (int i = 0; i < 5; ++i) {
        const double x = -30 + i * 9;
        add(place.map(line({{x + 8, 14.0 + i}, {x + 4, 24.0 + i}, {x - 2, 32}}, 1.3)), Tone::Line);
    }
    add(place.map(earLines()), Tone::Line);
    add(place.map(faceLines()), Tone::Line);
    add(place.map(ellipse({-19, -10}, 5, 8, -20)), Tone::Gleam);

    // Lettering is not passed through `place`, so the flip does not mirror the legends and the
    // date.
    const Lettering bold;
    add(bold.arc(QStringLiteral("IN GOD WE TRUST"), 0, 9.5, false, 0.95), Tone::SmallLettering);
    add(bold.straight(QStringLiteral("LIBERTY"), {-57, 24}, 9.0, 0.82), Tone::Lettering);
    add(bold.straight(QStringLiteral("2019"), {56, 30}, 10.0, 0.9), Tone::Lettering);
}

void CoinDesign::buildJefferson()
{
    // Shrink by 0.9, then shift by (4, -3); there is no flip, so this portrait faces left as
    // drawn.
    const QTransform place = QTransform().translate(4, -3).scale(0.9, 0.9);
    QPainterPath coat = spline({{-34, 44}, {-16, 40}, {10, 44}, {40, 40}, {66, 54}, {78, 80}, {70, 96},
                                {-70, 100}, {-72, 66}},
                               true);
    QPainterPath collar = spline({{-20, 30}, {-4, 46}, {30, 36}, {44, 46}, {20, 58}, {-10, 60}, {-30, 50}}, true);
    QPainterPath head = headProfile().united(spline({{-15, 34}, {24, 36}, {28, 50}, {-16, 50}}, true));
    QPainterPath hair = spline({{-31, -53}, {-24, -66}, {-4, -73}, {20, -70}, {38, -56}, {46, -32},
                                {46, -8}, {38, 10}, {24, 8}, {18, -8}, {22, -30}, {4, -42},
                                {-14, -48}, {-26, -47}},
                               true);
    QPainterPath curl = ellipse({30, -6}, 10, 7, -10);
    QPainterPath queue = spline({{38, 6}, {50, 14}, {58, 30}, {52, 38}, {42, 28}, {30, 16}}, true);
    QPainterPath bow = spline({{40, 8}, {48, 0}, {52, 8}, {46, 14}, {54, 22}, {46, 24}, {38, 16}}, true);

    add(place.map(coat).intersected(disc(kLegendOuter)), Tone::Shaded);
    add(place.map(collar), Tone::Raised);
    add(place.map(line({{-20, 32}, {-4, 48}, {30, 38}}, 1.6)), Tone::Line);
    add(place.map(line({{-32, 52}, {-10, 62}, {22, 60}, {46, 48}}, 1.6)), Tone::Line);
    // The queue joins head and hair in one raised silhouette; each is shaded again on its own
    // afterwards.
    add(place.map(head.united(hair).united(queue)), Tone::Raised);
    add(place.map(hair), Tone::Shaded);
    add(place.map(queue), Tone::Shaded);
    add(place.map(curl), Tone::Raised);
    add(place.map(line({{22, -8}, {30, -12}, {38, -6}}, 1.4)), Tone::Line);
    add(place.map(bow), Tone::Line);
    // Six strands 9 units apart, each starting further right; for i = 0 they run from (-20, -64)
    // to (38, -60).
    for (int i = 0; i < 6; ++i) {
        const double y = -64 + i * 9;
        add(place.map(line({{-20.0 + i * 6, y}, {10.0 + i * 4, y - 4}, {38.0, y + 4}}, 1.3)), Tone::Line);
    }
    add(place.map(earLines()), Tone::Line);
    add(place.map(faceLines()), Tone::Line);
    add(place.map(jawLine()), Tone::Line);
    add(place.map(ellipse({-19, -10}, 5, 8, -20)), Tone::Gleam);

    const Lettering bold;
    // The two upper legends are centred 58 degrees left of the top and 62 degrees right of it,
    // leaving the top free for the head.
    add(bold.arc(QStringLiteral("IN GOD WE TRUST"), -58, 9.5, false, 0.95), Tone::SmallLettering);
    add(bold.arc(QStringLiteral("LIBERTY \u2605 2017"), 62, 10.0, false, 0.9), Tone::Lettering);
}

void CoinDesign::buildRoosevelt()
{
    const QTransform place = QTransform().translate(8, -2).scale(0.98, 0.98);
    QPainterPath head = headProfile();
    QPainterPath hair = spline({{-2, -68}, {18, -64}, {36, -50}, {43, -28}, {40, -4}, {32, 10}, {24, 4},
                                {20, -16}, {24, -34}, {14, -52}},
                               true);
    // The hair is added only with the Shaded tone and is not united into the raised silhouette, as
    // it is in the other portraits.
    add(place.map(head), Tone::Raised);
    add(place.map(hair), Tone::Shaded);
    // Five strands 12 units apart; for i = 0 the knots are (14, -58), (28, -54), (38, -46).
    for (int i = 0; i < 5; ++i) {
        const double y = -58 + i * 12;
        add(place.map(line({{14.0 + i * 2, y}, {28.0 + i, y + 4}, {38.0 - i, y + 12}}, 1.3)), Tone::Line);
    }
    add(place.map(line({{-30, -48}, {-18, -54}, {-4, -58}}, 1.3)), Tone::Line);
    add(place.map(earLines()), Tone::Line);
    add(place.map(faceLines()), Tone::Line);
    add(place.map(jawLine()), Tone::Line);
    add(place.map(line({{-24, -4}, {-26, 6}}, 1.2)), Tone::Line);
    add(place.map(ellipse({-19, -12}, 5, 8, -20)), Tone::Gleam);
    add(place.map(ellipse({-12, -52}, 10, 5, -25)), Tone::Gleam);

    const Lettering bold;
    add(bold.arc(QStringLiteral("LIBERTY"), -52, 12.0, false, 0.95), Tone::Lettering);
    // The motto is split over two straight lines, the second 10 units lower and 2 units further
    // right.
    add(bold.straight(QStringLiteral("IN GOD"), {-48, 40}, 6.5, 0.9), Tone::SmallLettering);
    add(bold.straight(QStringLiteral("WE TRUST"), {-46, 50}, 6.5, 0.9), Tone::SmallLettering);
    // A lower legend centred 142 degrees clockwise from the top, which puts it in the lower right.
    add(bold.arc(QStringLiteral("2016"), 142, 10.0, true, 0.9), Tone::Lettering);
}

void CoinDesign::buildWashington()
{
    const QTransform place = QTransform().translate(6, 3).scale(0.94, 0.94);
    QPainterPath head = headProfile();
    QPainterPath hair = spline({{-31, -53}, {-24, -67}, {-4, -74}, {20, -70}, {38, -56}, {46, -32},
                                {47, -8}, {42, 12}, {30, 16}, {20, 4}, {20, -20}, {10, -40},
                                {-10, -48}, {-26, -48}},
                               true);
    // Two flattened ellipses, one above the other, merged into one raised shape.
    QPainterPath curls = ellipse({28, -8}, 11, 6.5, -8).united(ellipse({30, 6}, 10, 6, -8));
    QPainterPath queue = spline({{40, 10}, {52, 20}, {58, 42}, {50, 50}, {40, 36}, {32, 20}}, true);
    QPainterPath bow = spline({{40, 12}, {50, 2}, {56, 10}, {48, 16}, {56, 26}, {46, 28}, {38, 18}}, true);

    add(place.map(head.united(hair).united(queue)), Tone::Raised);
    add(place.map(hair), Tone::Shaded);
    add(place.map(queue), Tone::Shaded);
    add(place.map(curls), Tone::Raised);
    add(place.map(line({{20, -8}, {28, -13}, {38, -8}}, 1.3)), Tone::Line);
    add(place.map(line({{20, 6}, {30, 1}, {39, 6}}, 1.3)), Tone::Line);
    add(place.map(bow), Tone::Line);
    for (int i = 0; i < 6; ++i) {
        const double y = -66 + i * 9;
        // For i = 0, y = -66 and the strand runs from (-22, -60) through (6, -66) to (40, -58).
        add(place.map(line({{-22.0 + i * 6, y + 6}, {6.0 + i * 4, y}, {40.0, y + 8}}, 1.3)), Tone::Line);
    }
    add(place.map(earLines()), Tone::Line);
    add(place.map(faceLines()), Tone::Line);
    add(place.map(jawLine()), Tone::Line);
    add(place.map(ellipse({-19, -10}, 5, 8, -20)), Tone::Gleam);

    const Lettering bold;
    // Tracking 0.18 spreads this short word wider than the default 0.12.
    add(bold.arc(QStringLiteral("LIBERTY"), 0, 12.0, false, 0.95, 0.18), Tone::Lettering);
    add(bold.straight(QStringLiteral("IN GOD"), {-54, 38}, 7.0, 0.9), Tone::SmallLettering);
    add(bold.straight(QStringLiteral("WE TRUST"), {-52, 49}, 7.0, 0.9), Tone::SmallLettering);
    add(bold.arc(QStringLiteral("1998"), 180, 11.0, true, 0.9), Tone::Lettering);
}

void CoinDesign::buildKennedy()
{
    const QTransform place = QTransform().translate(6, 2).scale(0.96, 0.96);
    QPainterPath head = headProfile();
    QPainterPath hair = spline({{-33, -52}, {-34, -64}, {-20, -74}, {4, -75}, {26, -68}, {42, -50},
                                {47, -26}, {44, -2}, {34, 10}, {26, 0}, {22, -22}, {16, -40},
                                {0, -52}, {-18, -56}},
                               true);
    add(place.map(head.united(hair)), Tone::Raised);
    add(place.map(hair), Tone::Shaded);
    for (int i = 0; i < 6; ++i) {
        const double y = -70 + i * 10;
        // These strands have four knots, so they sweep from the brow over the crown; for i = 0
        // they start at (-30, -56).
        add(place.map(line({{-30.0 + i * 8, y + 14}, {-8.0 + i * 6, y + 2}, {20.0 + i * 3, y}, {42.0, y + 10}}, 1.3)),
            Tone::Line);
    }
    add(place.map(earLines()), Tone::Line);
    add(place.map(faceLines()), Tone::Line);
    add(place.map(jawLine()), Tone::Line);
    add(place.map(ellipse({-19, -10}, 5, 8, -20)), Tone::Gleam);

    const Lettering bold;
    add(bold.arc(QStringLiteral("LIBERTY"), 0, 11.0, false, 0.95, 0.3), Tone::Lettering);
    add(bold.straight(QStringLiteral("IN GOD"), {-52, 38}, 7.0, 0.9), Tone::SmallLettering);
    add(bold.straight(QStringLiteral("WE TRUST"), {-50, 49}, 7.0, 0.9), Tone::SmallLettering);
    add(bold.arc(QStringLiteral("2014"), 180, 10.0, true, 0.9), Tone::Lettering);
}

// ---------------------------------------------------------------- tails

void CoinDesign::buildShield()
{
    // Corner knots at both top corners and at the bottom point keep those sharp, while the sides
    // bow out smoothly.
    QPainterPath shield = spline({{-48, -46, true}, {0, -43}, {48, -46, true}, {48, 8}, {34, 38}, {0, 60, true},
                                  {-34, 38}, {-48, 8}},
                                 true);
    add(shield, Tone::Raised);
    QPainterPath chief;
    // The rectangle covers the top band; intersecting it with the shield keeps only the part
    // inside the outline, from the top down to y = -22.
    chief.addRect(-50, -50, 100, 28);
    add(shield.intersected(chief), Tone::Shaded);
    QPainterPath stripes;
    // Thirteen equal columns 96 / 13 ≈ 7.38 units wide across x = -48 to 48. Only odd columns are
    // filled, giving six shaded stripes between seven plain ones. They start at y = -22, under the
    // chief, and the shield outline cuts them off below.
    for (int i = 0; i < 13; ++i) {
        if (i % 2 == 1) {
            QPainterPath s;
            s.addRect(-48 + i * (96.0 / 13), -22, 96.0 / 13, 90);
            stripes.addPath(s);
        }
    }
    add(shield.intersected(stripes), Tone::Shaded);
    add(line({{-47, -22}, {47, -22}}, 1.4), Tone::Line);

    QPainterPath banner = spline({{-68, 2, true}, {0, 8}, {68, 2, true}, {68, 34, true}, {0, 40}, {-68, 34, true}},
                                 true);
    // Only the left tail has coordinates; mirrored() supplies the right one. Every knot is a
    // corner, so the notched end stays pointed.
    QPainterPath leftTail = spline({{-68, 8, true}, {-80, 10, true}, {-73, 21, true}, {-80, 33, true}, {-68, 32, true}},
                                   true);
    add(leftTail.united(mirrored(leftTail)), Tone::Shaded);
    add(banner, Tone::Raised);

    const Lettering bold;
    // The value is set straight across the banner, whose middle is at about y = 21.
    add(bold.straight(QStringLiteral("ONE CENT"), {0, 21}, 20.0, 0.8, 0.05), Tone::Lettering);
    add(bold.straight(QStringLiteral("E PLURIBUS UNUM"), {0, -35}, 6.5, 0.85), Tone::SmallLettering);
    add(bold.arc(QStringLiteral("UNITED STATES OF AMERICA"), 0, 8.5, false, 0.9, 0.1), Tone::SmallLettering);
}

void CoinDesign::buildMonticello()
{
    // Takes two opposite corners rather than a corner and a size.
    auto rect = [](double x0, double y0, double x1, double y1) {
        QPainterPath p;
        p.addRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
        return p;
    };
    // Only the part of the ellipse between y = -40 and y = -16 is kept, which is its upper half,
    // so the dome sits on y = -16.
    QPainterPath dome = ellipse({0, -16}, 22, 20).intersected(rect(-30, -40, 30, -16));
    // Merged into one outline: the wide body from y = -4 to 26, a slightly wider strip above it,
    // the narrower block under the dome, the dome, a small upright on top and an ellipse capping
    // it.
    QPainterPath building = rect(-64, -4, 64, 26)
                                .united(rect(-66, -8, 66, -4))
                                .united(rect(-25, -22, 25, -8))
                                .united(dome)
                                .united(rect(-4.5, -44, 4.5, -35))
                                .united(ellipse({0, -44}, 5, 3));
    add(building, Tone::Raised);
    add(rect(-68, 26, 68, 31), Tone::Raised);
    add(rect(-30, 31, 30, 35).united(rect(-26, 35, 26, 39)), Tone::Raised);

    // Dark portico behind four bright columns, under the pediment.
    add(rect(-27, -6, 27, 26), Tone::Shaded);
    QPainterPath columns;
    // Each column is a shaft 5.2 wide from y = -4 to 26, with a capital 8 wide above it.
    for (double x : {-22.0, -8.0, 6.0, 20.0}) {
        columns.addPath(rect(x - 2.6, -4, x + 2.6, 26));
        columns.addPath(rect(x - 4, -6, x + 4, -4));
    }
    add(columns, Tone::Raised);
    QPainterPath pediment;
    // A triangle from (-32, -5) up to an apex at (0, -26) and back down to (32, -5).
    pediment.moveTo(-32, -5);
    pediment.lineTo(0, -26);
    pediment.lineTo(32, -5);
    pediment.closeSubpath();
    add(pediment, Tone::Raised);
    add(ellipse({0, -12}, 4.5, 3.5), Tone::Shaded);
    QPainterPath windows;
    // Two windows on each side of the portico, each 6 by 14.
    for (double x : {-56.0, -44.0, 38.0, 50.0}) {
        windows.addPath(rect(x, 4, x + 6, 18));
    }
    add(windows, Tone::Shaded);
    add(line({{-64, -4}, {64, -4}}, 1.2).united(line({{-22, -22}, {22, -22}}, 1.0)), Tone::Line);
    // Five ribs on the dome. The top end rises to y = -36 at the middle and drops by half of |x|
    // towards the sides, while x spreads from 0.9 to 1.1 of its value. x = 16 runs from (14.4,
    // -28) to (17.6, -22).
    for (double x : {-16.0, -8.0, 0.0, 8.0, 16.0})
        add(line({{x * 0.9, -36 + std::abs(x) * 0.5}, {x * 1.1, -22}}, 1.0), Tone::Line);

    const Lettering bold;
    add(bold.straight(QStringLiteral("MONTICELLO"), {0, 47}, 7.5, 0.9, 0.08), Tone::SmallLettering);
    add(bold.straight(QStringLiteral("E PLURIBUS UNUM"), {0, -55}, 6.0, 0.85), Tone::SmallLettering);
    add(bold.arc(QStringLiteral("FIVE CENTS"), 180, 18.0, true, 0.86, 0.1), Tone::Lettering);
    add(bold.arc(QStringLiteral("UNITED STATES OF AMERICA"), 0, 8.5, false, 0.9, 0.1), Tone::SmallLettering);
}

void CoinDesign::buildTorch()
{
    // All four knots are corners, so handle and cup are straight-sided; the handle tapers from 14
    // wide at the top to 9 at the foot.
    QPainterPath handle = spline({{-7, -18, true}, {7, -18, true}, {4.5, 40, true}, {-4.5, 40, true}}, true);
    QPainterPath cup = spline({{-15, -32, true}, {15, -32, true}, {9, -18, true}, {-9, -18, true}}, true);
    QPainterPath flame = spline({{0, -33}, {-12, -38}, {-14, -48}, {-7, -56}, {-8, -64}, {-1, -60}, {2, -72},
                                 {6, -60}, {12, -58}, {10, -50}, {14, -42}, {10, -35}},
                                true);
    add(handle.united(cup).united(flame), Tone::Raised);
    // Three crosswise bands on the handle, at y = -8, 14 and 32.
    add(line({{-6, -8}, {6, -8}}, 1.4).united(line({{-5.5, 14}, {5.5, 14}}, 1.4)).united(line({{-5, 32}, {5, 32}}, 1.4)),
        Tone::Line);
    add(line({{-12, -28}, {12, -28}}, 1.2), Tone::Line);
    add(line({{-4, -38}, {-6, -46}, {-2, -54}}, 1.3).united(line({{4, -38}, {5, -48}, {2, -58}}, 1.3)), Tone::Line);
    // A thin highlight running down the handle.
    add(line({{-3, -14}, {-2, 36}}, 2.0), Tone::Gleam);

    // Olive on the left, oak on the right, both rising from the torch's foot.
    QPainterPath olive = line({{-6, 38}, {-26, 24}, {-40, 2}, {-46, -24}, {-44, -44}}, 2.2);
    // This stalk is the olive stalk with x negated, so both start at the torch's foot and curve
    // apart.
    QPainterPath oak = line({{6, 38}, {26, 24}, {40, 2}, {46, -24}, {44, -44}}, 2.2);
    add(olive.united(oak), Tone::Raised);
    // Each leaf is an 8.5 by 3.2 ellipse turned about its own centre by its angle; two small
    // circles follow as berries.
    const std::array<std::pair<QPointF, double>, 8> oliveLeaves{{
        {{-22, 26}, -30}, {{-34, 22}, 30}, {{-34, 8}, -50}, {{-46, 6}, 15},
        {{-40, -12}, -70}, {{-52, -16}, 0},  {{-42, -32}, -80}, {{-50, -42}, -20},
    }};
    QPainterPath leaves;
    for (const auto &[at, angle] : oliveLeaves)
        leaves.addPath(ellipse(at, 8.5, 3.2, angle));
    leaves.addPath(ellipse({-28, 14}, 2.8, 2.8));
    leaves.addPath(ellipse({-50, -28}, 2.8, 2.8));
    // simplified() merges overlapping leaves and berries into one outline before it is added.
    add(leaves.simplified(), Tone::Raised);
    QPainterPath oakLeaves;
    const std::array<std::pair<QPointF, double>, 5> oakAt{{
        {{24, 32}, 20}, {{38, 14}, -60}, {{52, 2}, 10}, {{40, -18}, -80}, {{52, -34}, -10},
    }};
    for (const auto &[at, angle] : oakAt) {
        // One lobed leaf drawn about the origin, then rotated and moved for each entry.
        QPainterPath lobed = spline({{-10, 0}, {-7, -4}, {-4, -2}, {-1, -5.5}, {2, -3}, {5, -5}, {9, -1},
                                     {5, 5}, {2, 3}, {-1, 5.5}, {-4, 2}, {-7, 4}},
                                    true);
        oakLeaves.addPath(QTransform().translate(at.x(), at.y()).rotate(angle).map(lobed));
    }
    add(oakLeaves.simplified(), Tone::Raised);
    QPainterPath acorns = ellipse({30, 4}, 3.2, 4.2, 20).united(ellipse({48, -18}, 3.2, 4.2, 20));
    add(acorns, Tone::Raised);
    // The caps sit 3 units above the acorn centres, covering their tops.
    add(ellipse({29, 1}, 3.6, 2.2, 20).united(ellipse({47, -21}, 3.6, 2.2, 20)), Tone::Shaded);

    const Lettering bold;
    add(bold.straight(QStringLiteral("E PLURIBUS UNUM"), {0, 49}, 5.5, 0.85), Tone::SmallLettering);
    add(bold.arc(QStringLiteral("ONE DIME"), 180, 19.0, true, 0.9, 0.12), Tone::Lettering);
    add(bold.arc(QStringLiteral("UNITED STATES OF AMERICA"), 0, 8.5, false, 0.9, 0.1), Tone::SmallLettering);
}

void CoinDesign::buildQuarterEagle()
{
    // Only the right wing has coordinates. Corner knots mark the fingertips, and the knots between
    // them are the notches the feathers aim at.
    QPainterPath wing = spline({{8, -22}, {20, -38}, {34, -52}, {46, -62, true}, {48, -54}, {56, -58, true},
                                {57, -49}, {65, -48, true}, {61, -40}, {69, -35, true}, {61, -29}, {66, -20, true},
                                {54, -18}, {55, -8, true}, {43, -8}, {42, 2, true}, {30, -2}, {28, 8, true},
                                {16, 4}, {10, 8}},
                               true);
    QPainterPath leftWing = mirrored(wing);
    // Kept clear of the rim legend above and the arrows below.
    const QTransform bird = QTransform().translate(0, 5).scale(0.9, 0.9);
    QPainterPath body = spline({{-10, -26}, {0, -32}, {10, -26}, {14, -4}, {10, 20}, {0, 28}, {-10, 20}, {-14, -4}}, true);
    QPainterPath neck = spline({{-8, -26}, {-4, -38}, {6, -36}, {8, -24}}, true);
    QPainterPath head = spline({{-8, -46}, {2, -48}, {8, -40}, {6, -32}, {-6, -31}, {-14, -36},
                                {-20, -38, true}, {-14, -43}},
                               true);
    QPainterPath tail = spline({{-9, 18}, {9, 18}, {16, 36, true}, {0, 40}, {-16, 36, true}}, true);
    QPainterPath legs = line({{-6, 22}, {-10, 34}}, 4.0).united(line({{6, 22}, {10, 34}}, 4.0));
    // Every part is united first and then placed by `bird`, so the whole eagle becomes one raised
    // outline under a single transform.
    add(bird.map(wing.united(leftWing).united(body).united(neck).united(head).united(tail).united(legs)), Tone::Raised);
    // Primaries run out to the notches between the wing's fingers.
    const std::array<QPointF, 6> notches{{{48, -54}, {57, -49}, {61, -40}, {61, -29}, {54, -18}, {43, -8}}};
    // Feather i starts at (28 + 2i, -36 + 4.5i) and ends at notch i; i = 0 runs from (28, -36) to
    // (48, -54). Each is mirrored for the left wing.
    for (std::size_t i = 0; i < notches.size(); ++i) {
        const double from = 28.0 + 2.0 * static_cast<double>(i);
        const QPainterPath feather = line({{from, -36 + 4.5 * static_cast<double>(i)}, {notches[i].x(), notches[i].y()}}, 1.3);
        add(bird.map(feather.united(mirrored(feather))), Tone::Line);
    }
    const QPainterPath covert = line({{10, -14}, {22, -30}, {36, -46}}, 1.6);
    add(bird.map(covert.united(mirrored(covert))), Tone::Line);
    add(bird.map(line({{-6, 22}, {0, 30}, {6, 22}}, 1.2).united(line({{0, 22}, {0, 38}}, 1.2))), Tone::Line);
    // A short beak stroke and a small circle for the eye.
    add(bird.map(line({{-16, -38}, {-10, -37}}, 1.0).united(ellipse({-6, -40}, 1.4, 1.4))), Tone::Line);
    add(bird.map(ellipse({-4, -2}, 5, 12)), Tone::Gleam);

    // Two shafts, a triangular head at the left end and two short strokes at the right end.
    QPainterPath arrows = line({{-44, 37}, {44, 37}}, 2.6).united(line({{-42, 40.5}, {42, 40.5}}, 2.0));
    QPainterPath head1;
    head1.moveTo(-52, 38.5);
    head1.lineTo(-42, 33);
    head1.lineTo(-42, 44);
    head1.closeSubpath();
    add(arrows.united(head1).united(line({{44, 37}, {52, 31}}, 1.6)).united(line({{44, 37}, {52, 43}}, 1.6)), Tone::Raised);

    // One half of the wreath, a stalk with five leaves, mirrored to complete it below the arrows.
    QPainterPath branch = line({{-2, 60}, {-22, 56}, {-40, 48}, {-54, 36}}, 2.0);
    QPainterPath leaves;
    const std::array<std::pair<QPointF, double>, 5> leafAt{{
        {{-14, 53}, 30}, {{-26, 60}, -10}, {{-34, 47}, 40}, {{-44, 52}, -30}, {{-56, 42}, 10},
    }};
    for (const auto &[at, angle] : leafAt)
        leaves.addPath(ellipse(at, 7.5, 3.0, angle));
    const QPainterPath halfWreath = branch.united(leaves.simplified());
    add(halfWreath.united(mirrored(halfWreath)), Tone::Raised);

    const Lettering bold;
    add(bold.straight(QStringLiteral("E PLURIBUS UNUM"), {0, -61}, 6.0, 0.85), Tone::SmallLettering);
    add(bold.arc(QStringLiteral("QUARTER DOLLAR"), 180, 15.0, true, 0.82, 0.08), Tone::Lettering);
    add(bold.arc(QStringLiteral("UNITED STATES OF AMERICA"), 0, 9.0, false, 0.9, 0.1), Tone::SmallLettering);
}

void CoinDesign::buildSealEagle()
{
    QPainterPath stars;
    // Fifty stars 7.2 degrees apart (360 / 50) on radius 63, each turned by its own angle so one
    // point faces outward. i = 0 sits at (0, -63), straight up.
    for (int i = 0; i < 50; ++i)
        stars.addPath(star(QPointF(63 * std::sin(i * 7.2 * kDegree), -63 * std::cos(i * 7.2 * kDegree)), 3.0,
                           i * 7.2));
    add(stars, Tone::Raised);

    QPainterPath wing = spline({{10, -18}, {20, -32}, {34, -44}, {46, -48, true}, {44, -36}, {52, -30, true},
                                {42, -22}, {50, -14, true}, {38, -10}, {44, -2, true}, {30, 0}, {32, 8, true},
                                {18, 6}, {10, 8}},
                               true);
    QPainterPath body = spline({{-12, -24}, {12, -24}, {16, 0}, {10, 24}, {-10, 24}, {-16, 0}}, true);
    QPainterPath head = spline({{-8, -44}, {2, -46}, {8, -38}, {6, -26}, {-6, -26}, {-12, -33},
                                {-19, -35, true}, {-13, -40}},
                               true);
    QPainterPath tail = spline({{-10, 22}, {10, 22}, {16, 40, true}, {0, 44}, {-16, 40, true}}, true);
    // One wing is mirrored, then everything is united into a single raised outline.
    add(wing.united(mirrored(wing)).united(body).united(head).united(tail), Tone::Raised);
    // t takes 0, 0.5 and 1, spreading three feathers across the wing. t = 1 gives knots (18, -20),
    // (38, -28), (42, -34).
    for (int i = 0; i < 3; ++i) {
        const double t = i / 2.0;
        const QPainterPath feather = line({{14 + 4 * t, -12 - 8 * t}, {30 + 8 * t, -14 - 14 * t}, {44 - 2 * t, -8 - 26 * t}}, 1.2);
        add(feather.united(mirrored(feather)), Tone::Line);
    }
    add(line({{-15, -35}, {-9, -34}}, 1.0).united(ellipse({-5, -38}, 1.3, 1.3)), Tone::Line);

    QPainterPath shield = spline({{-13, -14, true}, {13, -14, true}, {13, 6}, {0, 22, true}, {-13, 6}}, true);
    add(shield, Tone::Raised);
    QPainterPath chief;
    // The chief covers y = -15 to -6 across the top of the shield.
    chief.addRect(-14, -15, 28, 9);
    add(shield.intersected(chief), Tone::Shaded);
    QPainterPath pales;
    // Seven columns 26 / 7 ≈ 3.71 units wide; the three odd ones are shaded below the chief.
    for (int i = 0; i < 7; ++i) {
        if (i % 2 == 1) {
            QPainterPath s;
            s.addRect(-13 + i * (26.0 / 7), -6, 26.0 / 7, 30);
            pales.addPath(s);
        }
    }
    add(shield.intersected(pales), Tone::Shaded);

    // Arrows in one talon, olive in the other.
    QPainterPath arrows = line({{14, 24}, {40, 40}}, 1.8).united(line({{14, 28}, {38, 46}}, 1.8)).united(line({{16, 20}, {44, 34}}, 1.8));
    QPainterPath olive = line({{-14, 24}, {-30, 36}, {-42, 40}}, 2.0);
    // Four leaves along the olive stalk, each a 6 by 2.4 ellipse at its own angle.
    for (const auto &[at, angle] : std::array<std::pair<QPointF, double>, 4>{{{{-24, 36}, 50}, {{-32, 30}, -20}, {{-38, 44}, 30}, {{-44, 34}, -40}}})
        olive.addPath(ellipse(at, 6.0, 2.4, angle));
    // The olive is simplified before joining so its overlapping leaves and stalk merge.
    add(arrows.united(olive.simplified()), Tone::Raised);
    QPainterPath rays;
    // Seven rays 14 degrees apart about the vertical. Simplified, the inner end is (16 sin a, -30
    // - 16 cos a) and the outer end is (26 sin a, -30 - 26 cos a): both lie on circles round (0,
    // -30). a = 0 gives a ray from (0, -46) to (0, -56).
    for (int i = -3; i <= 3; ++i) {
        const double a = i * 14.0 * kDegree;
        rays.addPath(line({{16 * std::sin(a), -46 - 16 * std::cos(a) + 16}, {26 * std::sin(a), -40 - 26 * std::cos(a) + 10}}, 1.4));
    }
    add(rays, Tone::Line);

    const Lettering bold;
    // Like the other reverse designs, the value reads along the bottom and the country name along
    // the top.
    add(bold.arc(QStringLiteral("HALF DOLLAR"), 180, 15.0, true, 0.86, 0.12), Tone::Lettering);
    add(bold.arc(QStringLiteral("UNITED STATES OF AMERICA"), 0, 9.0, false, 0.9, 0.1), Tone::SmallLettering);
}
