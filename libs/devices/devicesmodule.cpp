// The entry point of the devices library the program loads at run time.

#include "services/devices.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void tillwiseMakeDevices(Devices *devices)
{
    *devices = makeQtDevices();
}
