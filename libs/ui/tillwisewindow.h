#pragma once

#include "catalogue/windowkind.h"
#include "ui/controls.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMainWindow>

#include <span>

class Menu;
class QAbstractButton;

// The base of every window: a fixed-size surface of the design's size under
// the shared menu bar, so control positions are those of the design; one
// instance per class (see Windows); destroyed when closed. The frame carries
// the window's control table: the base builds the controls from it, gives
// them the appearance on opening, and a window reaches them by name through
// control<T>().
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
        std::span<const ControlSpec> controls = {};
        // Centred on the screen once built. A window whose opening step sets
        // its own size centres itself there instead; one that is not centred
        // is placed by the window manager.
        bool centred = true;
    };

    explicit TillwiseWindow(const Frame &frame);

    bool isClosed() const { return m_closed; }
    QWidget *surface() const { return m_surface; }

    // Run once by the window registry after construction: the appearance
    // update of the control table, then the window's own opening step.
    void open();
    // Offers this window's menu items while it is the frontmost window.
    virtual void Event_EnableMenuItems(Menu &) {}
    // File > End This Round; only drill windows offer it.
    virtual void _FileEndThisRound_Action() {}

    // A picture drawn on the window's background from its top left.
    void setBackdrop(const QImage &picture);
    QImage backdrop() const;
    void centreOnScreen();
    // Changes the surface's size at run time (the window follows).
    void setSurfaceHeight(int height);
    void setSurfaceSize(int width, int height);

    // Return and Enter click the first of these buttons that is visible to
    // Qt and enabled, and do nothing when none is. A window shortcut fires
    // even while a text field has focus. A window whose design marks two
    // buttons as default lists both, in the order it wants them tried.
    void setReturnButtons(const QList<QAbstractButton *> &buttons);
    void setReturnButton(QAbstractButton *button) { setReturnButtons({button}); }

    // The control of the design with this name. Asking for a control the
    // window does not have, or as the wrong kind, is a programming error and
    // stops the program at once rather than hand back nothing.
    template<typename T>
    T *control(const char *name) const
    {
        QWidget *widget = m_surface->findChild<QWidget *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        T *typed = dynamic_cast<T *>(widget);
        if (typed == nullptr)
            missingControl(name, widget != nullptr);
        return typed;
    }

protected:
    // The window's own opening step.
    virtual void Event_Open() {}
    // The close step of the window; runs on every close, including quitting.
    virtual void Event_Close() {}
    // A window without a close box refuses the window manager's close
    // requests (Alt+F4, a taskbar's Close): it closes only when the program
    // closes it, so the pupil is never left with no window at all.
    void closeEvent(QCloseEvent *event) override;

private:
    [[noreturn]] void missingControl(const char *name, bool wrongKind) const;

    QWidget *m_surface;
    std::span<const ControlSpec> m_controls;
    bool m_closeBox;
    bool m_closed = false;
};
