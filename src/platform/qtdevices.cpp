/*
 * Builds the Devices bundle for Qt, each member a newly owned audio, speech or printing service.
 */
#include "platform/devices.h"

#include "platform/qtaudioservice.h"
#include "platform/qtprintservice.h"
#include "platform/qtspeech.h"

Devices makeQtDevices()
{
    Devices devices;
    devices.audio = std::make_unique<QtAudioService>();
    devices.speech = std::make_unique<QtSpeech>();
    devices.printing = std::make_unique<QtPrintService>();
    return devices;
}
