/*
 * Watches every paint event in the application until one reaches a widget inside a TillwiseWindow.
 * It then stops watching, waits the given number of event-loop turns, runs the work once and
 * deletes itself.
 */
#include "tillwise/firstpaint.h"

#include "ui/tillwisewindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstPaintWatch::FirstPaintWatch(QObject *owner, int turns, std::function<void(TillwiseWindow *)> work)
    : QObject(owner)
    , m_work(std::move(work))
    , m_turns(turns)
{
    // Paint events go to the widgets inside a window; the application sees
    // them all.
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstPaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
        m_window = qobject_cast<TillwiseWindow *>(static_cast<QWidget *>(watched)->window());
        // A paint inside a window of another type leaves m_seen false, so watching goes on.
        m_seen = !m_window.isNull();
        if (m_seen) {
            QCoreApplication::instance()->removeEventFilter(this);
            afterTurns(m_turns);
        }
    }
    return false;
}

void FirstPaintWatch::afterTurns(int turns)
{
    if (turns > 0) {
        // Each zero-delay shot yields one loop turn. With turns 1, this reschedules once, and the
        // next call runs the work with 0.
        QTimer::singleShot(0, this, [this, turns] { afterTurns(turns - 1); });
        return;
    }
    m_work(m_window.data());
    deleteLater();
}
