#pragma once

#include <QString>

// Loads the devices library from the application package (Contents/PlugIns,
// beside the folder of the executable) and installs its sound, speech and
// printing services in place of the silent stand-ins. Where the library is
// missing or cannot be loaded, says why on standard error and leaves the
// stand-ins: the program then runs silent and cannot print.
bool installDevicesLibrary();

// Where that library is looked for.
QString devicesLibraryPath();
