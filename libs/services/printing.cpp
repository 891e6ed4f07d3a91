#include "services/printing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

PainterPageSurface::PainterPageSurface(QPainter &painter)
    : m_painter(painter)
{
}

void PainterPageSurface::drawPicture(QPointF topLeft, const QImage &picture)
{
    if (!picture.isNull())
        m_painter.drawImage(topLeft, picture);
}

void PainterPageSurface::setTextStyle(const QString &family, int pointSize, const QColor &colour)
{
    QFont font(family);
    // The painter already works in points; a point size would be scaled twice.
    font.setPixelSize(pointSize);
    m_painter.setFont(font);
    m_painter.setPen(colour);
}

void PainterPageSurface::drawText(QPointF baseline, const QString &text)
{
    // drawText at a point ignores line breaks, so the block goes line by line.
    const qreal lineSpacing = QFontMetricsF(m_painter.font()).lineSpacing();
    QPointF at = baseline;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        m_painter.drawText(at, line);
        at.ry() += lineSpacing;
    }
}

QSizeF PainterPageSurface::pageSize() const
{
    // The device's extent mapped back through the painter's scale, so a
    // printer at any resolution and an image both answer in points.
    const QPaintDevice *device = m_painter.device();
    if (device == nullptr)
        return {};
    return m_painter.combinedTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height())).size();
}

bool PainterPageSurface::newPage()
{
    auto *paged = dynamic_cast<QPagedPaintDevice *>(m_painter.device());
    return paged != nullptr && paged->newPage();
}

// Measured against the device drawn on: a printer's fonts are not hinted to
// a screen's pixels, and a width measured on the screen may not be the
// width printed.
double PainterPageSurface::textWidth(const QString &text) const
{
    return QFontMetricsF(m_painter.font(), m_painter.device()).horizontalAdvance(text);
}

QString PainterPageSurface::elided(const QString &text, double widthPt) const
{
    return QFontMetricsF(m_painter.font(), m_painter.device()).elidedText(text, Qt::ElideRight, widthPt);
}
