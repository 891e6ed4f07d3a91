#pragma once

#include "board/pupilprogress.h"

#include <QChartView>
#include <QDate>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// One pupil's progress over the days chosen: one line with a marker at each
// round for every drill, across the days from `from` to `to` (the rounds'
// own first and last day where a date is not valid), up the share right
// from 0 to 100 percent, with a legend naming the drills and the pupil's
// name as the title. Rounds outside the days are not drawn; with none left
// the chart says "No rounds in these days". Names are shown as plain text
// with hidden characters as "?", never read as markup. The drills keep
// their colours in the order given, so a parent matches the printed page's
// legend with the screen's.
class ProgressChartView : public QChartView
{
    Q_OBJECT

public:
    explicit ProgressChartView(QWidget *parent = nullptr);

    void setProgress(const QString &pupil, const QList<DrillProgress> &drills, QDate from, QDate to);

    // What the empty chart says, and whether it says it now.
    static QString emptyText();
    bool showsEmptyText() const;
};

// The same chart as an image of `pixels` pixels for a page: laid out at
// `pixels` / `pixelsPerPoint` points, the image's device pixel ratio set to
// match, so that a page surface draws it that many points wide and still
// sharp on paper. Text in it is sized for paper. Needs a QApplication (no
// window is shown; the offscreen platform will do).
QImage renderProgressChart(const QString &pupil, const QList<DrillProgress> &drills, QDate from, QDate to,
                           QSize pixels, qreal pixelsPerPoint = 1.0);
