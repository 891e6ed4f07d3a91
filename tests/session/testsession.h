#pragma once

#include "installedfakes.h"
#include "recordingreportsocket.h"

#include <QTemporaryDir>

#include <memory>

class app;
class DrillWindow;
class TillwiseWindow;
class wResults;
class QWidget;

// A clean session for one test: a fresh application package in a temporary
// folder holding a copy of the built resource files, recording fakes for the
// machine's services (the score report's sockets among them), and every
// piece of process-wide state put back to its value at process start by the
// program's own reset. The destructor closes every window it left open and
// runs the reset again.
class TestSession
{
public:
    TestSession();
    ~TestSession();
    TestSession(const TestSession &) = delete;
    TestSession &operator=(const TestSession &) = delete;

    // Runs the program's start-up (window factories, menu bar, opening step,
    // welcome window); false when start-up ended in quitting.
    bool start();

    QString packageFolder() const;      // the folder holding Tillwise.app
    QString resourceFolder() const;     // Tillwise.app/Contents/Resources
    QString resourcePath(const QString &fileName) const;
    QString keyFilePath() const;

    // Writes the collector key file beside the package.
    void writeKeyFile(const QByteArray &contents) const;

    // Presses Begin in the welcome window if it is open, chooses the exercise
    // in the selection window (opening it if needed) and presses Begin, as a
    // pupil would; returns the drill window opened.
    TillwiseWindow *beginExercise(const char *code);

    // Shows the results window as a finished round of ten questions of the
    // exercise opens it, with the pupil's score; null unless it opened and
    // became active.
    wResults *showResults(const QString &exerciseCode, int score);

    // Moves a resource file aside, or back.
    void hideResource(const QString &fileName);
    void restoreResource(const QString &fileName);

    // Score reports are recorded here instead of being sent, unless the test
    // asks for the real network. That it may do only where nothing can leave
    // the machine: false, and reports stay recorded, when this process sees
    // any network interface besides loopback.
    bool useRealNetwork();

    QStringList played() const { return fakes.audio->log.played; }
    int timesPlayed(const QString &fileName) const { return played().count(fileName); }

    InstalledFakes fakes;
    std::shared_ptr<ReportSocketLog> reports = std::make_shared<ReportSocketLog>();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<app> m_app;
};

// Every visible top-level window, for checking which windows are open.
QStringList openWindowTitles();

// Presses a button with the mouse, as a pupil would; a hidden or disabled
// button takes nothing.
void click(QWidget *button);
// Return in the window, wherever its focus is.
void pressReturn(QWidget *window);
// Runs what is queued and deletes the windows that closed.
void settle();
// Lets the drill's answer sound end and the step after it run; true unless
// it was still busy after the timeout. Also true when the drill went away.
bool waitUntilIdle(DrillWindow *drill, int timeoutMs = 5000);
