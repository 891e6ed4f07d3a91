#pragma once

#include "services/printing.h"

class QPrinter;

class QtPrintService final : public PrintService
{
public:
    std::unique_ptr<PageSurface> openPrintDialog() override;
    std::unique_ptr<PageSurface> openPrintDialogFor(const QString &documentName) override;
};

// A page on this printer, one unit a point from the top left of its
// printable area; the page is printed when the surface is released. The
// print dialog hands its printer here; tests hand a printer that writes PDF.
std::unique_ptr<PageSurface> printerPage(std::unique_ptr<QPrinter> printer);
