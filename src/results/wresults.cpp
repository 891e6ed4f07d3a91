/*
 * Shows the score of a finished round and lets the pupil print a certificate, practise again or
 * quit. The window opens compact; Print (BevelButton1, or the hidden PushButton3) stamps the date
 * and grows the window to full height to reveal the name field and OK. OK prints and shrinks it
 * back. When the score report is active, the panel opens at once, Print is hidden, and Again and
 * Quit refuse to leave without a name. Closing sends the report built from the on-screen texts.
 */
#include "results/wresults.h"

#include "app/controls.h"
#include "app/sessionstate.h"
#include "app/windows.h"
#include "cards/media.h"
#include "collector/scorereport.h"
#include "drills/drilllist.h"
#include "exercises/exercisecatalogue.h"
#include "platform/quitting.h"
#include "platform/services.h"
#include "results/certificate.h"

#include <QPointer>
#include <QPushButton>

namespace {

// EditField1 and BevelButton4 start disabled and become usable only when the name panel opens;
// Canvas1 starts at -1, -6 and so runs past the top-left edge.
constexpr ControlSpec kControls[] = {
    {.name = "StaticText1", .kind = ControlKind::StaticText, .left = 65, .top = 71, .width = 378, .height = 24,
     .text = "You scored _ out of _", .align = TextAlign::Centre, .fontSize = 18},
    {.name = "StaticText2", .kind = ControlKind::StaticText, .left = 65, .top = 95, .width = 378, .height = 47,
     .text = "while practicing _.", .align = TextAlign::Centre, .fontSize = 18, .multiLine = true},
    {.name = "Canvas1", .kind = ControlKind::Canvas, .left = -1, .top = -6, .width = 54, .height = 201, .accessibleName = "Decorative column"},
    {.name = "Canvas2", .kind = ControlKind::Canvas, .left = 454, .top = 109, .width = 100, .height = 223, .accessibleName = "Decorative column"},
    {.name = "BevelButton1", .kind = ControlKind::BevelButton, .left = 107, .top = 152, .width = 64, .height = 22, .text = "Print"},
    {.name = "BevelButton2", .kind = ControlKind::BevelButton, .left = 220, .top = 152, .width = 64, .height = 22, .text = "Again"},
    {.name = "BevelButton3", .kind = ControlKind::BevelButton, .left = 334, .top = 152, .width = 64, .height = 22, .text = "Quit"},
    {.name = "Canvas3", .kind = ControlKind::Canvas, .left = 50, .top = 0, .width = 446, .height = 69, .accessibleName = "Tillwise title"},
    {.name = "EditField1", .kind = ControlKind::EditField, .left = 108, .top = 234, .width = 290, .height = 22,
     .enabled = false, .align = TextAlign::Centre, .multiLine = true, .maxLength = 40, .accessibleName = "Your Name"},
    {.name = "BevelButton4", .kind = ControlKind::BevelButton, .left = 334, .top = 271, .width = 64, .height = 22, .text = "OK",
     .enabled = false},
    {.name = "StaticText3", .kind = ControlKind::StaticText, .left = 108, .top = 202, .width = 200, .height = 20,
     .text = "Your Name:", .fontSize = 18},
    {.name = "StaticText4", .kind = ControlKind::StaticText, .left = 104, .top = 271, .width = 200, .height = 20, .fontSize = 18,
     .accessibleName = "Date"},
    {.name = "PushButton1", .kind = ControlKind::PushButton, .left = 164, .top = 347, .width = 202, .height = 20,
     .text = "OffscreenOK", .font = "Charcoal"},
    {.name = "PushButton3", .kind = ControlKind::PushButton, .left = 36, .top = 417, .width = 80, .height = 20, .text = "Print"},
};

} // namespace

wResults::wResults()
    : TillwiseWindow({WindowKind::Results, "Results", kDesignWidth, kFullHeight, false})
{
    // The fields below are looked up by the names in kControls, so a name changed there must
    // change here too.
    buildControls(surface(), kControls);
    StaticText1 = control<StaticText>("StaticText1");
    StaticText2 = control<StaticText>("StaticText2");
    Canvas1 = control<Canvas>("Canvas1");
    Canvas2 = control<Canvas>("Canvas2");
    BevelButton1 = control<QPushButton>("BevelButton1");
    BevelButton2 = control<QPushButton>("BevelButton2");
    BevelButton3 = control<QPushButton>("BevelButton3");
    Canvas3 = control<Canvas>("Canvas3");
    EditField1 = control<EditField>("EditField1");
    BevelButton4 = control<QPushButton>("BevelButton4");
    StaticText3 = control<StaticText>("StaticText3");
    StaticText4 = control<StaticText>("StaticText4");
    PushButton1 = control<QPushButton>("PushButton1");
    PushButton3 = control<QPushButton>("PushButton3");

    // The system font, as designed, for the button no one ever sees.
    PushButton3->setFont(QFont());
    // The hidden default buttons are never seen, so the keyboard never stops on them.
    PushButton1->setFocusPolicy(Qt::NoFocus);
    PushButton3->setFocusPolicy(Qt::NoFocus);
    Canvas1->setBackdrop(Media::LColumn50x200());
    Canvas2->setBackdrop(Media::RColumn50x200());
    Canvas3->setBackdrop(Media::aboutTitle());

    // The visible Print button and the hidden PushButton3 share one handler, so either opens the
    // name panel.
    connect(BevelButton1, &QPushButton::clicked, this, &wResults::PushButton3_Action);
    connect(PushButton3, &QPushButton::clicked, this, &wResults::PushButton3_Action);
    connect(BevelButton4, &QPushButton::clicked, this, &wResults::BevelButton4_Action);
    connect(PushButton1, &QPushButton::clicked, this, &wResults::PushButton1_Action);
    connect(BevelButton2, &QPushButton::clicked, this, &wResults::BevelButton2_Action);
    connect(BevelButton3, &QPushButton::clicked, this, &wResults::BevelButton3_Action);
    // Return activates PushButton1, whose handler does nothing unless the name panel is open.
    setReturnButton(PushButton1);
}

