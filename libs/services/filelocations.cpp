/*
 * Works out the application package's folders from the executable's path alone, by stepping up
 * through the folders above it.
 */
#include "services/filelocations.h"

#include <QDir>
#include <QFileInfo>

QString FileLocations::contentsFolder() const
{
    return QDir::cleanPath(QFileInfo(executablePath()).absolutePath() + QStringLiteral("/..")); // above Contents/MacOS
}

QString FileLocations::resourceFolder() const
{
    QDir dir(contentsFolder());
    if (!dir.exists() || !dir.cd(QStringLiteral("Resources")))
        return {};
    return dir.absolutePath();
}

QString FileLocations::packageFolder() const
{
    QDir dir = QFileInfo(executablePath()).absoluteDir(); // Contents/MacOS
    // If any of the three steps up fails, the result is empty rather than a folder above the wrong
    // level.
    for (int level = 0; level < 3; ++level) {            // Contents, Tillwise.app, its folder
        if (!dir.cdUp())
            return {};
    }
    return dir.absolutePath();
}
