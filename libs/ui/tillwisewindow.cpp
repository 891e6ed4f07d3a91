#include "ui/tillwisewindow.h"

#include "ui/keyboardfocus.h"
#include "ui/menu.h"
#include "ui/palette.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>

namespace {

// The window's own area: a background colour and an optional backdrop.
class Surface : public QWidget
{
public:
    using QWidget::QWidget;
    QImage backdrop;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        if (!backdrop.isNull())
            painter.drawImage(QPoint(0, 0), backdrop);
    }
};

} // namespace

TillwiseWindow::TillwiseWindow(const Frame &frame)
    : QMainWindow(nullptr)
    , m_surface(new Surface(this))
    , m_controls(frame.controls)
    , m_closeBox(frame.closeBox)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(frame.title));
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
    if (frame.closeBox)
        flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    // Set on the window, so its surface, controls and menu bar all inherit it.
    setPalette(designPalette());

    m_surface->setObjectName(QStringLiteral("surface"));
    m_surface->setFixedSize(frame.width, frame.height);
    QPalette palette = m_surface->palette();
    palette.setColor(QPalette::Window, frame.background);
    palette.setColor(QPalette::Base, Qt::white);
    m_surface->setPalette(palette);
    m_surface->setAutoFillBackground(false);
    setCentralWidget(m_surface);
    setMenuBar(Menu::instance().createMenuBar(this));
    // A fixed central widget alone would leave the window resizable.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    buildControls(m_surface, m_controls);
    KeyboardFocus::install();
    // A window the pupil may close with its close box closes on Esc as well,
    // so a pupil without a mouse is never stuck in Help or About.
    if (frame.closeBox) {
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
    }
    if (frame.centred)
        centreOnScreen();
}

void TillwiseWindow::open()
{
    applyAppearance(m_surface, m_controls);
    Event_Open();
}

void TillwiseWindow::setBackdrop(const QImage &picture)
{
    static_cast<Surface *>(m_surface)->backdrop = picture;
    m_surface->update();
}

QImage TillwiseWindow::backdrop() const
{
    return static_cast<const Surface *>(m_surface)->backdrop;
}

void TillwiseWindow::centreOnScreen()
{
    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TillwiseWindow::setSurfaceHeight(int height)
{
    setSurfaceSize(m_surface->width(), height);
}

void TillwiseWindow::setSurfaceSize(int width, int height)
{
    m_surface->setFixedSize(width, height);
    adjustSize();
}

void TillwiseWindow::setReturnButtons(const QList<QAbstractButton *> &buttons)
{
    QList<QPointer<QAbstractButton>> order;
    for (QAbstractButton *button : buttons)
        order.append(button);
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, order] {
            for (const QPointer<QAbstractButton> &button : order) {
                if (button && button->isVisibleTo(this) && button->isEnabled()) {
                    button->click();
                    return;
                }
            }
        });
    }
}

void TillwiseWindow::missingControl(const char *name, bool wrongKind) const
{
    qFatal("%s: %s %s", qPrintable(windowTitle()), wrongKind ? "control of another kind:" : "no control named", name);
}

void TillwiseWindow::closeEvent(QCloseEvent *event)
{
    // The program's own close() arrives as a plain event; only the window
    // system's request is spontaneous.
    if (event->spontaneous() && !m_closeBox) {
        event->ignore();
        return;
    }
    if (!m_closed) {
        m_closed = true;
        Event_Close();
    }
    event->accept();
}
