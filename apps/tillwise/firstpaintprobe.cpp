/*
 * Installs a first-paint watch only when TILLWISE_FIRST_PAINT_PROBE is set. One turn after the
 * first window paint, the watch prints one line about that window, the card store and the
 * tallyport flag, then quits.
 */
#include "tillwise/firstpaintprobe.h"

#include "cards/cardpicturestore.h"
#include "platform/quitting.h"
#include "session/sessionstate.h"
#include "tillwise/firstpaint.h"
#include "ui/tillwisewindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

void FirstPaintProbe::installIfAsked()
{
    if (qEnvironmentVariableIsEmpty("TILLWISE_FIRST_PAINT_PROBE"))
        return;
    // Reports once the first paint has been delivered.
    new FirstPaintWatch(QCoreApplication::instance(), 1, [](TillwiseWindow *window) {
        const auto yesNo = [](bool value) { return value ? "yes" : "no"; };
        // Spaces in the title become underscores, so every field stays one space-free key=value
        // word.
        std::printf("tillwise-first-paint window=%s backdrop=%s store=%s tallyport=%s\n",
                    window == nullptr ? "gone" : qPrintable(window->windowTitle().replace(QLatin1Char(' '), QLatin1Char('_'))),
                    yesNo(window != nullptr && !window->backdrop().isNull()), yesNo(QFile::exists(cardStorePath())),
                    mGlobals.bTallyportActive ? "on" : "off");
        // Flushed before quitApplication, so the line is written out before the program starts to
        // end.
        std::fflush(stdout);
        quitApplication();
    });
}
