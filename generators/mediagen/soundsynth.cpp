#include "mediagen/soundsynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Rate = SoundSynth::SampleRate;

std::vector<float> silence(double seconds)
{
    return std::vector<float>(std::size_t(std::lround(seconds * Rate)), 0.0f);
}

std::size_t sampleAt(double seconds)
{
    return std::size_t(std::lround(seconds * Rate));
}

// A raised-cosine ramp from 0 to 1: its slope is zero at both ends, so an
// envelope built from it never makes the corner that the ear hears as a click.
double ramp(double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    return 0.5 - 0.5 * std::cos(Pi * x);
}

struct Partial
{
    double ratio;     // to the fundamental
    double amplitude;
    double decay;     // time constant in seconds
};

// A struck tone (bell, glockenspiel bar, marimba key): each partial dies away
// on its own, the high ones first, which is what makes it sound struck rather
// than electronic.
void addStrike(std::vector<float> &out, double start, double frequency, double level,
               std::initializer_list<Partial> partials, double attack)
{
    const std::size_t first = sampleAt(start);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = double(i - first) / Rate;
        double value = 0.0;
        for (const Partial &p : partials)
            value += p.amplitude * std::exp(-t / p.decay) * std::sin(2.0 * Pi * frequency * p.ratio * t);
        out[i] += float(level * ramp(t / attack) * value);
    }
}

// A held, gently gliding tone with a few soft harmonics and no sharp edges:
// the phase is accumulated so that the glide itself cannot crack.
void addHeldTone(std::vector<float> &out, double start, double duration, double fromHz, double toHz,
                 std::initializer_list<double> harmonics, double attack, double release)
{
    const std::size_t first = sampleAt(start);
    const std::size_t count = sampleAt(duration);
    double phase = 0.0;
    for (std::size_t n = 0; n < count && first + n < out.size(); ++n) {
        const double t = double(n) / Rate;
        const double progress = t / duration;
        const double frequency = fromHz * std::pow(toHz / fromHz, progress);
        const double envelope = ramp(t / attack) * ramp((duration - t) / release) * std::exp(-t / 0.9);
        double value = 0.0;
        int harmonic = 1;
        for (double amplitude : harmonics) {
            value += amplitude * std::sin(harmonic * phase);
            ++harmonic;
        }
        out[first + n] += float(envelope * value);
        phase += 2.0 * Pi * frequency / Rate;
    }
}

// Fades the tail to exact silence, then scales the whole sound to the peak
// asked for, so loudness is chosen here and never left to chance sums.
void finish(std::vector<float> &samples, double fadeOutSeconds, double peak)
{
    const std::size_t fade = std::min(samples.size(), sampleAt(fadeOutSeconds));
    for (std::size_t i = 0; i < fade; ++i) {
        const std::size_t index = samples.size() - fade + i;
        samples[index] *= float(ramp(double(fade - 1 - i) / double(fade - 1)));
    }
    float maxAbs = 0.0f;
    for (float s : samples)
        maxAbs = std::max(maxAbs, std::abs(s));
    if (maxAbs <= 0.0f)
        return;
    const float scale = float(peak) / maxAbs;
    for (float &s : samples)
        s *= scale;
}

// xorshift32: tiny, and unlike the standard distributions it yields the same
// numbers with every compiler and library, which keeps the files reproducible.
class NoiseSource
{
public:
    explicit NoiseSource(std::uint32_t seed) : m_state(seed) { }
    double next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return double(m_state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t m_state;
};

// Chamberlin state-variable filter, band-pass output: cheap, stable at these
// frequencies, and its centre can move every sample for a sweep.
class BandPass
{
public:
    double process(double input, double centreHz)
    {
        constexpr double damping = 1.0 / 1.4;
        const double f = 2.0 * std::sin(Pi * centreHz / Rate);
        m_low += f * m_band;
        const double high = input - m_low - damping * m_band;
        m_band += f * high;
        return m_band;
    }

private:
    double m_low = 0.0;
    double m_band = 0.0;
};

} // namespace

