// Prints the loud stretches of a recording: a raw take of the sound server's
// monitor (signed 16-bit little-endian mono at 22050 Hz, as soundserver.sh
// --record writes it) or a WAVE file. For judging by hand, or from a script,
// whether and how long something was heard.
//
//   measure_loudness FILE [--rate HZ] [--threshold RMS]

#include "loudness.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    int rate = 22050;
    double threshold = 0.01;
    QString path;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--rate") && !args.isEmpty())
            rate = args.takeFirst().toInt();
        else if (arg == QLatin1String("--threshold") && !args.isEmpty())
            threshold = args.takeFirst().toDouble();
        else
            path = arg;
    }
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: measure_loudness FILE [--rate HZ] [--threshold RMS]\n");
        return 2;
    }
    const QByteArray bytes = file.readAll();
    const MonoPcm pcm = bytes.startsWith("RIFF") ? pcmFromWav(bytes) : pcmFromRaw(bytes, rate);
    const QList<LoudStretch> stretches = loudStretches(pcm, threshold);
    std::printf("recorded: %lld ms\n", pcm.rate > 0 ? static_cast<long long>(pcm.samples.size()) * 1000 / pcm.rate : 0LL);
    for (const LoudStretch &s : stretches)
        std::printf("loud: %6d ms to %6d ms (%d ms)\n", s.startMs, s.endMs, s.lengthMs());
    std::printf("stretches: %lld, loud in total: %d ms\n", static_cast<long long>(stretches.size()), totalLoudMs(stretches));
    return 0;
}
