/*
 * Prints a one-line start-up report after a window's first paint and then quits, but only when the
 * environment variable is set. The probe filters every event of the application, waits for a Paint
 * whose top-level window is a TillwiseWindow, and queues report to run after that paint.
 */
#include "app/firstpaintprobe.h"

#include "app/sessionstate.h"
#include "cards/cardpicturestore.h"
#include "platform/quitting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

void FirstPaintProbe::installIfAsked()
{
    if (qEnvironmentVariableIsEmpty("TILLWISE_FIRST_PAINT_PROBE"))
        return;
    QCoreApplication::instance()->installEventFilter(new FirstPaintProbe(QCoreApplication::instance()));
}

bool FirstPaintProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
        m_window = qobject_cast<TillwiseWindow *>(static_cast<QWidget *>(watched)->window());
        // Paints of other top-level widgets leave m_seen false, so watching goes on.
        m_seen = !m_window.isNull();
        // Report once this paint has been delivered.
        if (m_seen)
            QTimer::singleShot(0, this, &FirstPaintProbe::report);
    }
    // Returns false so every event, this paint included, still reaches its widget.
    return false;
}

void FirstPaintProbe::report()
{
    const auto yesNo = [](bool value) { return value ? "yes" : "no"; };
    std::printf("tillwise-first-paint window=%s backdrop=%s store=%s tallyport=%s\n",
                m_window.isNull() ? "gone" : qPrintable(m_window->windowTitle().replace(QLatin1Char(' '), QLatin1Char('_'))),
                yesNo(!m_window.isNull() && !m_window->backdrop().isNull()), yesNo(QFile::exists(cardStorePath())),
                mGlobals.bTallyportActive ? "on" : "off");
    std::fflush(stdout);
    quitApplication();
}
