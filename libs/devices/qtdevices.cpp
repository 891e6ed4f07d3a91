/*
 * Builds the Qt device set: one audio, one speech and one printing service, each owned by the
 * returned Devices.
 */
#include "services/devices.h"

#include "print/qtprintservice.h"
#include "sound/qtaudioservice.h"
#include "sound/qtspeech.h"

Devices makeQtDevices()
{
    Devices devices;
    devices.audio = std::make_unique<QtAudioService>();
    devices.speech = std::make_unique<QtSpeech>();
    devices.printing = std::make_unique<QtPrintService>();
    return devices;
}
