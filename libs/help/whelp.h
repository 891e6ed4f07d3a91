#pragma once

#include "ui/tillwisewindow.h"

#include <QByteArray>

// The help window: topic links on the left, the chosen text on the right,
// and a link to the home page underneath.
class wHelp : public TillwiseWindow
{
    Q_OBJECT
public:
    wHelp();

protected:
    void Event_Open() override;

private:
    void showTopic(QByteArray (*loader)());
};

// Help files are plain text; one that is not valid UTF-8 is taken as Latin-1,
// so ASCII reads the same either way.
QString helpTextForDisplay(const QByteArray &stored);
