#pragma once

#include "services/audioservice.h"

#include <QByteArray>
#include <QImage>

#include <memory>

// The pictures, sounds and help texts of the application package's resource
// folder, one accessor per item. Each loads its file on first use and keeps
// it for the rest of the run, so every caller shares one object:
// - a picture that failed to load is tried again on the next call;
// - a sound or a help text is tried once, and keeps that result for good.
// On a screen with more than one device pixel per layout pixel a picture
// comes from its twice-size file, fitted to that ratio (see atPixelRatio in
// cardpicturestore.h), so it keeps its layout size and stays sharp.
namespace Media {

inline constexpr qint64 kLongestHelpTextBytes = 1024 * 1024;

QImage LColumn50x200();
QImage RColumn50x200();
QImage titleScreen();
QImage aboutTitle();
QImage topOfDollar();
QImage pListenButton_th1();
QImage pAwardStarPrint();

// The certificate's pictures for the printer, whose resolution is far above
// any screen's: always the twice-size pictures, with device pixel ratio 2.
QImage aboutTitleAt2x();
QImage pAwardStarPrintAt2x();

std::shared_ptr<Sound> CorrectAnswer();
std::shared_ptr<Sound> WrongAnswer();
std::shared_ptr<Sound> myBeep();
std::shared_ptr<Sound> NextCard();
std::shared_ptr<Sound> chime();

// Help texts, as stored in their files (no change of encoding), read only
// from a regular file and at most kLongestHelpTextBytes of it; empty when the
// file could not be read.
QByteArray ReadMeFirst0();
QByteArray ReadMeFirstMac1();
QByteArray ReadMeFirstMac2();
QByteArray ReadMeFirstMac3();
QByteArray ReadMeFirstMac4();
QByteArray ReadMeFirst6();
QByteArray ReadMeFirst7();
QByteArray ReadMeFirstMac8();

// Loads every sound now through the installed audio service, so none is
// read from disk on the first press of a button. Sounds loaded before, by
// an earlier service, are loaded again.
void preloadSounds();

// Plays the sound if it loaded; a missing sound simply stays silent.
void play(const std::shared_ptr<Sound> &sound);

// Empties every slot, as at process start, releasing the loaded pictures and
// sounds. The program calls it before the application object goes;
// tests call it between the many sessions they run in one process.
void clearCache();

} // namespace Media
