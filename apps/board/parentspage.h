#pragma once

#include "board/pupilprogress.h"

#include <QDate>
#include <QList>
#include <QString>

class PageSurface;

// What one pupil's page for the parents shows: the pupil's rounds of each
// drill from `from` to `to` (both included; a date that is not valid leaves
// that end open).
struct ParentsPage
{
    QString pupil;
    QString className;
    QDate from;
    QDate to;
    QList<DrillProgress> drills;
};

// A page for each pupil, in the order given, in one print job: the pupil's
// name, the class, the days covered, the date printed, the progress chart,
// and for each drill its rounds, best and last score and trend, with
// "Page N of M" on every page. A pupil with more drills than one page holds
// goes on to a further page of their own. Only the rounds within the days
// are counted. Names are plain text with hidden characters shown as "?",
// cut with "…" to the paper. Where the surface cannot start another page,
// the last page that came out says whose pages are missing.
void paintParentsPages(PageSurface &page, const QList<ParentsPage> &pupils, const QDate &printedOn);
