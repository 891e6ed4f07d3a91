#pragma once

#include <QObject>
#include <QPointer>

class FocusMark;
class QWidget;

// Shows the focus mark while the pupil works with the keys. A child who
// presses a key is shown where the focus is at once, in the window open
// now and in every window that opens after it, not only after a Tab; a
// press of the mouse puts the mark away again, so a pupil who clicks sees
// the windows exactly as designed. Before any input at all there is no mark.
class KeyboardFocus : public QObject
{
    Q_OBJECT
public:
    // Starts watching the application's input; once, whoever asks first.
    static void install();
    // Stops watching and forgets the input so far (part of the process reset).
    static void uninstall();

    bool keyboardInUse() const { return m_keyboard; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyboardFocus();
    void setKeyboardInUse(bool keyboard);
    // Puts the mark over the control holding the focus, or away.
    void updateMark();

    bool m_keyboard = false;
    QPointer<FocusMark> m_shown;
};
