#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <memory>

class QPainter;

// One page to draw on, in points (1/72 inch) from the top left of the
// printable area. The page is printed when the surface is destroyed.
class PageSurface
{
public:
    virtual ~PageSurface() = default;
    virtual void drawPicture(QPointF topLeft, const QImage &picture) = 0;
    virtual void setTextStyle(const QString &family, int pointSize, const QColor &colour) = 0;
    // Draws a block of text whose first baseline is at `baseline`; every
    // line break starts a new line one line spacing further down.
    virtual void drawText(QPointF baseline, const QString &text) = 0;
};

class PrintService
{
public:
    virtual ~PrintService() = default;
    // Shows the print dialog; returns a page, or nothing when cancelled.
    virtual std::unique_ptr<PageSurface> openPrintDialog() = 0;
};

// A page surface over any painter whose unit is one point: a printer page, a
// PDF page or an image.
class PainterPageSurface : public PageSurface
{
public:
    explicit PainterPageSurface(QPainter &painter);
    void drawPicture(QPointF topLeft, const QImage &picture) override;
    void setTextStyle(const QString &family, int pointSize, const QColor &colour) override;
    void drawText(QPointF baseline, const QString &text) override;

private:
    QPainter &m_painter;
};
