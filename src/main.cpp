#include "app/app.h"
#include "app/firstpaintprobe.h"
#include "cards/media.h"
#include "platform/qtservices.h"
#include "registerwindows.h"

#include <QApplication>
#include <QScopeGuard>

#include <cstdio>

namespace {

// Qt aborts with a long diagnostic when it cannot reach a display; say it
// plainly instead.
bool displayAvailable()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fputs("Tillwise needs a graphical display to show its windows, and none was found (DISPLAY is not set).\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tillwise"));
    QApplication::setApplicationVersion(QStringLiteral("2.2"));
    // Lets the desktop match the windows to the installed menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tillwise.Tillwise"));
    // The program ends only when the pupil quits, never because the last
    // window of a hand-over closed.
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();
    installServices(makeQtServices());
    // The sounds and services must go before the application object and the
    // sound system's own globals: left to the exit handlers, the sound effects
    // were destroyed after Qt Multimedia's sample cache and crashed the exit.
    const auto releaseServices = qScopeGuard([] {
        Media::clearCache();
        installServices(nullptr);
    });
    registerWindows();

    FirstPaintProbe::installIfAsked();
    app tillwise;
    if (!tillwise.start())
        return 0;
    return application.exec();
}
