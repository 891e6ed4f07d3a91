#include "platform/quitting.h"

#include "platform/services.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
bool g_quitting = false;
}

void quitApplication()
{
    if (g_quitting)
        return;
    g_quitting = true;
    // Close every window first: the results window sends its score report in
    // its close step, and that must happen on every way out of the program.
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows.append(widget);
    for (const QPointer<QWidget> &window : windows) {
        if (window)
            window->close();
    }
    services().system->quit();
}

bool isQuitting()
{
    return g_quitting;
}

void resetQuitting()
{
    g_quitting = false;
}
