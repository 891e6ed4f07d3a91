#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QPainter;
class QRectF;

// Draws the pictures of the resource folder: most from the SVG sources in the
// art folder, the banknote strip in code because it is pure geometry. A
// picture that cannot be drawn comes back null, with errorString() saying why.
// The sizes below are layout sizes; a renderer of scale 2 draws every picture
// natively on twice as many pixels each way, for high-resolution screens and
// printing.
class ArtRenderer
{
public:
    static constexpr QSize TitleScreenSize { 675, 155 };
    static constexpr QSize ColumnSize { 50, 200 };
    static constexpr QSize AboutTitleSize { 445, 72 };
    static constexpr QSize TopOfDollarSize { 316, 25 };
    static constexpr QSize ListenIconSize { 32, 32 };
    static constexpr QSize AwardStarSize { 180, 180 };

    explicit ArtRenderer(const QString &artDir, int scale = 1);

    QImage titleScreen();
    QImage leftColumn();
    QImage rightColumn();
    QImage aboutTitle();
    QImage topOfDollar() const;
    // Opaque, because it is stored as a 24-bit BMP, which has no alpha.
    QImage listenIcon();
    QImage awardStar();

    QString errorString() const;

private:
    bool paintSvg(QPainter &painter, const QString &fileName, const QRectF &target);

    QString m_artDir;
    int m_scale;
    QString m_error;
};
