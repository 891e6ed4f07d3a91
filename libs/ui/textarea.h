#pragma once

#include <QTextEdit>

// A text the pupil reads but does not edit, moved with the keys as with the
// scroll bar: the arrows by a line, Page Up and Page Down (and Space and
// Shift+Space) by a page, Home and End to the top and the end. No text
// cursor is shown: there is nothing to type, only to read.
class TextArea : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextArea(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
