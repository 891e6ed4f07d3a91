#include "platform/printing.h"

#include <QFont>
#include <QFontMetricsF>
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
