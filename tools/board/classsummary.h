#pragma once

#include "reportstore.h"

#include <QDate>
#include <QList>

class PageSurface;

// The class summary page: one line per pupil and drill (rounds, perfect
// rounds, best and last score, share right early and late in the term),
// painted onto any page surface, so the same page goes to the printer the
// certificate uses, to a PDF or to a test's recorder. Names are drawn as
// plain text with hidden characters shown as "?". What does not fit on the
// page is counted on its last line.
void paintClassSummary(PageSurface &page, const QList<ReportStore::PupilDrill> &rows, const QDate &printedOn,
                       const QString &programIds);

// One pupil's drill on one line, as the page and the pupil view say it.
QString summaryLine(const ReportStore::PupilDrill &row);
QString trendText(const ReportStore::PupilDrill &row);
