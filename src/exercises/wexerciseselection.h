#pragma once

#include "app/tillwisewindow.h"

#include <array>

class Canvas;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// Where the pupil picks a category and a drill. Every opening starts a new
// round: score 0, ten questions, both decks reset.
class wExerciseSelection : public TillwiseWindow
{
    Q_OBJECT
public:
    wExerciseSelection();

    void Event_Open() override;
    void mAppearanceUpdate();
    void categoryChosen(int categoryButton);
    void drillChosen(int drillButton);
    void PushButton1_Action();

    QGroupBox *GroupBox1;
    QGroupBox *GroupBox2;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QRadioButton *RadioButton4;
    QRadioButton *RadioButton5;
    QRadioButton *RadioButton6;
    QRadioButton *RadioButton7;
    QRadioButton *RadioButton8;
    Canvas *Canvas1;
    Canvas *Canvas2;
    QPushButton *PushButton1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRadioButton *radio(int number) const;
    void clearSelection(QButtonGroup *group);

    QButtonGroup *m_categories;
    QButtonGroup *m_drills;
};
