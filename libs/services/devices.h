#pragma once

#include "services/audioservice.h"
#include "services/printing.h"
#include "services/speech.h"

#include <memory>

// The services that play, speak and print. They need Qt's multimedia, speech
// and printing libraries, which with the sound system's own libraries take
// longer to load than the whole of the first window; so the program keeps
// them in a library of their own, loaded once that window is on the screen.
struct Devices
{
    std::unique_ptr<AudioService> audio;
    std::unique_ptr<Speech> speech;
    std::unique_ptr<PrintService> printing;
};

// Builds them on Qt. Part of the devices library; tests that hear or print
// for real link it directly.
Devices makeQtDevices();

// The C entry point of the loadable devices library: fills `devices`.
using MakeDevicesFunction = void(Devices *devices);
inline constexpr const char *kMakeDevicesSymbol = "tillwiseMakeDevices";
