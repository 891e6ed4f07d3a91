#pragma once

#include "app/tillwisewindow.h"

#include <QByteArray>

class Canvas;
class QTextEdit;
class StaticText;

// The help window: topic links on the left, the chosen text on the right,
// and a link to the home page underneath.
class wHelp : public TillwiseWindow
{
    Q_OBJECT
public:
    wHelp();

    void Event_Open() override;
    void mAppearanceUpdate();

    QTextEdit *EditField1;
    StaticText *StaticText1;
    StaticText *StaticText2;
    StaticText *StaticText3;
    StaticText *StaticText4;
    StaticText *StaticText5;
    StaticText *StaticText7;
    StaticText *StaticText8;
    StaticText *StaticText9;
    Canvas *Canvas1;

private:
    void showTopic(QByteArray (*loader)());
};

// Help files are plain text; one that is not valid UTF-8 is taken as Latin-1,
// so ASCII reads the same either way.
QString helpTextForDisplay(const QByteArray &stored);
