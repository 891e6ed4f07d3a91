#pragma once

#include <QString>

class QFile;

// Opens the file for reading only when it is a regular file (a symbolic link
// to one is followed). Anything else is refused before a byte is read: a
// folder, a device such as /dev/zero that never ends, or a FIFO whose opening
// would wait for a writer for ever.
bool openRegularFile(QFile &file, const QString &path);