std::vector<float> SoundSynth::correctAnswer()
{
    // C5 E5 G5 C6: a major arpeggio reads as "yes!" in any culture of school music.
    std::vector<float> out = silence(0.70);
    const double notes[] = { 523.25, 659.26, 783.99, 1046.50 };
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        addStrike(out, 0.085 * i, notes[i], last ? 1.1 : 0.85,
                  { { 1.0, 1.0, last ? 0.30 : 0.14 },
                    { 2.0, 0.30, last ? 0.12 : 0.07 },
                    { 3.0, 0.08, 0.05 },
                    { 4.0, 0.03, 0.03 } },
                  0.006);
    }
    finish(out, 0.12, 0.56);
    return out;
}

std::vector<float> SoundSynth::wrongAnswer()
{
    // A3 falling to F3, round and quiet; the second note sags a little, like a
    // friendly "uh-oh", so the pupil is told without being scolded.
    std::vector<float> out = silence(0.64);
    addHeldTone(out, 0.00, 0.26, 220.0, 216.0, { 1.0, 0.26, 0.08, 0.03 }, 0.03, 0.07);
    addHeldTone(out, 0.21, 0.42, 174.6, 163.0, { 1.0, 0.26, 0.08, 0.03 }, 0.03, 0.16);
    finish(out, 0.02, 0.22);
    return out;
}

std::vector<float> SoundSynth::beep()
{
    // A rising "bip", like a small bubble: short enough to sit under every click.
    std::vector<float> out = silence(0.09);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / Rate;
        const double frequency = 720.0 * std::pow(1150.0 / 720.0, std::min(1.0, t / 0.06));
        const double envelope = ramp(t / 0.006) * std::exp(-t / 0.028);
        out[i] = float(envelope * (std::sin(phase) + 0.12 * std::sin(2.0 * phase)));
        phase += 2.0 * Pi * frequency / Rate;
    }
    finish(out, 0.02, 0.34);
    return out;
}

std::vector<float> SoundSynth::nextCard()
{
    // Band-passed noise whose centre sweeps upwards reads as a card sliding off
    // the pack; a windowed tick at the start is the card's edge leaving it. Two
    // filter stages in a row keep the hiss above the band out: one stage alone
    // leaves a harsh top that sounds like a badly tuned radio.
    std::vector<float> out = silence(0.28);
    NoiseSource noise(0x7111u);
    BandPass first;
    BandPass second;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / Rate;
        const double centre = 900.0 * std::pow(3600.0 / 900.0, std::min(1.0, t / 0.12));
        const double filtered = second.process(first.process(noise.next(), centre), centre);
        const double envelope = ramp(t / 0.03) * std::exp(-std::max(0.0, t - 0.04) / 0.06);
        out[i] = float(envelope * filtered);
    }

    const double tickStart = 0.010;
    const double tickLength = 0.004;
    for (std::size_t i = sampleAt(tickStart); i < sampleAt(tickStart + tickLength); ++i) {
        const double t = double(i) / Rate - tickStart;
        const double window = std::sin(Pi * t / tickLength);
        out[i] += float(0.12 * window * window * std::sin(2.0 * Pi * 2600.0 * t));
    }
    finish(out, 0.04, 0.30);
    return out;
}

std::vector<float> SoundSynth::chime()
{
    // Two glockenspiel strikes a fifth apart (A5, then E6). The partial ratios
    // 2.756 and 5.404 are those of a free bar, which is what makes it a bell
    // rather than an organ.
    std::vector<float> out = silence(1.35);
    const auto strike = [&out](double start, double frequency, double level) {
        addStrike(out, start, frequency, level,
                  { { 1.0, 1.0, 0.55 },
                    { 2.0, 0.06, 0.25 },
                    { 2.756, 0.30, 0.16 },
                    { 5.404, 0.10, 0.06 } },
                  0.005);
    };
    strike(0.00, 880.0, 0.9);
    strike(0.14, 1318.51, 1.0);
    finish(out, 0.30, 0.50);
    return out;
}
