#pragma once

#include <QObject>

#include <functional>

class Menu;

// The application object: start-up, the application-level menu commands and
// the decision whether scores are reported to the collector.
class app : public QObject
{
    Q_OBJECT
public:
    explicit app(QObject *parent = nullptr);

    // Runs the whole start-up: the menu bar and its commands, the opening
    // step, then the welcome window. False when the program is quitting
    // instead (too old a system); no window is open then. Once the first
    // window is painted, `afterFirstPaint` runs (the program loads its
    // sound, speech and printing there), then every sound is loaded.
    bool start(std::function<void()> afterFirstPaint = {});

    bool Event_Open();
    void Event_EnableMenuItems(Menu &menu);
    void _FileQuit_Action();
    void _AppleAbout_Action();
    void _HelpTillwiseHelp_Action();
    void mCheckForTallyport();
};

// The sentence shown before quitting on a system older than 10.7.
QString versionTooOldMessage();
