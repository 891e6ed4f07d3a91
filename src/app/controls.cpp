/*
 * Builds each window's widgets from its design table and supplies two widget types that stock Qt
 * lacks: a label that reports mouse enter, leave, press and release, and a canvas that paints a
 * backdrop image. buildControls makes one widget per row, names it after the row, places it at the
 * row's rectangle, gives it the row's font and states, then lowers every group box. makeLink turns
 * the label's mouse signals into link behaviour.
 */
#include "app/controls.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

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

// Accepted as well, so the release emits mouseReleased, which makeLink ties to the link's action.
void StaticText::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseReleased();
}

void Canvas::setBackdrop(const QImage &picture)
{
    m_backdrop = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent *)
{
    if (m_backdrop.isNull())
        return;
    QPainter painter(this);
    // Drawn at its own size, so a picture larger than the canvas is clipped and a smaller one
    // leaves the rest unpainted.
    painter.drawImage(QPoint(0, 0), m_backdrop);
}

namespace {

QWidget *createWidget(QWidget *parent, const ControlSpec &row)
{
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
    case ControlKind::StaticText: {
        auto *label = new StaticText(text, parent);
        label->setAlignment((row.align == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        // Only rows taller than 30 pixels wrap; for example, a 16-pixel row stays on one line and
        // a 48-pixel row wraps.
        label->setWordWrap(row.height > 30);
        QPalette palette = label->palette();
        // fromRgb ignores the alpha byte of the QRgb, so the text colour is always opaque.
        palette.setColor(QPalette::WindowText, QColor::fromRgb(row.colour));
        label->setPalette(palette);
        return label;
    }
    // Bevel buttons become ordinary push buttons.
    case ControlKind::PushButton:
    case ControlKind::BevelButton:
        return new QPushButton(text, parent);
    case ControlKind::Canvas:
        return new Canvas(parent);
    case ControlKind::RadioButton:
        return new QRadioButton(text, parent);
    case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ControlKind::TextArea: {
        auto *area = new QTextEdit(parent);
        area->setReadOnly(true);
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
        // TillwiseWindow::control looks widgets up by this name among the surface's direct
        // children, so the parent passed in should be that surface.
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(row.left, row.top, row.width, row.height);
        QFont font(QString::fromLatin1(row.font));
        // Pixel size rather than point size, so a fontSize of 12 gives 12 screen pixels, matching
        // the 72 dpi design grid.
        font.setPixelSize(row.fontSize);
        font.setBold(row.bold);
        font.setUnderline(row.underline);
        control->setFont(font);
        control->setEnabled(row.enabled);
        // Rows marked visible are not touched here, so their widgets show along with the window.
        if (!row.visible)
            control->setVisible(false);
    }
    // Group boxes are drawn behind the buttons that stand on them.
    for (QObject *child : parent->children()) {
        // lower() moves the box under all of its siblings, wherever its row sits in the table.
        if (auto *box = qobject_cast<QGroupBox *>(child))
            box->lower();
    }
}

void makeLink(StaticText *label, std::function<void()> onMouseUp)
{
    QObject::connect(label, &StaticText::mouseEntered, label, [label] { label->setCursor(Qt::PointingHandCursor); });
    QObject::connect(label, &StaticText::mouseExited, label, [label] { label->setCursor(Qt::ArrowCursor); });
    // The press was accepted, so the release comes to this label even if the mouse has moved off
    // it, and the action still runs.
    QObject::connect(label, &StaticText::mouseReleased, label, std::move(onMouseUp));
}

void applyFont(QWidget *control, const QString &family, int size)
{
    if (control == nullptr)
        return;
    QFont font = control->font();
    font.setFamily(family);
    // A size of 0 or less keeps the control's current pixel size and changes only the family.
    if (size > 0)
        font.setPixelSize(size);
    control->setFont(font);
}
