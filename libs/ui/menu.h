#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QAction;
class QMenuBar;
class QWidget;

// The one menu bar of the program. It owns one QAction per item; every window
// shows a menu bar built from these same actions, so a shortcut fires once
// from whichever window is active and an item disabled here is disabled
// everywhere.
class Menu : public QObject
{
    Q_OBJECT
public:
    static Menu &instance();
    // Destroys the instance and its actions: at the end of the run, and
    // between the many sessions tests start in one process.
    static void destroyInstance();

    QAction *item(const QString &name) const;

    // A menu bar for one window, showing the shared actions.
    QMenuBar *createMenuBar(QWidget *parent);

    // The enabling pass: items that are not enabled automatically start
    // disabled, then the application's handler and then the frontmost
    // window's handler enable what they offer.
    void runEnablingPass();
    void setApplicationEnabler(std::function<void(Menu &)> enabler);

private:
    Menu();
    void Untitled1();
    void Untitled2();
    QAction *addItem(const QString &name, const QString &text, bool autoEnabled);

    QHash<QString, QAction *> m_items;
    QHash<QString, bool> m_autoEnabled;
    std::function<void(Menu &)> m_applicationEnabler;
};
