/*
 * Keeps one window per kind in a function-local static: a factory table and a table of the windows
 * those factories made. request reuses a window that is still open, otherwise builds one, records
 * it, runs its opening step, and returns nullptr if that step quit the program or closed the
 * window; show adds raising and the menu's enabling pass.
 */
#include "ui/windows.h"

#include "platform/quitting.h"
#include "ui/menu.h"
#include "ui/tillwisewindow.h"

#include <QHash>
#include <QPointer>

namespace Windows {
namespace {

struct Registry
{
    QHash<WindowKind, Factory> factories;
    // QPointer reads null once its window is deleted, so find treats deleted and closed windows
    // alike.
    QHash<WindowKind, QPointer<TillwiseWindow>> open;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void registerFactory(WindowKind kind, Factory factory)
{
    registry().factories.insert(kind, std::move(factory));
}

bool hasFactory(WindowKind kind)
{
    return registry().factories.contains(kind);
}

void clear()
{
    registry() = Registry{};
}

TillwiseWindow *find(WindowKind kind)
{
    TillwiseWindow *window = registry().open.value(kind);
    return window != nullptr && !window->isClosed() ? window : nullptr;
}

TillwiseWindow *request(WindowKind kind)
{
    if (TillwiseWindow *window = find(kind))
        return window;
    if (isQuitting() || !hasFactory(kind))
        return nullptr;
    TillwiseWindow *window = registry().factories[kind]();
    registry().open.insert(kind, window);
    window->open();
    // The opening step may have ended the program (a missing card store).
    if (isQuitting() || window->isClosed())
        return nullptr;
    return window;
}

TillwiseWindow *show(WindowKind kind)
{
    TillwiseWindow *window = request(kind);
    if (window == nullptr)
        return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    Menu::instance().runEnablingPass();
    return window;
}

} // namespace Windows
