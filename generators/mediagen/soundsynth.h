#pragma once

#include <vector>

// The program's five sounds, synthesised from fixed formulas (and a fixed noise
// seed) so that every build writes byte-identical files. Samples are mono, at
// SampleRate, nominally in [-1, 1]. Each sound begins and ends in silence and
// peaks well below full scale: these play many times an hour to a child.
class SoundSynth
{
public:
    static constexpr int SampleRate = 44100;

    // A bright rising arpeggio: "well done".
    static std::vector<float> correctAnswer();
    // A soft, low, falling pair of notes: "not quite", never a buzzer.
    static std::vector<float> wrongAnswer();
    // A tiny blip for button presses.
    static std::vector<float> beep();
    // A soft swish of a card being dealt.
    static std::vector<float> nextCard();
    // A small two-strike bell for the end of a round.
    static std::vector<float> chime();
};
