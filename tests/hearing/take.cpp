/*
 * Records a sound server's monitor with parec as mono 16-bit samples at 22050 Hz, from
 * construction until finish() or destruction, then reduces the samples to loud stretches. The
 * recording stays in m_pcm, so stretches() can judge the same take again with other bridging.
 */
#include "take.h"

#include <QFile>
#include <QStringList>
#include <QtTest>

namespace {
constexpr int kRecordRate = 22050;
}

Take::Take(const QString &monitor)
{
    QString name = monitor;
    // An empty name falls back to the environment's monitor, then to "rec.monitor".
    if (name.isEmpty())
        name = qEnvironmentVariable("TILLWISE_SOUND_MONITOR", QStringLiteral("rec.monitor"));
    m_recorder.setProgram(QStringLiteral("parec"));
    m_recorder.setArguments({QStringLiteral("-d"), name, QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                             QStringLiteral("--rate=%1").arg(kRecordRate), QStringLiteral("--latency-msec=20")});
    m_recorder.start();
    m_started = m_recorder.waitForStarted(5000);
    // The recorder connects to the server asynchronously.
    QTest::qWait(400);
}

Take::~Take()
{
    finish();
}

QList<LoudStretch> Take::finish()
{
    // Later calls skip this and reuse m_pcm.
    if (m_recorder.state() != QProcess::NotRunning) {
        QTest::qWait(500); // the tail of the last sound
        m_recorder.terminate();
        m_recorder.waitForFinished(5000);
        m_pcm = pcmFromRaw(m_recorder.readAllStandardOutput(), kRecordRate);
    }
    return loudStretches(m_pcm);
}

QList<LoudStretch> Take::stretches(int bridgeMs) const
{
    return loudStretches(m_pcm, 0.01, 10, bridgeMs);
}

QList<LoudStretch> loudStretchesOfFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives no stretches, like silence.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return loudStretches(pcmFromWav(file.readAll()));
}

QString describe(const QList<LoudStretch> &stretches)
{
    QStringList parts;
    for (const LoudStretch &s : stretches)
        parts.append(QStringLiteral("%1-%2").arg(s.startMs).arg(s.endMs));
    return parts.isEmpty() ? QStringLiteral("silence") : parts.join(QLatin1Char(' '));
}

bool aboutAsLong(int heardMs, int expectedMs)
{
    // E.g. expected 400 ms allows 300–500; expected 80 allows 50–110, the 30 ms floor.
    return qAbs(heardMs - expectedMs) <= qMax(30, expectedMs / 4);
}
