#include "platform/devicesloader.h"
#include "platform/qtservices.h"
#include "product/productinfo.h"
#include "tillwise/app.h"
#include "tillwise/applicationscope.h"
#include "tillwise/firstpaintprobe.h"
#include "tillwise/networkreportsockets.h"
#include "tillwise/registerwindows.h"

#include <QApplication>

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
    QApplication::setApplicationVersion(QString::fromLatin1(ProductInfo::kVersion));
    // Lets the desktop match the windows to the installed menu entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ProductInfo::kDesktopId));
    // The program ends only when the pupil quits, never because the last
    // window of a hand-over closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // Declared after the application object, so it goes first.
    const ApplicationScope scope;
    installFontSubstitutions();
    std::unique_ptr<Services> machine = makeQtServices();
    machine->reportSockets = std::make_unique<NetworkReportSockets>();
    installServices(std::move(machine));
    registerWindows();

    FirstPaintProbe::installIfAsked();
    app tillwise;
    if (!tillwise.start(installDevicesLibrary))
        return 0;
    return application.exec();
}
