#include "mediagen/artrenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>
#include <numbers>

namespace {

// Where the lettering sits on the two banners. The welcome window puts its
// Begin button at y 80 and its version label at x 490, y 46, so the name stays
// in the upper left, clear of both.
constexpr QRectF TitleWordmarkRect { 62.0, 12.0, 258.0, 66.0 };
constexpr QRectF AboutWordmarkRect { 10.0, 6.0, 178.0, 49.0 };
constexpr QRectF AboutTaglineRect { 198.0, 29.0, 152.0, 24.0 };

// Opaque pictures start white, the background of every window that shows
// them; the others start transparent so they sit on whatever is behind.
// Drawing happens in layout units, scaled to the picture's pixels.
template<typename Draw>
QImage paint(QSize size, int scale, bool transparent, Draw draw)
{
    QImage image(size * scale, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : Qt::white);
    bool drawn = false;
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (scale != 1)
            painter.scale(scale, scale);
        drawn = draw(painter);
    }
    return drawn ? image : QImage();
}

// The engraved border along the top of a banknote: a chain of nested lenses
// in green, interlaced with a second chain in gold shifted by half a link,
// between ruled lines. At 25 pixels high only a few bold strands stay
// readable; denser line work turns to grey mush. The About window shows only
// the top 22 rows, so the pattern lies above that and the rows below carry a
// faint rule.
void paintGuillocheStrip(QPainter &painter, QSize size)
{
    const qreal width = size.width();
    constexpr qreal top = 1.5;
    constexpr qreal bottom = 20.5;
    constexpr qreal middle = (top + bottom) / 2.0;
    constexpr qreal link = 18.0;
    const QColor green(0x2c, 0x6e, 0x49);
    const QColor gold(0xc0, 0x8a, 0x22);

    painter.fillRect(QRectF(0.0, top, width, bottom - top), QColor(0xf3, 0xf9, 0xf4));

    const auto lensChain = [&](qreal shift, qreal amplitude, const QColor &colour, qreal penWidth) {
        painter.setPen(QPen(colour, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (int side : { -1, 1 }) {
            const auto yAt = [&](qreal x) {
                return middle + side * amplitude * std::abs(std::sin(std::numbers::pi * (x - shift) / link));
            };
            QPainterPath path(QPointF(-link, yAt(-link)));
            for (qreal x = -link; x <= width + link; x += 0.25)
                path.lineTo(x, yAt(x));
            painter.drawPath(path);
        }
    };
    lensChain(link / 2.0, 7.0, gold, 1.0);
    lensChain(link / 2.0, 4.0, gold, 0.8);
    lensChain(0.0, 7.0, green, 1.1);
    lensChain(0.0, 4.6, green, 0.8);
    lensChain(0.0, 2.2, green, 0.7);

    painter.setPen(Qt::NoPen);
    painter.setBrush(green);
    for (qreal x = 0.0; x <= width + link; x += link)
        painter.drawEllipse(QPointF(x, middle), 1.1, 1.1);
    painter.setBrush(gold);
    for (qreal x = link / 2.0; x <= width + link; x += link)
        painter.drawEllipse(QPointF(x, middle), 0.9, 0.9);

    painter.setPen(QPen(green, 1.2));
    painter.drawLine(QPointF(0.0, top), QPointF(width, top));
    painter.drawLine(QPointF(0.0, bottom), QPointF(width, bottom));
    painter.setPen(QPen(QColor(0xb9, 0xd8, 0xc3), 0.8));
    painter.drawLine(QPointF(0.0, 23.0), QPointF(width, 23.0));
}

} // namespace

ArtRenderer::ArtRenderer(const QString &artDir, int scale)
    : m_artDir(artDir)
    , m_scale(scale)
{
}

QString ArtRenderer::errorString() const
{
    return m_error;
}

bool ArtRenderer::paintSvg(QPainter &painter, const QString &fileName, const QRectF &target)
{
    const QString path = QDir(m_artDir).filePath(fileName);
    if (!QFileInfo(path).isFile()) {
        m_error = QStringLiteral("missing SVG source %1").arg(path);
        return false;
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        m_error = QStringLiteral("cannot render SVG source %1").arg(path);
        return false;
    }
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, target);
    return true;
}

QImage ArtRenderer::titleScreen()
{
    return paint(TitleScreenSize, m_scale, false, [this](QPainter &painter) {
        return paintSvg(painter, QStringLiteral("titleScreen.svg"), QRectF(QPointF(0, 0), TitleScreenSize))
            && paintSvg(painter, QStringLiteral("wordmark.svg"), TitleWordmarkRect);
    });
}

QImage ArtRenderer::leftColumn()
{
    return paint(ColumnSize, m_scale, true, [this](QPainter &painter) {
        return paintSvg(painter, QStringLiteral("column.svg"), QRectF(QPointF(0, 0), ColumnSize));
    });
}

QImage ArtRenderer::rightColumn()
{
    // The same column seen from the other side, so both are lit from the
    // middle of the window they frame.
    const QImage left = leftColumn();
    return left.isNull() ? left : left.mirrored(true, false);
}

QImage ArtRenderer::aboutTitle()
{
    return paint(AboutTitleSize, m_scale, false, [this](QPainter &painter) {
        return paintSvg(painter, QStringLiteral("aboutTitle.svg"), QRectF(QPointF(0, 0), AboutTitleSize))
            && paintSvg(painter, QStringLiteral("wordmark.svg"), AboutWordmarkRect)
            && paintSvg(painter, QStringLiteral("tagline.svg"), AboutTaglineRect);
    });
}

QImage ArtRenderer::listenIcon()
{
    return paint(ListenIconSize, m_scale, false, [this](QPainter &painter) {
        return paintSvg(painter, QStringLiteral("listenButton.svg"), QRectF(QPointF(0, 0), ListenIconSize));
    });
}

QImage ArtRenderer::awardStar()
{
    return paint(AwardStarSize, m_scale, true, [this](QPainter &painter) {
        return paintSvg(painter, QStringLiteral("awardStar.svg"), QRectF(QPointF(0, 0), AwardStarSize));
    });
}

QImage ArtRenderer::topOfDollar() const
{
    return paint(TopOfDollarSize, m_scale, false, [](QPainter &painter) {
        paintGuillocheStrip(painter, TopOfDollarSize);
        return true;
    });
}
