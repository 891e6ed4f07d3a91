#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class TillwiseWindow;

// Runs `work` once, `turns` turns of the event loop after the first paint of
// any of the program's windows, so that the painted frame reaches the screen
// first. It is handed that window, or nullptr when the window has gone
// meanwhile. Lives as long as `owner`, not as long as the window: a pupil may
// close that window at once, and the work must still run.
class FirstPaintWatch final : public QObject
{
public:
    FirstPaintWatch(QObject *owner, int turns, std::function<void(TillwiseWindow *)> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void afterTurns(int turns);

    std::function<void(TillwiseWindow *)> m_work;
    int m_turns;
    QPointer<TillwiseWindow> m_window;
    bool m_seen = false;
};
