#pragma once

#include "reportstore/reportstore.h"

#include <QDate>
#include <QList>

class PageSurface;

// The class summary: one line per pupil and drill in the columns Pupil,
// Drill, Rounds, Perfect, Best, Last and Trend (share right early and late
// in the term), over as many pages as the lines need, each page with the
// title, the date printed, the class (its program IDs), the days covered,
// "Page N of M" and
// the column headings. Painted onto any page surface, so the same pages go
// to the printer the certificate uses, to a PDF or to a test's recorder.
// Names are drawn as plain text with hidden characters shown as "?", and
// cut with "…" to their column, so the figures always stay on the paper.
// Where the surface cannot start another page, the last page that came out
// says how many lines are missing.
// `days` says which days the summary covers ("2026-09-01 to 2026-12-11").
void paintClassSummary(PageSurface &page, const QList<ReportStore::PupilDrill> &rows, const QDate &printedOn,
                       const QString &className, const QString &days = {});

// One pupil's drill on one line, as the page and the pupil view say it.
QString summaryLine(const ReportStore::PupilDrill &row);
QString trendText(const ReportStore::PupilDrill &row);
