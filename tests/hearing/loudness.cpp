/*
 * Turns recordings into mono float samples and finds their loud stretches. The input can be raw
 * 16-bit little-endian bytes or a 16-bit WAVE file parsed by readWavPcm. loudStretches scans fixed
 * windows by RMS and joins nearby loud windows, and the totals then sum or span the stretches it
 * returns.
 */
#include "loudness.h"

#include "services/wavinfo.h"

#include <QtEndian>

#include <cmath>

MonoPcm pcmFromRaw(const QByteArray &s16le, int rate)
{
    MonoPcm pcm;
    pcm.rate = rate;
    const auto *bytes = reinterpret_cast<const uchar *>(s16le.constData());
    const qsizetype count = s16le.size() / 2;
    pcm.samples.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        pcm.samples.push_back(float(qFromLittleEndian<qint16>(bytes + 2 * i)) / 32768.0f);
    return pcm;
}

MonoPcm pcmFromWav(const QByteArray &wav)
{
    const std::optional<WavPcm> pcm = readWavPcm(wav);
    if (!pcm || pcm->bitsPerSample != 16)
        return {};
    MonoPcm mono;
    mono.rate = pcm->sampleRate;
    const auto *bytes = reinterpret_cast<const uchar *>(pcm->samples.constData());
    const qsizetype frameBytes = 2 * pcm->channels;
    // Each frame holds one 16-bit sample per channel, and the channels are averaged; a partial
    // frame at the end is skipped.
    for (qsizetype frame = 0; frame + frameBytes <= pcm->samples.size(); frame += frameBytes) {
        float sum = 0;
        for (int c = 0; c < pcm->channels; ++c)
            sum += float(qFromLittleEndian<qint16>(bytes + frame + 2 * c)) / 32768.0f;
        mono.samples.push_back(sum / float(pcm->channels));
    }
    return mono;
}

QList<LoudStretch> loudStretches(const MonoPcm &pcm, double threshold, int windowMs, int bridgeMs)
{
    QList<LoudStretch> stretches;
    if (pcm.rate <= 0 || windowMs <= 0)
        return stretches;
    // Integer arithmetic, e.g. 22050 Hz and 10 ms give 220 samples; windows do not overlap and a
    // partial last window is ignored.
    const size_t window = size_t(qMax(1, pcm.rate * windowMs / 1000));
    for (size_t start = 0; start + window <= pcm.samples.size(); start += window) {
        double energy = 0;
        for (size_t i = start; i < start + window; ++i)
            energy += double(pcm.samples[i]) * double(pcm.samples[i]);
        if (std::sqrt(energy / double(window)) <= threshold)
            continue;
        const int from = int(qint64(start) * 1000 / pcm.rate);
        const int to = int(qint64(start + window) * 1000 / pcm.rate);
        // Example: a stretch ending at 300 ms and a loud window starting at 400 ms are 100 ms
        // apart, under 120, so they join.
        if (!stretches.isEmpty() && from - stretches.last().endMs < bridgeMs)
            stretches.last().endMs = to;
        else
            stretches.append({from, to});
    }
    return stretches;
}

int totalLoudMs(const QList<LoudStretch> &stretches)
{
    int total = 0;
    for (const LoudStretch &s : stretches)
        total += s.lengthMs();
    return total;
}

int loudSpanMs(const QList<LoudStretch> &stretches)
{
    // Quiet gaps between the first and last stretch count toward the span.
    return stretches.isEmpty() ? 0 : stretches.last().endMs - stretches.first().startMs;
}
