#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

// The program IDs the board listens for, one a line. Worked by keyboard as
// any dialog is: Tab moves on to the buttons instead of typing a tab, and
// Return presses OK; Shift+Return starts another line (a pasted list keeps
// its lines).
class ProgramIdsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProgramIdsDialog(const QStringList &ids, QWidget *parent = nullptr);
    QStringList ids() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_editIds = nullptr;
};
