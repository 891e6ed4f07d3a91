#pragma once

#include <QImage>
#include <QLabel>
#include <QRgb>
#include <QWidget>

#include <functional>
#include <span>

// Every window declares its controls in one table that mirrors its design:
// name, kind, rectangle, text, states, colour and font. The builder makes one
// Qt widget per row, named after the design so tests and readers find it.

enum class ControlKind { StaticText, PushButton, BevelButton, Canvas, RadioButton, GroupBox, TextArea };
enum class TextAlign { Left, Centre };

struct ControlSpec
{
    const char *name = "";
    ControlKind kind = ControlKind::StaticText;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const char *text = "";
    bool visible = true;
    bool enabled = true;
    TextAlign align = TextAlign::Left;
    QRgb colour = 0xff000000;
    bool bold = false;
    bool underline = false;
    const char *font = "Geneva";
    int fontSize = 12;
};

// A static text label that reports the mouse, so a label can act as a link.
class StaticText : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void mouseEntered();
    void mouseExited();
    void mousePressed();
    void mouseReleased();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A canvas shows its backdrop picture unscaled from its top left corner;
// without a picture it is blank.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setBackdrop(const QImage &picture);
    QImage backdrop() const { return m_backdrop; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_backdrop;
};

void buildControls(QWidget *parent, std::span<const ControlSpec> table);

// Makes a label behave as a link: a pointing finger while the mouse is over
// it, and the action on the mouse up that follows a press on it.
void makeLink(StaticText *label, std::function<void()> onMouseUp);

// Sets the family and size (in pixels: the designs are laid out on a 72 dpi
// grid, where a point is a pixel) and keeps bold and underline.
void applyFont(QWidget *control, const QString &family, int size);
