#include "ui/menu.h"

#include "ui/palette.h"
#include "ui/tillwisewindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

namespace {
Menu *g_instance = nullptr;
}

Menu &Menu::instance()
{
    if (g_instance == nullptr)
        g_instance = new Menu();
    return *g_instance;
}

void Menu::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

Menu::Menu()
{
    Untitled1();
    Untitled2();

    // Keep the items right whenever another window comes to the front, so a
    // shortcut of an item that window does not offer is dead.
    connect(qApp, &QApplication::focusChanged, this, [this] { runEnablingPass(); });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { runEnablingPass(); });
    runEnablingPass();
}

QAction *Menu::addItem(const QString &name, const QString &text, bool autoEnabled)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    m_items.insert(name, action);
    m_autoEnabled.insert(name, autoEnabled);
    return action;
}

void Menu::Untitled1()
{
    addItem(QStringLiteral("UntitledMenu1"), QStringLiteral("File"), false);
    addItem(QStringLiteral("FileEndThisRound"), QStringLiteral("End This Round"), false);
    // A separator with text is drawn with that text beside the line; "-"
    // marks a separator, it is not meant to be seen.
    addItem(QStringLiteral("UntitledMenu2"), QString(), false)->setSeparator(true);
    QAction *quit = addItem(QStringLiteral("FileQuit"), QStringLiteral("Quit Tillwise"), true);
    // Spelled out: some platform themes bind no key to the standard Quit.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
}

void Menu::Untitled2()
{
    addItem(QStringLiteral("UntitledMenu0"), QStringLiteral("Help"), false);
    QAction *help = addItem(QStringLiteral("HelpTillwiseHelp"), QStringLiteral("Tillwise Help"), false);
    help->setShortcuts({QKeySequence(QStringLiteral("Ctrl+?")), QKeySequence::HelpContents});
    QAction *about = addItem(QStringLiteral("AppleAbout"), QStringLiteral("About Tillwise"), false);
    about->setMenuRole(QAction::AboutRole);
}

QAction *Menu::item(const QString &name) const
{
    return m_items.value(name);
}

QMenuBar *Menu::createMenuBar(QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    QMenu *file = bar->addMenu(item(QStringLiteral("UntitledMenu1"))->text());
    file->setObjectName(QStringLiteral("UntitledMenu1"));
    file->addAction(item(QStringLiteral("FileEndThisRound")));
    file->addAction(item(QStringLiteral("UntitledMenu2")));
    file->addAction(item(QStringLiteral("FileQuit")));
    QMenu *help = bar->addMenu(item(QStringLiteral("UntitledMenu0"))->text());
    help->setObjectName(QStringLiteral("UntitledMenu0"));
    help->addAction(item(QStringLiteral("HelpTillwiseHelp")));
    help->addAction(item(QStringLiteral("AppleAbout")));
    for (QMenu *menu : {file, help}) {
        // A menu opens as a window of its own and does not inherit the
        // window's colours, so it gets the design's palette itself.
        menu->setPalette(designPalette());
        connect(menu, &QMenu::aboutToShow, this, &Menu::runEnablingPass);
    }
    return bar;
}

void Menu::setApplicationEnabler(std::function<void(Menu &)> enabler)
{
    m_applicationEnabler = std::move(enabler);
    runEnablingPass();
}

void Menu::runEnablingPass()
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        // The menu titles stay available; only items take part.
        if (it.key().startsWith(QLatin1String("UntitledMenu")))
            continue;
        if (!m_autoEnabled.value(it.key()))
            it.value()->setEnabled(false);
    }
    if (m_applicationEnabler)
        m_applicationEnabler(*this);
    if (auto *front = qobject_cast<TillwiseWindow *>(QApplication::activeWindow()))
        front->Event_EnableMenuItems(*this);
}
