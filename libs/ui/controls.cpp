/*
 * Builds a window's controls from a table of ControlSpec rows and adjusts them afterwards.
 * createWidget picks the widget for each row's kind, and buildControls gives it the row's name,
 * geometry, font, enabled state, accessible name and visibility before lowering every group box.
 * applyAppearance later finds those controls again by name and resizes their fonts from the
 * session's font, so it needs buildControls to have run on the same table first. StaticText turns
 * mouse and key events into signals, which makeLink uses to make a label behave as a link.
 */
#include "ui/controls.h"

#include "session/sessionstate.h"
#include "ui/textarea.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

void StaticText::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    emit mouseEntered();
}

void StaticText::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    emit mouseExited();
}

void StaticText::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps the mouse with this label until release.
    event->accept();
    emit mousePressed();
}

void StaticText::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseReleased();
}

void StaticText::setKeyboardLink(bool link)
{
    // Only a label that can take focus sees keys at all; with NoFocus, keyPressEvent never emits
    // keyActivated.
    setFocusPolicy(link ? Qt::StrongFocus : Qt::NoFocus);
}

void StaticText::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (focusPolicy() != Qt::NoFocus && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        emit keyActivated();
        return;
    }
    QLabel::keyPressEvent(event);
}

void Canvas::setBackdrop(const QImage &picture)
{
    m_backdrop = picture;
    update();
}

// A null backdrop paints nothing; otherwise the picture is drawn at its own size from the top-left
// corner, without scaling.
void Canvas::paintEvent(QPaintEvent *)
{
    if (m_backdrop.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_backdrop);
}

FilledRectangle::FilledRectangle(QColor fill, QColor border, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_border(border)
{
}

void FilledRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The border is one pixel wide: the whole rectangle takes the border colour, then all but its
    // outer pixel is filled, so a 10x10 widget shows an 8x8 fill.
    painter.fillRect(rect(), m_border);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), m_fill);
}

bool EditField::event(QEvent *event)
{
    // A plain line edit moves the focus on Tab before any key handler sees
    // it; a field that takes Tab as text must catch it first.
    if (m_tabTyped && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab counts only with no modifier but the keypad one, so Shift+Tab still moves the focus;
        // keyDown is emitted even for a disabled or read-only field, and returning true keeps
        // QLineEdit from seeing the Tab.
        if (key->key() == Qt::Key_Tab && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            emit keyDown(key);
            if (isEnabled() && !isReadOnly())
                insert(QStringLiteral("\t"));
            return true;
        }
    }
    return QLineEdit::event(event);
}

void EditField::keyPressEvent(QKeyEvent *event)
{
    // Emitted before the line edit handles the key, so a directly connected listener sees the text
    // as it was before this key.
    emit keyDown(event);
    QLineEdit::keyPressEvent(event);
}

namespace {

QWidget *createWidget(QWidget *parent, const ControlSpec &row)
{
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
    case ControlKind::StaticText: {
        auto *label = new StaticText(text, parent);
        // Centre alignment is horizontal only; every label is top-aligned.
        label->setAlignment((row.align == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        label->setWordWrap(row.multiLine);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgb(row.colour));
        label->setPalette(palette);
        return label;
    }
    case ControlKind::PushButton:
    case ControlKind::BevelButton:
        return new QPushButton(text, parent);
    case ControlKind::IconButton: {
        auto *button = new QPushButton(parent);
        button->setFlat(true);
        return button;
    }
    case ControlKind::EditField: {
        auto *field = new EditField(text, parent);
        field->setAlignment(row.align == TextAlign::Centre ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        // For an edit field, multiLine decides only whether a frame is drawn.
        field->setFrame(row.multiLine);
        // A limit of 0 or less keeps Qt's default length limit.
        if (row.maxLength > 0)
            field->setMaxLength(row.maxLength);
        return field;
    }
    case ControlKind::Rectangle:
        return new FilledRectangle(QColor::fromRgb(row.fill), QColor::fromRgb(row.colour), parent);
    case ControlKind::Canvas:
        return new Canvas(parent);
    case ControlKind::RadioButton:
        return new QRadioButton(text, parent);
    case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ControlKind::TextArea: {
        auto *area = new TextArea(parent);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setPlainText(text);
        return area;
    }
    }
    return nullptr;
}

} // namespace

void buildControls(QWidget *parent, std::span<const ControlSpec> table)
{
    for (const ControlSpec &row : table) {
        QWidget *control = createWidget(parent, row);
        // The object name is what applyAppearance looks the control up by later.
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(row.left, row.top, row.width, row.height);
        QFont font(QString::fromLatin1(row.font));
        // The size is in pixels, not points.
        font.setPixelSize(row.fontSize);
        font.setBold(row.bold);
        font.setUnderline(row.underline);
        control->setFont(font);
        control->setEnabled(row.enabled);
        // A rectangle with no accessible name is announced as "Frame"; other kinds without one
        // keep the default.
        if (row.accessibleName != nullptr)
            control->setAccessibleName(QString::fromUtf8(row.accessibleName));
        else if (row.kind == ControlKind::Rectangle)
            control->setAccessibleName(QStringLiteral("Frame"));
        if (!row.visible)
            control->setVisible(false);
    }
    // Group boxes are drawn behind the buttons that stand on them.
    for (QObject *child : parent->children()) {
        // This goes over every child of the parent, including controls that existed before this
        // call.
        if (auto *box = qobject_cast<QGroupBox *>(child))
            box->lower();
    }
}

void applyAppearance(QWidget *parent, std::span<const ControlSpec> table)
{
    for (const ControlSpec &row : table) {
        // Rows marked kDesignFont keep the font buildControls gave them.
        if (row.appearanceOffset == kDesignFont)
            continue;
        auto *control = parent->findChild<QWidget *>(QString::fromLatin1(row.name), Qt::FindDirectChildrenOnly);
        // qFatal ends the process, so a misspelt name stops the program rather than being skipped.
        if (control == nullptr)
            qFatal("the appearance table names a control that does not exist: %s", row.name);
        // The size is the session's size plus the row's offset: 14 with an offset of -2 gives 12
        // pixels.
        applyFont(control, mGlobals.sTheFont, mGlobals.iTheFontSize + row.appearanceOffset);
    }
}

void makeLink(StaticText *label, std::function<void()> onMouseUp)
{
    QObject::connect(label, &StaticText::mouseEntered, label, [label] { label->setCursor(Qt::PointingHandCursor); });
    QObject::connect(label, &StaticText::mouseExited, label, [label] { label->setCursor(Qt::ArrowCursor); });
    label->setKeyboardLink(true);
    // Both the keyboard and a mouse release run the same callback; the copy has to be taken here,
    // before the next line moves it away.
    QObject::connect(label, &StaticText::keyActivated, label, onMouseUp);
    QObject::connect(label, &StaticText::mouseReleased, label, std::move(onMouseUp));
}

void applyFont(QWidget *control, const QString &family, int size)
{
    if (control == nullptr)
        return;
    QFont font = control->font();
    font.setFamily(family);
    // A size of 0 or less changes only the family and keeps the control's current pixel size.
    if (size > 0)
        font.setPixelSize(size);
    control->setFont(font);
}
