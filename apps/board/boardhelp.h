#pragma once

#include <QDialog>

class QEvent;
class QTextBrowser;

// The board's help for the teacher: each part of the window in plain words,
// under a heading of its own (the status line, the Class, Reports and Pupils
// views, Settings and the File menu). Not modal, so it can stay open beside
// the board while the teacher tries what it says; Esc or Close hides it.
// The text follows the application's font, and the dialog grows with it.
class BoardHelpDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BoardHelpDialog(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitToFont();

    QTextBrowser *m_text = nullptr;
};

// The board's name, version and maker, in the desktop's About box.
void showBoardAbout(QWidget *parent);
