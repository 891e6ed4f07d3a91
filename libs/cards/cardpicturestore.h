#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The card pictures live in one container file inside the application
// package, read afresh for every question: nothing is cached.

// "Picture1" to "Picture100" become "p1.bmp" to "p100.bmp"; any other name
// maps to no entry (an empty name).
QString cardEntryName(const QString &pictureName);

// The store's fixed place, starting from the folder that holds the package.
QString cardStorePath();

// Opens the store, reads the named picture's entry to its end (so its
// checksum is verified), closes the store and decodes the bytes. A missing or
// unopenable store is fatal: the message is shown and the program quits. A
// missing, damaged, oversized or undecodable entry gives a null picture.
// At a screen pixel ratio of 1 this is the 1x entry; above 1 see
// loadCardPicture.
QImage mMacLoadPicture(const QString &pictureName);

// As mMacLoadPicture, for a given device pixel ratio: above 1 the 2x entry,
// fitted by atPixelRatio; if that entry cannot be read, the 1x one.
QImage loadCardPicture(const QString &pictureName, qreal devicePixelRatio);

// What reading a picture from the store found: the picture (null for a bad
// entry, as above), or that the store itself is missing or cannot be opened.
struct CardPictureRead
{
    enum class Store { Read, Missing, Unreadable };
    QImage picture;
    Store store = Store::Read;
};

// As loadCardPicture, from the store at storePath (cardStorePath()), except
// that a missing or unopenable store is only reported: nothing is shown and
// nothing quits. It touches nothing but the store file and the picture it
// returns, so a worker thread can make a picture ready ahead of time.
CardPictureRead readCardPicture(const QString &storePath, const QString &pictureName, qreal devicePixelRatio);

// Decodes BMP bytes, refusing a file shorter than its own header says: Qt
// would decode a truncated bitmap into a full-size picture of garbage rows.
// Also refuses what no card can be: a header older than the Windows info
// header, a bit depth BMP does not have, and a picture whose pixels would not
// fit in the largest entry.
QImage decodeBmp(const QByteArray &bytes);

// A card picture (450 by 350 pixels, 24 bits) is about 460 KB, and 1.9 MB at
// twice the size. An entry far
// beyond that is damage, or a small store that inflates to gigabytes; it is
// refused as a picture that cannot be loaded.
inline constexpr qint64 kLargestCardEntryBytes = 8 * 1024 * 1024;

inline constexpr const char *kStoreMissingMessage =
    "Tillwise Resources not found.  Please reinstall from original download. [M8244A]";
inline constexpr const char *kStoreUnreadableMessage =
    "Unable to open Tillwise Resources.  Please reinstall from original download.  [M8244B]";
