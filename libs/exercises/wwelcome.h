#pragma once

#include "ui/tillwisewindow.h"

// The first window: the title picture, the version and Begin.
class wWelcome : public TillwiseWindow
{
    Q_OBJECT
public:
    wWelcome();

    void PushButton1_Action();

protected:
    void Event_Open() override;
};
