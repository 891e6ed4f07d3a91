#pragma once

#include <QString>

class FileLocations
{
public:
    virtual ~FileLocations() = default;
    virtual QString executablePath() const = 0;

    // The executable's parent's parent: in the application package,
    // Contents. Worked out from the path alone; it need not exist.
    QString contentsFolder() const;
    // The folder of the executable's parent's parent named "Resources": in the
    // application package, Contents/Resources. Empty if it does not exist.
    QString resourceFolder() const;
    // The folder in which the application package lies: the key file and the
    // card store's fixed path start from there.
    QString packageFolder() const;
};
