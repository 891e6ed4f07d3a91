#pragma once

#include "app/tillwisewindow.h"

class Canvas;
class StaticText;

// Product information, the links, and whether scores go to the collector.
class wAbout : public TillwiseWindow
{
    Q_OBJECT
public:
    wAbout();

    void Event_Open() override;
    void mAppearanceUpdate();

    Canvas *Canvas1;
    StaticText *StaticText1;
    StaticText *StaticText2;
    StaticText *StaticText3;
    StaticText *StaticText4;
    StaticText *StaticText5;
    Canvas *Canvas2;
    StaticText *stIllustrated;
    StaticText *StaticText6;
    StaticText *stTallyportInfo;
};
