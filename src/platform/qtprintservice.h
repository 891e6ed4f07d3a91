/*
 * Qt print service that hands out a page surface from its print dialog.
 */
#pragma once

#include "platform/printing.h"

class QtPrintService final : public PrintService
{
public:
    std::unique_ptr<PageSurface> openPrintDialog() override;
};
