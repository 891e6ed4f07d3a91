/*
 * Sets up and tears down a separate app run for each test. The constructor clears anything a
 * previous session left behind, lays out an app bundle in a temporary folder, copies the built
 * resources into it and installs the fake services. start() then registers the windows and creates
 * and starts the app. The destructor clears the same process state before it destroys the app and
 * removes the services.
 */
#include "testsession.h"

#include "app/app.h"
#include "app/menu.h"
#include "app/sessionstate.h"
#include "app/windows.h"
#include "cards/media.h"
#include "platform/quitting.h"
#include "registerwindows.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QWidget>

namespace {

void closeEverything()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->close();
    // Deferred deletions are flushed both before and after events are processed. This removes the
    // widgets closed here, and any widgets deleted while those events run, before global state is
    // reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void resetProcessState()
{
    closeEverything();
    // Windows are closed first, so the registry, menu and media cache are cleared only once
    // nothing on screen uses them.
    Windows::clear();
    Menu::destroyInstance();
    Media::clearCache();
    resetSessionState();
    resetQuitting();
}

} // namespace

TestSession::TestSession()
{
    resetProcessState();
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("Tillwise.app/Contents/MacOS"));
    root.mkpath(QStringLiteral("Tillwise.app/Contents/Resources"));
    const QString built = qEnvironmentVariable("TILLWISE_RESOURCES_DIR");
    // Every file in the build's resource folder is copied into the bundle's Resources folder, so a
    // test can hide or rename files without touching the build.
    QDirIterator files(built, QDir::Files);
    while (files.hasNext()) {
        files.next();
        QFile::copy(files.filePath(), resourcePath(files.fileName()));
    }
    // The executable path lies in the bundle's MacOS folder, next to the Resources folder the
    // files were copied into.
    fakes.files->path = root.filePath(QStringLiteral("Tillwise.app/Contents/MacOS/Tillwise"));
    installServices(fakes.take());
}

TestSession::~TestSession()
{
    // State is cleared while the app still exists, and the app is destroyed before the services
    // are removed.
    resetProcessState();
    m_app.reset();
    installServices(nullptr);
}

bool TestSession::start()
{
    // Windows are registered before the app is created.
    registerWindows();
    m_app = std::make_unique<app>();
    return m_app->start();
}

QString TestSession::packageFolder() const
{
    return m_dir.path();
}

QString TestSession::resourceFolder() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Tillwise.app/Contents/Resources"));
}

QString TestSession::resourcePath(const QString &fileName) const
{
    return QDir(resourceFolder()).filePath(fileName);
}

QString TestSession::keyFilePath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("TallyportKeyFile"));
}

void TestSession::hideResource(const QString &fileName)
{
    // The .aside suffix takes the resource out of the app's sight but keeps it for
    // restoreResource.
    QFile::rename(resourcePath(fileName), resourcePath(fileName + QStringLiteral(".aside")));
}

void TestSession::restoreResource(const QString &fileName)
{
    QFile::rename(resourcePath(fileName + QStringLiteral(".aside")), resourcePath(fileName));
}

QStringList openWindowTitles()
{
    QStringList titles;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isWindow() && widget->isVisible() && widget->inherits("TillwiseWindow"))
            titles.append(widget->windowTitle());
    }
    // Sorted, so the comparison does not depend on the order the windows were opened or stacked
    // in.
    titles.sort();
    return titles;
}
