#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;

// One page to draw on, in points (1/72 inch) from the top left of the
// printable area. The page is printed when the surface is destroyed.
//
// A document longer than a page asks for the next one and lays its text out
// by measuring it. Those calls have plain answers here, so a surface that
// only records what is drawn need not answer them: a letter page less
// half-inch margins, no page after the first, text of no width, nothing cut.
class PageSurface
{
public:
    virtual ~PageSurface() = default;
    virtual void drawPicture(QPointF topLeft, const QImage &picture) = 0;
    virtual void setTextStyle(const QString &family, int pointSize, const QColor &colour) = 0;
    // Draws a block of text whose first baseline is at `baseline`; every
    // line break starts a new line one line spacing further down.
    virtual void drawText(QPointF baseline, const QString &text) = 0;

    // The printable area, in points.
    virtual QSizeF pageSize() const { return {540, 720}; }
    // Finishes the page drawn so far and starts a blank one of the same size;
    // false when no further page can be started, and the page drawn so far
    // is still the current one.
    virtual bool newPage() { return false; }
    // How far `text` reaches, in points, in the current text style.
    virtual double textWidth(const QString &) const { return 0; }
    // `text` cut at its end with "…" so it reaches no further than
    // `widthPt` points in the current text style; unchanged when it fits.
    virtual QString elided(const QString &text, double /*widthPt*/) const { return text; }
};

class PrintService
{
public:
    virtual ~PrintService() = default;
    // Shows the print dialog; returns a page, or nothing when cancelled.
    virtual std::unique_ptr<PageSurface> openPrintDialog() = 0;
    // The same, for a print job the print queue lists as `documentName`.
    // A service with no queue to list it has nothing to name.
    virtual std::unique_ptr<PageSurface> openPrintDialogFor(const QString &documentName)
    {
        Q_UNUSED(documentName);
        return openPrintDialog();
    }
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
    QSizeF pageSize() const override;
    // On a printer or PDF writer; an image has only the one page.
    bool newPage() override;
    double textWidth(const QString &text) const override;
    QString elided(const QString &text, double widthPt) const override;

private:
    QPainter &m_painter;
};
