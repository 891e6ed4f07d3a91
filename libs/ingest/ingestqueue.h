#pragma once

#include "reportstore/reportstore.h"

#include <QHash>
#include <QList>
#include <QString>

#include <deque>

// The reports heard and not yet kept, fair between computers.
//
// One computer that floods (a stuck program, a prank) must not push another
// pupil's round out: each computer has a line of its own, batches take from
// the lines in turn, and when the queue is full it is the computer with the
// longest line that loses its own report. The memory stays bounded by
// kLongestQueue reports, plus at most one batch put back after a failed
// write.
class IngestQueue
{
public:
    static constexpr qsizetype kLongestQueue = 20'000;

    // False when the report was dropped: the queue was full and its
    // computer already had the longest line.
    bool push(const ReportStore::Incoming &report);

    // Up to `most` reports, taken from the computers in turn, each
    // computer's in the order heard.
    QList<ReportStore::Incoming> take(qsizetype most);

    // A batch that could not be written goes back in front of what came
    // after it, in its order: kept, never dropped.
    void putBack(const QList<ReportStore::Incoming> &batch);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    qint64 dropped() const { return m_dropped; }
    // Who lost reports to a full queue, and how many each.
    const QHash<QString, qint64> &droppedBy() const { return m_droppedBy; }

private:
    using Line = std::deque<ReportStore::Incoming>;
    Line &lineOf(const QString &computer);
    void dropOneFromLongest(const QString &arriving);

    QHash<QString, Line> m_lines;
    // The computers with reports waiting, in the order they are served.
    std::deque<QString> m_turns;
    qsizetype m_size = 0;
    qint64 m_dropped = 0;
    QHash<QString, qint64> m_droppedBy;
};
