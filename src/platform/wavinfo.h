#pragma once

#include <QByteArray>

// Playing time of a RIFF/WAVE recording in milliseconds, from its header;
// -1 when the bytes are not a WAVE file with a format and a data chunk.
int wavLengthMs(const QByteArray &bytes);
