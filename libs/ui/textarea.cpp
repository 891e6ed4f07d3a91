/*
 * Scrolls a read-only text with the keys by driving its vertical scroll bar directly.
 * keyPressEvent maps each scrolling key and modifier pair to a slider action, triggers that action
 * on the bar, and hands every other key to QTextEdit.
 */
#include "ui/textarea.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <optional>

TextArea::TextArea(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
}

void TextArea::keyPressEvent(QKeyEvent *event)
{
    // A read-only text takes keys only to move a cursor it does not show,
    // so Page Down and the arrows left what the pupil sees where it was.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    QScrollBar *bar = verticalScrollBar();
    std::optional<QAbstractSlider::SliderAction> action;
    switch (event->key()) {
    case Qt::Key_Up:
        if (plain)
            action = QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_Down:
        if (plain)
            action = QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        if (plain)
            action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        if (plain)
            action = QAbstractSlider::SliderPageStepAdd;
        break;
    // Space pages down and Shift+Space pages up; with any other modifier the key goes on to
    // QTextEdit.
    case Qt::Key_Space:
        if (plain)
            action = QAbstractSlider::SliderPageStepAdd;
        else if (modifiers == Qt::ShiftModifier)
            action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_Home:
        if (plain || modifiers == Qt::ControlModifier)
            action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        if (plain || modifiers == Qt::ControlModifier)
            action = QAbstractSlider::SliderToMaximum;
        break;
    default:
        break;
    }
    if (action) {
        bar->triggerAction(*action);
        // Accepted and returned at once, so QTextEdit never handles the key as well.
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
