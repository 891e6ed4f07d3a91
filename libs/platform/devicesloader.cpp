#include "platform/devicesloader.h"

#include "platform/services.h"
#include "services/devices.h"

#include <QLibrary>

QString devicesLibraryPath()
{
    return services().files->contentsFolder() + QStringLiteral("/PlugIns/") + QLatin1String(TILLWISE_DEVICES_LIBRARY);
}

bool installDevicesLibrary()
{
    QLibrary library(devicesLibraryPath());
    // The services it makes live until the program ends, and their code with them.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    auto *make = reinterpret_cast<MakeDevicesFunction *>(library.resolve(kMakeDevicesSymbol));
    // A missing file, a failed load and a missing symbol all end here, since resolve then returns
    // null.
    if (make == nullptr) {
        qWarning("Tillwise runs without sound, speech and printing: %s", qPrintable(library.errorString()));
        return false;
    }
    Devices devices;
    make(&devices);
    Services &installed = services();
    if (devices.audio)
        installed.audio = std::move(devices.audio);
    if (devices.speech)
        installed.speech = std::move(devices.speech);
    if (devices.printing)
        installed.printing = std::move(devices.printing);
    return true;
}
