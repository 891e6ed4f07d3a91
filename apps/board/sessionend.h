#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the signals that end a desktop session (SIGTERM at a logout or a
// shutdown, SIGHUP when the terminal goes, SIGINT from Ctrl+C) into a Qt
// signal on the main thread, so the board can keep what it has heard and
// close as if the teacher had quit. A signal handler may do almost nothing:
// it writes one byte to a socket that the event loop watches.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

signals:
    void ended();

private:
    QSocketNotifier *m_notifier = nullptr;
};
