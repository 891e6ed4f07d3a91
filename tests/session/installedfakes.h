#pragma once

#include "fakeservices.h"
#include "platform/services.h"

#include <memory>

// A Services object of recording fakes, ready to install, with typed
// pointers to the fakes so a test can script them and read what they saw.
struct InstalledFakes
{
    InstalledFakes();
    std::unique_ptr<Services> take() { return std::move(services); }

    std::unique_ptr<Services> services;
    FakeAudioService *audio;
    FakeSpeech *speech;
    FakeMessageBox *messageBox;
    FakePrintService *printing;
    FakeSystemServices *system;
    FakeRandomSource *random;
    FakeFileLocations *files;
};
