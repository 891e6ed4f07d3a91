#pragma once

#include <QFocusFrame>

// The mark round the control that has the keyboard focus: a band four pixels
// wide across the control's edge, in a colour that stands out by more than
// 3:1 from every face and ground of the designs. It is a widget of its own
// over the control, so the control is drawn exactly as designed beneath it,
// and a window without the mark is pixel for pixel its design. Screen
// readers pass over it, as over any focus frame.
class FocusMark : public QFocusFrame
{
    Q_OBJECT
public:
    explicit FocusMark(QWidget *parent);

    // Stands over the control, which must be a child of the mark's parent.
    void markControl(QWidget *control);

protected:
    void paintEvent(QPaintEvent *event) override;
};