void wResults::Event_Open()
{
    setSurfaceSize(kWidth, kCompactHeight);
    Media::play(Media::chime());
    // Any drill window still flagged open in mGlobals is closed, so only the results remain; each
    // entry gives its flag as a member pointer into the globals.
    for (const DrillWindowEntry &drill : drillWindows()) {
        if (mGlobals.*drill.openFlag) {
            if (TillwiseWindow *window = Windows::find(drill.kind))
                window->close();
        }
    }
    // A score of 7 with iOrigTotalQuestions 10 reads "You scored 7 out of 10".
    StaticText1->setText(QStringLiteral("You scored ") + QString::number(mGlobals.iScore) + QStringLiteral(" out of ")
                         + QString::number(mGlobals.iOrigTotalQuestions));
    StaticText2->setText(QStringLiteral("while practicing ") + practicePhrase(mGlobals.sExerciseString) + QLatin1Char('.'));
    centreOnScreen();
    // With the report active, the name panel opens straight away and the plain Print button is
    // hidden, so OK, relabelled Print, is the only way to print.
    if (mGlobals.bTallyportActive) {
        BevelButton1->setVisible(false);
        BevelButton4->setText(QStringLiteral("Print"));
        PushButton3_Action();
    }
}

void wResults::PushButton3_Action()
{
    // The date and time are stamped when the panel opens, not at printing, and reach the
    // certificate through StaticText4.
    StaticText4->setText(services().system->shortDate() + QStringLiteral("  ") + services().system->shortTime());
    Media::play(Media::myBeep());
    BevelButton1->setEnabled(false);
    EditField1->setEnabled(true);
    EditField1->setFocus();
    BevelButton4->setEnabled(true);
    setSurfaceHeight(kFullHeight);
}

void wResults::BevelButton4_Action()
{
    // An empty name stops printing with a message, and the panel stays open.
    if (EditField1->text().isEmpty()) {
        services().messageBox->show(QStringLiteral("Enter your name before printing."));
        return;
    }
    mPrintResults();
}

void wResults::PushButton1_Action()
{
    // Acts only while the name panel is open (OK enabled), so Return is ignored in the compact
    // window.
    if (!BevelButton4->isEnabled())
        return;
    // With the report on, printing closes the name panel for good (Print is
    // hidden), while Again and Quit wait for a name: Return must ask for the
    // name as the Print button does, or an empty name would leave the pupil
    // with no way out of the window.
    if (mGlobals.bTallyportActive) {
        BevelButton4_Action();
        return;
    }
    // Without the report, Return prints even with an empty name.
    mPrintResults();
}

void wResults::mPrintResults()
{
    Media::play(Media::myBeep());
    const RoundTexts texts = roundTexts();
    // The award star goes only to a round whose score equals the question total.
    const bool perfect = mGlobals.iScore == mGlobals.iOrigTotalQuestions;
    // The print dialog runs its own event loop; the window may be gone after it.
    QPointer<wResults> self(this);
    if (std::unique_ptr<PageSurface> page = services().printing->openPrintDialog())
        paintCertificate(*page, texts, perfect); // released here, which prints the page
    // The panel collapses only if the window survived the dialog, whether or not a page was
    // printed.
    if (self)
        returnToCompact();
}

void wResults::returnToCompact()
{
    setSurfaceHeight(kCompactHeight);
    EditField1->setEnabled(false);
    BevelButton4->setEnabled(false);
    BevelButton1->setEnabled(true);
}

bool wResults::nameRequiredButMissing() const
{
    return mGlobals.bTallyportActive && EditField1->text().isEmpty();
}

void wResults::BevelButton2_Action()
{
    // Repeated clicks are ignored while the beep plays; the flag clears when it ends.
    if (m_againPending)
        return;
    m_againPending = true;
    playThen(Media::myBeep(), this, [this] {
        m_againPending = false;
        // The window may have been closed while the beep played.
        if (isClosed())
            return;
        if (nameRequiredButMissing()) {
            services().messageBox->show(QStringLiteral("Enter your name before continuing."));
            return;
        }
        // Again goes back to picking a drill, and each opening of the selection window starts a
        // new round.
        Windows::show(WindowKind::ExerciseSelection);
        close();
    });
}

void wResults::BevelButton3_Action()
{
    if (nameRequiredButMissing()) {
        services().messageBox->show(QStringLiteral("Enter your name before quitting."));
        return;
    }
    quitApplication();
}

void wResults::Event_Close()
{
    // The report is built from the texts as shown, so it carries whatever name and date stamp the
    // pupil left on screen.
    mSendScoreReport(roundTexts());
}

RoundTexts wResults::roundTexts() const
{
    // The date stays empty unless the name panel was opened, because StaticText4 has no text in
    // kControls.
    return {EditField1->text(), StaticText1->text(), StaticText2->text(), StaticText4->text()};
}
