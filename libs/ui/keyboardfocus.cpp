#include "ui/keyboardfocus.h"

#include "ui/focusmark.h"
#include "ui/tillwisewindow.h"

#include <QApplication>
#include <QEvent>

namespace {

QPointer<KeyboardFocus> g_instance;

// The control of a window's design that holds the focus (a text area's
// inner parts count as the text area), or nothing outside any design.
QWidget *focusedControl(QWidget **surface)
{
    QWidget *focus = QApplication::focusWidget();
    auto *window = focus != nullptr ? qobject_cast<TillwiseWindow *>(focus->window()) : nullptr;
    if (window == nullptr)
        return nullptr;
    *surface = window->surface();
    QWidget *control = focus;
    while (control != nullptr && control->parentWidget() != *surface)
        control = control->parentWidget();
    return control;
}

} // namespace

void KeyboardFocus::install()
{
    if (g_instance.isNull())
        g_instance = new KeyboardFocus();
}

void KeyboardFocus::uninstall()
{
    delete g_instance.data();
}

KeyboardFocus::KeyboardFocus()
    : QObject(qApp)
{
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &KeyboardFocus::updateMark);
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // A key that a shortcut takes (Return on a default button) never
    // arrives as a press; its override request comes first either way.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        setKeyboardInUse(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setKeyboardInUse(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardFocus::setKeyboardInUse(bool keyboard)
{
    if (m_keyboard == keyboard)
        return;
    m_keyboard = keyboard;
    updateMark();
}

void KeyboardFocus::updateMark()
{
    QWidget *surface = nullptr;
    QWidget *control = m_keyboard ? focusedControl(&surface) : nullptr;
    if (control == nullptr || !control->isVisible()) {
        if (m_shown)
            m_shown->hide();
        return;
    }
    FocusMark *mark = surface->findChild<FocusMark *>(QString(), Qt::FindDirectChildrenOnly);
    if (mark == nullptr)
        mark = new FocusMark(surface);
    if (m_shown && m_shown != mark)
        m_shown->hide();
    mark->markControl(control);
    m_shown = mark;
}
