#pragma once

#include "ui/tillwisewindow.h"

class QButtonGroup;
class QRadioButton;

// Where the pupil picks a category and a drill. Every opening starts a new
// round: score 0, ten questions, both decks reset.
class wExerciseSelection : public TillwiseWindow
{
    Q_OBJECT
public:
    wExerciseSelection();

    void categoryChosen(int categoryButton);
    void drillChosen(int drillButton);
    void PushButton1_Action();

protected:
    void Event_Open() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRadioButton *radio(int number) const;
    void clearSelection(QButtonGroup *group);

    QButtonGroup *m_categories;
    QButtonGroup *m_drills;
};
