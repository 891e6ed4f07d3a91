#include "media/pixelratio.h"

#include <QGuiApplication>
#include <QPainter>


QString twiceSizeName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName + QStringLiteral("@2x") : fileName.left(dot) + QStringLiteral("@2x") + fileName.mid(dot);
}

qreal screenPixelRatio()
{
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage atPixelRatio(QImage twiceSize, qreal ratio)
{
    if (twiceSize.isNull())
        return twiceSize;
    if (ratio < 2.0) {
        // Between 1 and 2 the 2x art is scaled down smoothly. Qt's smooth
        // scaling (an area average) took 1.5 ms for a twice-size card at 1.5,
        // which put a question past one frame there; the painter's smooth
        // (bilinear) transform takes 0.5 ms. At these ratios its samples lie
        // at most two art pixels apart, so it reads every pixel of the art:
        // on card 47 it differs from the area average by a PSNR of 45 dB at
        // 1.5 and 40 dB at 1.25, which no eye tells apart.
        const QSize device(qRound(twiceSize.width() / 2.0 * ratio), qRound(twiceSize.height() / 2.0 * ratio));
        QImage fitted(device, twiceSize.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        if (fitted.isNull())
            return {};
        fitted.fill(Qt::transparent);
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), device), twiceSize);
        painter.end();
        fitted.setDevicePixelRatio(ratio);
        return fitted;
    }
    // Setting the ratio detaches a shared image: a caller that hands over
    // its only copy saves a copy of 2.5 MB per twice-size card.
    twiceSize.setDevicePixelRatio(2.0);
    return twiceSize;
}
