/*
 * Runs the print dialog on a high-resolution printer and, once it is accepted, wraps the printer
 * in a surface that draws in points through a PainterPageSurface; the job ends when that surface
 * is destroyed.
 */
#include "print/qtprintservice.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Owns the printer and its painter; ending the painter prints the page.
class PrinterPage final : public PageSurface
{
public:
    explicit PrinterPage(std::unique_ptr<QPrinter> printer)
        : m_printer(std::move(printer))
        , m_painter(m_printer.get())
        , m_surface(m_painter)
    {
        // Example: at 1200 dpi the scale is 1200 / 72, about 16.67, so one drawing unit is one
        // point.
        const qreal scale = m_printer->resolution() / 72.0;
        m_painter.scale(scale, scale);
    }
    // Runs before the members are destroyed, so the painter ends while its printer still exists.
    ~PrinterPage() override { m_painter.end(); }

    void drawPicture(QPointF topLeft, const QImage &picture) override { m_surface.drawPicture(topLeft, picture); }
    void setTextStyle(const QString &family, int pointSize, const QColor &colour) override
    {
        m_surface.setTextStyle(family, pointSize, colour);
    }
    void drawText(QPointF baseline, const QString &text) override { m_surface.drawText(baseline, text); }
    QSizeF pageSize() const override { return m_surface.pageSize(); }
    bool newPage() override { return m_printer->newPage(); }
    double textWidth(const QString &text) const override { return m_surface.textWidth(text); }
    QString elided(const QString &text, double widthPt) const override { return m_surface.elided(text, widthPt); }

private:
    // Members are built in declaration order and destroyed in reverse: the printer exists before
    // the painter begins on it, and the painter before the surface that uses it.
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    PainterPageSurface m_surface;
};

} // namespace

std::unique_ptr<PageSurface> QtPrintService::openPrintDialog()
{
    return openPrintDialogFor({});
}

std::unique_ptr<PageSurface> QtPrintService::openPrintDialogFor(const QString &documentName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Without a name the job keeps the printer's own, as the certificate's
    // always has.
    if (!documentName.isEmpty())
        printer->setDocName(documentName);
    QPrintDialog dialog(printer.get());
    // On cancel the printer is freed and nothing prints.
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printerPage(std::move(printer));
}

std::unique_ptr<PageSurface> printerPage(std::unique_ptr<QPrinter> printer)
{
    return std::make_unique<PrinterPage>(std::move(printer));
}
