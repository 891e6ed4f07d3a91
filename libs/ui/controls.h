#pragma once

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRgb>
#include <QWidget>

#include <climits>
#include <functional>
#include <span>

// Every window declares its controls in one table that mirrors its design:
// name, kind, rectangle, text, states, colour and font. The builder makes one
// Qt widget per row, named after the design so tests and readers find it.

enum class ControlKind {
    StaticText,
    PushButton,
    BevelButton,
    IconButton, // a bevel button without bevel or caption, showing only its icon
    Canvas,
    RadioButton,
    GroupBox,
    TextArea,
    EditField,
    Rectangle,
};
enum class TextAlign { Left, Centre };

// The appearance column of a row that keeps its design font: the windows'
// appearance update gives every other row the shared font at the shared size
// plus the row's offset.
inline constexpr int kDesignFont = INT_MIN;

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
    // Labels: wrap onto several lines. Edit fields: draw a border.
    bool multiLine = false;
    // Offset to the shared size in the appearance update, or kDesignFont.
    int appearanceOffset = kDesignFont;
    // Rectangles: the fill (the border is `colour`, one pixel wide).
    QRgb fill = 0xff000000;
    // Edit fields: the most characters the field takes (0: no limit).
    int maxLength = 0;
    // What a screen reader calls a control without a caption of its own.
    const char *accessibleName = nullptr;
};

// A static text label that reports the mouse, so a label can act as a link.
class StaticText : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    // A link label takes the keyboard focus, and Space or Return on it acts
    // like a click, so the keyboard alone reaches every link.
    void setKeyboardLink(bool link);

signals:
    void mouseEntered();
    void mouseExited();
    void mousePressed();
    void mouseReleased();
    void keyActivated();

protected:
    void keyPressEvent(QKeyEvent *event) override;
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

// A filled rectangle with a one-pixel border.
class FilledRectangle : public QWidget
{
    Q_OBJECT
public:
    FilledRectangle(QColor fill, QColor border, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
};

// A single-line text field. A field that takes Tab as typed text keeps the
// character instead of moving the focus, like any other key.
class EditField : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    void setTabTyped(bool typed) { m_tabTyped = typed; }

signals:
    // Every key that reaches the field, before the field handles it.
    void keyDown(QKeyEvent *event);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_tabTyped = false;
};

void buildControls(QWidget *parent, std::span<const ControlSpec> table);

// Gives every row with an appearance offset the shared font at the shared
// size plus its offset; rows marked kDesignFont keep their design font.
void applyAppearance(QWidget *parent, std::span<const ControlSpec> table);

// Makes a label behave as a link: a pointing finger while the mouse is over
// it, and the action on the mouse up that follows a press on it.
void makeLink(StaticText *label, std::function<void()> onMouseUp);

// Sets the family and size (in pixels: the designs are laid out on a 72 dpi
// grid, where a point is a pixel) and keeps bold and underline.
void applyFont(QWidget *control, const QString &family, int size);
