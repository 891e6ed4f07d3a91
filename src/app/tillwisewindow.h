#pragma once

#include "app/windowkind.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>

class Canvas;
class Menu;
class QAbstractButton;

// The base of every window: a fixed-size surface of the design's size under
// the shared menu bar, so control positions are those of the design; one
// instance per class (see Windows); destroyed when closed.
class TillwiseWindow : public QMainWindow
{
    Q_OBJECT
public:
    struct Frame
    {
        WindowKind kind;
        const char *title;
        int width;
        int height;
        bool closeBox;
        QColor background = Qt::white;
    };

    explicit TillwiseWindow(const Frame &frame);

    WindowKind kind() const { return m_kind; }
    bool isClosed() const { return m_closed; }
    QWidget *surface() const { return m_surface; }

    // The opening step, run once by the window registry after construction.
    virtual void Event_Open() {}
    // Offers this window's menu items while it is the frontmost window.
    virtual void Event_EnableMenuItems(Menu &) {}
    // File > End This Round; only drill windows offer it.
    virtual bool _FileEndThisRound_Action() { return false; }

    // A picture drawn on the window's background from its top left.
    void setBackdrop(const QImage &picture);
    QImage backdrop() const;
    void centreOnScreen();
    // Changes the surface's height at run time (the window follows).
    void setSurfaceHeight(int height);

    // Return and Enter click the button while it is visible to Qt and
    // enabled. A window shortcut fires even while a text field has focus.
    void setReturnButton(QAbstractButton *button);

    template<typename T>
    T *control(const char *name) const
    {
        return m_surface->findChild<T *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }

protected:
    // The close step of the window; runs on every close, including quitting.
    virtual void Event_Close() {}
    void closeEvent(QCloseEvent *event) override;

private:
    WindowKind m_kind;
    QWidget *m_surface;
    bool m_closed = false;
};
