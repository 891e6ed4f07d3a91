#include "tillwise/applicationscope.h"

#include "media/media.h"
#include "platform/quitting.h"
#include "platform/services.h"
#include "session/sessionstate.h"
#include "ui/keyboardfocus.h"
#include "ui/menu.h"
#include "ui/windows.h"

#include <QCoreApplication>
#include <QEvent>

void resetProcessState()
{
    // Windows closed while quitting were only scheduled for deletion; delete
    // them now, while their menu bars and sounds still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Windows::clear();
    Menu::destroyInstance();
    KeyboardFocus::uninstall();
    Media::clearCache();
    installServices(nullptr);
    resetSessionState();
    resetQuitting();
    // The sound devices that the sounds and the voice just let go of are
    // deleted from the event loop, which may be over: delete them here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ApplicationScope::ApplicationScope()
{
    // The earliest safe moment: the event loop is over, but everything Qt set
    // up (audio, the window system, plugins) is still there.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
                     &resetProcessState);
}

ApplicationScope::~ApplicationScope()
{
    // Covers the ways out that never run the event loop (a refused start).
    resetProcessState();
}
