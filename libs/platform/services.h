#pragma once

#include "services/audioservice.h"
#include "services/filelocations.h"
#include "services/messagebox.h"
#include "services/printing.h"
#include "services/randomsource.h"
#include "services/reportsocket.h"
#include "services/speech.h"
#include "services/systemservices.h"

#include <memory>

// Everything the program needs from the machine, reached through one object
// installed at start-up. The program installs the Qt implementations; tests
// install recording fakes.
struct Services
{
    std::unique_ptr<AudioService> audio;
    std::unique_ptr<Speech> speech;
    std::unique_ptr<MessageBox> messageBox;
    std::unique_ptr<PrintService> printing;
    std::unique_ptr<SystemServices> system;
    std::unique_ptr<RandomSource> random;
    std::unique_ptr<FileLocations> files;
    std::unique_ptr<ReportSockets> reportSockets;
};

// Never missing a member: whatever is not installed is a silent stand-in.
Services &services();
// Replaces the installed services, filling any that `next` lacks with silent
// stand-ins; returns the previous ones.
std::unique_ptr<Services> installServices(std::unique_ptr<Services> next);
