/*
 * Shows the title screen with two decorative columns and a Begin button. Each opening fills in the
 * ownership notice and the version. Begin beeps, shows the exercise selection and closes this
 * window.
 */
#include "exercises/wwelcome.h"

#include "media/media.h"
#include "product/productinfo.h"
#include "ui/controls.h"
#include "ui/windows.h"

#include <QPushButton>

namespace {

constexpr ControlSpec kControls[] = {
    {.name = "stVBox", .kind = ControlKind::StaticText, .left = 490, .top = 46, .width = 123, .height = 20, .text = "version", .appearanceOffset = 0},
    {.name = "PushButton1", .kind = ControlKind::PushButton, .left = 53, .top = 80, .width = 268, .height = 38, .text = "Begin", .appearanceOffset = 0},
    {.name = "Canvas1", .kind = ControlKind::Canvas, .left = -1, .top = 0, .width = 53, .height = 200, .accessibleName = "Decorative column"},
    {.name = "Canvas2", .kind = ControlKind::Canvas, .left = 625, .top = 1, .width = 53, .height = 200, .accessibleName = "Decorative column"},
    {.name = "StaticText1", .kind = ControlKind::StaticText, .left = 60, .top = 134, .width = 555, .height = 20,
     .align = TextAlign::Centre, .fontSize = 10, .appearanceOffset = 0},
};

} // namespace

wWelcome::wWelcome()
    : TillwiseWindow({.kind = WindowKind::Welcome, .title = "Welcome", .width = 675, .height = 155, .closeBox = false,
                      .controls = kControls})
{
    setBackdrop(Media::titleScreen());
    control<Canvas>("Canvas1")->setBackdrop(Media::LColumn50x200());
    control<Canvas>("Canvas2")->setBackdrop(Media::RColumn50x200());
    auto *begin = control<QPushButton>("PushButton1");
    connect(begin, &QPushButton::clicked, this, &wWelcome::PushButton1_Action);
    // Begin is also registered as the window's return button.
    setReturnButton(begin);
}

void wWelcome::Event_Open()
{
    // The notice is decoded as UTF-8 and the version as Latin-1, each matching the way its
    // constant is read elsewhere in the program.
    control<StaticText>("StaticText1")->setText(QString::fromUtf8(ProductInfo::kOwnershipNotice));
    control<StaticText>("stVBox")->setText(QString::fromLatin1(ProductInfo::kVersionText));
}

void wWelcome::PushButton1_Action()
{
    Media::play(Media::myBeep());
    // The exercise selection is shown before this window closes.
    Windows::show(WindowKind::ExerciseSelection);
    close();
}
