#pragma once

#include <QString>

// The collector key file switches the score report on. Line 1 is ignored;
// line 2 is the program ID, which names the multicast group the report goes
// to. Returns the program ID, or an empty text when the file is missing,
// unreadable, not a regular file, shorter than two lines, or its second line
// is not plain text.
QString readTallyportProgramId(const QString &path);
