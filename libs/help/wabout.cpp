/*
 * Builds the About window: version, maker, credits, support address, home page and a line about
 * the Tallyport score collector. Three of these labels are links that hand an address to the
 * platform's system service. The constructor sets the pictures and links once. Event_Open rewrites
 * the texts each time the window opens, and chooses the Tallyport wording and weight from
 * mGlobals.bTallyportActive.
 */
#include "help/wabout.h"

#include "media/media.h"
#include "platform/services.h"
#include "product/productinfo.h"
#include "session/sessionstate.h"
#include "ui/controls.h"
#include "ui/palette.h"

#include <QUrl>

namespace {

// StaticText1 and stIllustrated start as a dash or empty and get their text in Event_Open.
// StaticText2 already carries kMakerLine here and is set again there, decoded as UTF-8.
constexpr ControlSpec kControls[] = {
    {.name = "Canvas1", .kind = ControlKind::Canvas, .left = 2, .top = 0, .width = 445, .height = 72, .accessibleName = "Tillwise title"},
    {.name = "StaticText1", .kind = ControlKind::StaticText, .left = 14, .top = 67, .width = 225, .height = 20, .text = "-", .appearanceOffset = 0},
    {.name = "StaticText2", .kind = ControlKind::StaticText, .left = 14, .top = 190, .width = 450, .height = 20,
     .text = ProductInfo::kMakerLine, .appearanceOffset = 0},
    {.name = "StaticText3", .kind = ControlKind::StaticText, .left = 14, .top = 135, .width = 202, .height = 20,
     .text = "Send questions or comments to", .appearanceOffset = 0},
    {.name = "StaticText4", .kind = ControlKind::StaticText, .left = 204, .top = 135, .width = 225, .height = 20,
     .text = ProductInfo::kSupportEmail, .colour = Colours::kAnswerRed, .underline = true, .appearanceOffset = 0},
    {.name = "StaticText5", .kind = ControlKind::StaticText, .left = 14, .top = 155, .width = 300, .height = 20,
     .text = "Check for info and updates online at ", .appearanceOffset = 0},
    {.name = "Canvas2", .kind = ControlKind::Canvas, .left = -49, .top = 249, .width = 316, .height = 25, .accessibleName = "Decorative border"},
    {.name = "stIllustrated", .kind = ControlKind::StaticText, .left = 14, .top = 93, .width = 432, .height = 43, .multiLine = true,
     .appearanceOffset = 0},
    {.name = "StaticText6", .kind = ControlKind::StaticText, .left = 14, .top = 169, .width = 310, .height = 20,
     .text = ProductInfo::kHomePage, .colour = Colours::kAnswerRed, .underline = true, .appearanceOffset = 0},
    {.name = "stTallyportInfo", .kind = ControlKind::StaticText, .left = 14, .top = 218, .width = 432, .height = 44,
     .text = "Tallyport Info ", .multiLine = true, .appearanceOffset = 0},
};

// The address string is turned into a QUrl and opened by the system service, for example in the
// browser or the mail program.
void openAddress(const QString &address)
{
    services().system->openUrl(QUrl(address));
}

} // namespace

wAbout::wAbout()
    : TillwiseWindow({.kind = WindowKind::About, .title = "About", .width = 455, .height = 271, .closeBox = true,
                      .controls = kControls})
{
    control<Canvas>("Canvas1")->setBackdrop(Media::aboutTitle());
    control<Canvas>("Canvas2")->setBackdrop(Media::topOfDollar());
    // The label shows the bare address. The link adds the mailto: scheme, so the system opens a
    // new mail message to kSupportEmail rather than a web page.
    makeLink(control<StaticText>("StaticText4"),
             [] { openAddress(QStringLiteral("mailto:") + QLatin1String(ProductInfo::kSupportEmail)); });
    makeLink(control<StaticText>("StaticText6"), [] { openAddress(QString::fromLatin1(ProductInfo::kHomePage)); });
    // The link opens kTallyportPage whichever of the two texts Event_Open has put on the label.
    makeLink(control<StaticText>("stTallyportInfo"), [] { openAddress(QString::fromLatin1(ProductInfo::kTallyportPage)); });
}

void wAbout::Event_Open()
{
    control<StaticText>("StaticText1")->setText(QString::fromLatin1(ProductInfo::kVersionText));
    control<StaticText>("StaticText2")->setText(QString::fromUtf8(ProductInfo::kMakerLine));
    control<StaticText>("stIllustrated")
        ->setText(QString::fromUtf8(ProductInfo::kGraphicsCredit) + QLatin1Char('\n') + QString::fromUtf8(ProductInfo::kSoftwareCredit));
    // The label's font is copied, changed and set back. Bold is set to false as well as true, so
    // the weight always follows the current flag and a bold from an earlier opening does not stay.
    auto *collectorInfo = control<StaticText>("stTallyportInfo");
    QFont font = collectorInfo->font();
    font.setBold(mGlobals.bTallyportActive);
    collectorInfo->setFont(font);
    // When inactive, the text has two lines: an invitation, then the page address the link opens.
    if (mGlobals.bTallyportActive)
        collectorInfo->setText(QStringLiteral("Tallyport compatibility is active."));
    else
        collectorInfo->setText(QStringLiteral("Collect score results automatically with Tallyport.\n")
                               + QLatin1String(ProductInfo::kTallyportPage));
}
