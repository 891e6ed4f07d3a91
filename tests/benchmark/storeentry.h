#pragma once

#include <QByteArray>
#include <QString>

// The bytes of one entry of the card store, read with no limit and no
// decoding: what the benchmarks compare a whole picture load against.
// Empty when the store or the entry cannot be read.
QByteArray readStoreEntry(const QString &store, const QString &entryName);
