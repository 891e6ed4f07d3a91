#pragma once

#include "app/tillwisewindow.h"

#include <QObject>
#include <QPointer>

// For start-up measurements and install checks only. When the environment
// variable TILLWISE_FIRST_PAINT_PROBE is set, the program prints one line to
// standard output as soon as its first window has been painted, saying what
// it found at start-up, and then quits the ordinary way:
//
//   tillwise-first-paint window=Welcome backdrop=yes store=yes tallyport=off
//
// Nothing else reads the variable; without it the probe is never created.
class FirstPaintProbe final : public QObject
{
    Q_OBJECT
public:
    // Watches for the first paint if the variable is set.
    static void installIfAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void report();

    QPointer<TillwiseWindow> m_window; // the first window painted
    bool m_seen = false;
};
