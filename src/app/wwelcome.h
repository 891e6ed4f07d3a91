#pragma once

#include "app/tillwisewindow.h"

class Canvas;
class QPushButton;
class StaticText;

// The first window: the title picture, the version and Begin.
class wWelcome : public TillwiseWindow
{
    Q_OBJECT
public:
    wWelcome();

    void Event_Open() override;
    void PushButton1_Action();
    void mAppearanceUpdate();

    StaticText *stVBox;
    QPushButton *PushButton1;
    Canvas *Canvas1;
    Canvas *Canvas2;
    StaticText *StaticText1;
};
