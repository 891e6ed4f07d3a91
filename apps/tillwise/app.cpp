/*
 * Starts Tillwise. start() connects the menu's actions, runs Event_Open, which refuses a system
 * older than 10.7 and reads the program ID from the package's TallyportKeyFile into mGlobals, then
 * shows the Welcome window. Once the first window has painted, the caller's callback runs and
 * every sound is preloaded. The menu asks Event_EnableMenuItems which of its items to enable.
 */
#include "tillwise/app.h"

#include "media/media.h"
#include "platform/quitting.h"
#include "platform/services.h"
#include "product/productinfo.h"
#include "report/keyfile.h"
#include "report/reportwire.h"
#include "session/sessionstate.h"
#include "tillwise/firstpaint.h"
#include "ui/menu.h"
#include "ui/tillwisewindow.h"
#include "ui/windows.h"

#include <QAction>
#include <QApplication>
#include <QDir>

#include <functional>

namespace {
// Compared as an integer with the value osVersion() returns.
constexpr int kOldestSupportedSystem = 0x1070; // 10.7.0
} // namespace

QString versionTooOldMessage()
{
    return QStringLiteral("This version of this program requires Mac OS X 10.7 or higher.  "
                          "Please visit the product home page at ")
           + QLatin1String(ProductInfo::kHomePage) + QStringLiteral(" for other versions of this program.");
}

app::app(QObject *parent)
    : QObject(parent)
{
}

bool app::start(std::function<void()> afterFirstPaint)
{
    Menu &menu = Menu::instance();
    connect(menu.item(QStringLiteral("FileQuit")), &QAction::triggered, this, &app::_FileQuit_Action);
    connect(menu.item(QStringLiteral("AppleAbout")), &QAction::triggered, this, &app::_AppleAbout_Action);
    connect(menu.item(QStringLiteral("HelpTillwiseHelp")), &QAction::triggered, this, &app::_HelpTillwiseHelp_Action);
    // End This Round belongs to the drill window in front.
    connect(menu.item(QStringLiteral("FileEndThisRound")), &QAction::triggered, this, [] {
        if (auto *front = qobject_cast<TillwiseWindow *>(QApplication::activeWindow()))
            front->_FileEndThisRound_Action();
    });
    // The menu calls this back to enable the application's own items.
    menu.setApplicationEnabler([this](Menu &m) { Event_EnableMenuItems(m); });

    // A false here means the too-old message was shown and quitting was requested; no window
    // opens.
    if (!Event_Open())
        return false;
    // Every sound is read and decoded, and the sound system opened, as soon
    // as the first window is on the screen: early enough that the first
    // press of a button plays at once, late enough not to hold that window
    // back.
    new FirstPaintWatch(this, 2, [afterFirstPaint = std::move(afterFirstPaint)](TillwiseWindow *) {
        // The callback may be empty; when set, it runs before the sounds load.
        if (afterFirstPaint)
            afterFirstPaint();
        Media::preloadSounds();
    });
    // The start fails if the Welcome window could not be shown.
    return Windows::show(WindowKind::Welcome) != nullptr;
}

bool app::Event_Open()
{
    const std::optional<int> version = services().system->osVersion();
    // An unknown version does not block the start; sysVersion then keeps the value it had.
    if (version) {
        mGlobals.sysVersion = *version;
        if (*version < kOldestSupportedSystem) {
            services().messageBox->show(versionTooOldMessage());
            quitApplication();
            return false;
        }
    }
    mGlobals.sTheFont = QStringLiteral("Geneva");
    mGlobals.iTheFontSize = 12;
    // Runs only after the version check has passed.
    mCheckForTallyport();
    return true;
}

void app::Event_EnableMenuItems(Menu &menu)
{
    menu.item(QStringLiteral("FileQuit"))->setEnabled(true);
    menu.item(QStringLiteral("AppleAbout"))->setEnabled(true);
    menu.item(QStringLiteral("HelpTillwiseHelp"))->setEnabled(true);
}

void app::_FileQuit_Action()
{
    quitApplication();
}

void app::_AppleAbout_Action()
{
    Windows::show(WindowKind::About);
}

void app::_HelpTillwiseHelp_Action()
{
    Windows::show(WindowKind::Help);
}

void app::mCheckForTallyport()
{
    // Cleared first, so a missing package folder or an unusable key file leaves reporting off
    // rather than keeping an earlier ID.
    mGlobals.bTallyportActive = false;
    mGlobals.sTallyportProgID.clear();
    const QString folder = services().files->packageFolder();
    if (folder.isEmpty())
        return;
    mGlobals.sTallyportProgID = readTallyportProgramId(QDir(folder).filePath(QStringLiteral("TallyportKeyFile")));
    // Reports are sent only for an ID that passes the same rule tillwise-listen applies to its
    // argument.
    mGlobals.bTallyportActive = isUsableProgramId(mGlobals.sTallyportProgID);
}
