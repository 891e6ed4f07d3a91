/*
 * Shows a help window with seven topic links on the left, a text area on the right and a home page
 * link underneath. Each topic pairs a label's control name with a Media function that returns the
 * stored text as bytes. Clicking a label passes that function to showTopic, which decodes the
 * bytes through helpTextForDisplay and replaces the whole text area. Each opening starts at
 * ReadMeFirst0, whatever topic was shown before.
 */
#include "help/whelp.h"

#include "media/media.h"
#include "platform/services.h"
#include "product/productinfo.h"
#include "ui/controls.h"
#include "ui/palette.h"

#include <QStringDecoder>
#include <QTextEdit>
#include <QUrl>

namespace {

constexpr ControlSpec kControls[] = {
    {.name = "EditField1", .kind = ControlKind::TextArea, .left = 201, .top = 8, .width = 493, .height = 461, .appearanceOffset = 2, .accessibleName = "Help text"},
    {.name = "StaticText1", .kind = ControlKind::StaticText, .left = 201, .top = 473, .width = 493, .height = 20, .text = "-",
     .align = TextAlign::Centre, .colour = Colours::kLinkPureRed, .underline = true, .appearanceOffset = 2},
    {.name = "StaticText2", .kind = ControlKind::StaticText, .left = 20, .top = 32, .width = 175, .height = 20,
     .text = "General Information", .colour = Colours::kLinkBlue, .underline = true, .appearanceOffset = 0},
    {.name = "StaticText3", .kind = ControlKind::StaticText, .left = 20, .top = 62, .width = 175, .height = 20,
     .text = "System Requirements", .colour = Colours::kLinkBlue, .underline = true, .appearanceOffset = 0},
    {.name = "StaticText4", .kind = ControlKind::StaticText, .left = 20, .top = 92, .width = 175, .height = 20,
     .text = "What's new in this version?", .colour = Colours::kLinkBlue, .underline = true, .appearanceOffset = 0},
    {.name = "StaticText5", .kind = ControlKind::StaticText, .left = 20, .top = 122, .width = 175, .height = 20,
     .text = "Frequently Asked Questions", .colour = Colours::kLinkBlue, .underline = true, .appearanceOffset = 0},
    {.name = "StaticText7", .kind = ControlKind::StaticText, .left = 20, .top = 182, .width = 175, .height = 20,
     .text = "Support", .colour = Colours::kLinkBlue, .underline = true, .appearanceOffset = 0},
    {.name = "StaticText8", .kind = ControlKind::StaticText, .left = 20, .top = 212, .width = 175, .height = 20,
     .text = "Use and Distribution", .colour = Colours::kLinkBlue, .underline = true, .appearanceOffset = 0},
    {.name = "StaticText9", .kind = ControlKind::StaticText, .left = 20, .top = 242, .width = 175, .height = 20,
     .text = "Other Titles", .colour = Colours::kLinkBlue, .underline = true, .appearanceOffset = 0},
    {.name = "Canvas1", .kind = ControlKind::Canvas, .left = 65, .top = 319, .width = 100, .height = 106, .accessibleName = "Decorative column"},
};

// Each entry ties a label, found by its control name, to the function that returns its topic's
// bytes. That function is called on every click, not once at startup.
struct Topic
{
    const char *label;
    QByteArray (*loader)();
};

constexpr Topic kTopics[] = {
    {"StaticText2", &Media::ReadMeFirstMac1}, {"StaticText3", &Media::ReadMeFirstMac2},
    {"StaticText4", &Media::ReadMeFirstMac3}, {"StaticText5", &Media::ReadMeFirstMac4},
    {"StaticText7", &Media::ReadMeFirst6},    {"StaticText8", &Media::ReadMeFirst7},
    {"StaticText9", &Media::ReadMeFirstMac8},
};

} // namespace

QString helpTextForDisplay(const QByteArray &stored)
{
    // A stateless decoder converts the whole array in one call. hasError reports any invalid
    // sequence anywhere in it. Latin-1 maps every byte to one character, so the fallback cannot
    // fail. For example, a lone byte 0xE9 is invalid UTF-8, so the whole text is read as Latin-1
    // and shows é.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(stored);
    if (decoder.hasError())
        text = QString::fromLatin1(stored);
    return text;
}

wHelp::wHelp()
    : TillwiseWindow({.kind = WindowKind::Help, .title = "Help", .width = 700, .height = 500, .closeBox = true,
                      .controls = kControls, .centred = false})
{
    auto *text = control<QTextEdit>("EditField1");
    // The box frame marks the text area's edge against the window background.
    text->setFrameShape(QFrame::Box);
    // First in the window's order, so the pupil can page through the text
    // as soon as Help opens, and reached again with Tab from the links.
    text->setFocusPolicy(Qt::StrongFocus);
    control<Canvas>("Canvas1")->setBackdrop(Media::RColumn50x200());
    for (const Topic &topic : kTopics) {
        auto *label = control<StaticText>(topic.label);
        // Each link captures its own loader by value, so a click shows that topic only.
        makeLink(label, [this, loader = topic.loader] { showTopic(loader); });
    }
    // The home page link uses no window state, so it captures nothing.
    makeLink(control<StaticText>("StaticText1"), [] {
        services().system->openUrl(QUrl(QString::fromLatin1(ProductInfo::kHomePage)));
    });
}

void wHelp::Event_Open()
{
    // The label shows the same address its link opens.
    control<StaticText>("StaticText1")->setText(QString::fromLatin1(ProductInfo::kHomePage));
    showTopic(&Media::ReadMeFirst0);
}

void wHelp::showTopic(QByteArray (*loader)())
{
    // Plain text is shown as it stands, with no markup interpreted. The new topic replaces the
    // previous one entirely.
    control<QTextEdit>("EditField1")->setPlainText(helpTextForDisplay(loader()));
}
