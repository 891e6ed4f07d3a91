#pragma once

#include "ui/tillwisewindow.h"

// Product information, the links, and whether scores go to the collector.
class wAbout : public TillwiseWindow
{
    Q_OBJECT
public:
    wAbout();

protected:
    void Event_Open() override;
};
