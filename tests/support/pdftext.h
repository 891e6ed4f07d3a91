#pragma once

// Pages as the tests print them and read them back: a letter-size PDF, as
// the print dialog's printer makes one, and the text on a PDF's pages as
// poppler's pdftotext (poppler-utils) reads it, in the layout of the paper.

#include "print/qtprintservice.h"

#include <QList>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

// A page surface that writes a letter-size PDF to `path`.
inline std::unique_ptr<PageSurface> pdfPage(const QString &path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    return printerPage(std::move(printer));
}

// Each page's lines of text with their spaces evened out, blank lines left
// out; no pages when pdftotext cannot read the file.
inline QList<QStringList> pdfPages(const QString &pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    QStringList sheets = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed, the last one too.
    if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty())
        sheets.removeLast();
    QList<QStringList> pages;
    for (const QString &sheet : std::as_const(sheets)) {
        QStringList lines;
        for (const QString &line : sheet.split(QLatin1Char('\n'))) {
            if (!line.simplified().isEmpty())
                lines.append(line.simplified());
        }
        pages.append(lines);
    }
    return pages;
}

// The lines of every page, one after the other.
inline QStringList pdfLines(const QString &pdf)
{
    QStringList lines;
    for (const QStringList &page : pdfPages(pdf))
        lines += page;
    return lines;
}
