// The queue between the network and the board's file: fair between
// computers, bounded, and a batch the file refused goes back in front.

#include "ingest/ingestqueue.h"

#include <QtTest>

namespace {

// A report told apart by its computer and its number in that computer's
// sending order; the queue never looks inside the report.
ReportStore::Incoming from(const QString &computer, int number)
{
    ReportStore::Incoming incoming;
    incoming.computer = computer;
    incoming.report.name = QStringLiteral("Pupil");
    incoming.report.score = number;
    return incoming;
}

QStringList described(const QList<ReportStore::Incoming> &batch)
{
    QStringList texts;
    for (const ReportStore::Incoming &incoming : batch)
        texts.append(QStringLiteral("%1#%2").arg(incoming.computer).arg(incoming.report.score));
    return texts;
}

} // namespace

class IngestQueueTest : public QObject
{
    Q_OBJECT

private slots:
    void batchesTakeFromEachComputerInTurnAndKeepEachOnesOrder()
    {
        IngestQueue queue;
        for (int i = 1; i <= 4; ++i)
            queue.push(from(QStringLiteral("flood"), i));
        queue.push(from(QStringLiteral("ann"), 1));
        queue.push(from(QStringLiteral("bo"), 1));
        queue.push(from(QStringLiteral("ann"), 2));
        QCOMPARE(described(queue.take(5)),
                 (QStringList{"flood#1", "ann#1", "bo#1", "flood#2", "ann#2"}));
        QCOMPARE(described(queue.take(5)), (QStringList{"flood#3", "flood#4"}));
        QVERIFY(queue.isEmpty());
    }

    // A computer that floods fills the queue with its own reports; when it
    // is full, it is that computer that loses reports, never a pupil at
    // another computer, and the teacher can be told who lost how many.
    void aFloodingComputerLosesItsOwnReportsFirst()
    {
        IngestQueue queue;
        for (int i = 0; i < IngestQueue::kLongestQueue; ++i)
            QVERIFY(queue.push(from(QStringLiteral("10.0.0.99"), i)));
        QVERIFY(!queue.push(from(QStringLiteral("10.0.0.99"), -1)));
        for (int pupil = 1; pupil <= 30; ++pupil)
            QVERIFY(queue.push(from(QStringLiteral("10.0.0.%1").arg(pupil), 7)));
        QCOMPARE(queue.size(), IngestQueue::kLongestQueue);
        QCOMPARE(queue.dropped(), 31);
        QCOMPARE(queue.droppedBy(), (QHash<QString, qint64>{{QStringLiteral("10.0.0.99"), 31}}));
        // Every pupil's report comes out in the first batch, among the
        // flood's.
        const QStringList first = described(queue.take(60));
        for (int pupil = 1; pupil <= 30; ++pupil)
            QVERIFY2(first.contains(QStringLiteral("10.0.0.%1#7").arg(pupil)), qPrintable(first.join(' ')));
    }

    void aRefusedBatchGoesBackInFrontInItsOrder()
    {
        IngestQueue queue;
        for (int i = 1; i <= 3; ++i) {
            queue.push(from(QStringLiteral("ann"), i));
            queue.push(from(QStringLiteral("bo"), i));
        }
        const QList<ReportStore::Incoming> refused = queue.take(4);
        QCOMPARE(described(refused), (QStringList{"ann#1", "bo#1", "ann#2", "bo#2"}));
        queue.push(from(QStringLiteral("cy"), 1));
        queue.putBack(refused);
        QCOMPARE(queue.size(), 7);
        // Each computer's refused reports come before what it sent after
        // them; the computers still take turns.
        QCOMPARE(described(queue.take(100)),
                 (QStringList{"ann#1", "bo#1", "cy#1", "ann#2", "bo#2", "ann#3", "bo#3"}));
    }
};

QTEST_GUILESS_MAIN(IngestQueueTest)
#include "tst_ingestqueue.moc"
