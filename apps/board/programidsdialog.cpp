/*
 * Builds the dialog that edits the program IDs: a wrapped label over a plain-text box filled with
 * the IDs one a line, then OK and Cancel. An event filter on the box turns a plain Return or Enter
 * into OK, and Shift+Return goes on to the box. ids() splits the text back on newlines.
 */
#include "board/programidsdialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

ProgramIdsDialog::ProgramIdsDialog(const QStringList &ids, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Program IDs"));
    auto *column = new QVBoxLayout(this);
    auto *label = new QLabel(tr("The program IDs to listen for, one a line (the second line of each classroom's "
                                "TallyportKeyFile). Shift+Return starts a new line."));
    label->setWordWrap(true);
    m_editIds = new QPlainTextEdit(ids.join(QLatin1Char('\n')));
    m_editIds->setObjectName(QStringLiteral("editProgramIds"));
    m_editIds->setTabChangesFocus(true);
    // Lets eventFilter see the box's key presses before the box acts on them.
    m_editIds->installEventFilter(this);
    label->setBuddy(m_editIds);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(label);
    column->addWidget(m_editIds, 1);
    column->addWidget(buttons);
    // Sized in the font's line height, so with a 16-pixel line the dialog opens at 416 by 224
    // pixels.
    const int em = fontMetrics().height();
    resize(em * 26, em * 14);
}

QStringList ProgramIdsDialog::ids() const
{
    // Empty pieces are kept, so a trailing newline gives an empty last entry.
    return m_editIds->toPlainText().split(QLatin1Char('\n'));
}

bool ProgramIdsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editIds && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            accept();
            // Returning true keeps the key from the box, so no newline is typed; with Shift held
            // the key reaches the box.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
