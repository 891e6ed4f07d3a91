/*
 * The results window at the end of a round. Opening it closes the drill windows, fills in the
 * score and practice lines and shows the compact height. Print grows the window to full height so
 * the pupil can type a name and the date is stamped; OK prints the certificate and shrinks the
 * window back. When the collector link is on, the name panel opens at once, and Again and Quit
 * will not leave until a name is typed. Closing the window in any way sends the score report built
 * from the texts the window shows at that moment.
 */
#include "results/wresults.h"

#include "catalogue/exercisecatalogue.h"
#include "drills/drilllist.h"
#include "media/media.h"
#include "platform/quitting.h"
#include "platform/services.h"
#include "report/reportwire.h"
#include "results/certificate.h"
#include "results/sendscorereport.h"
#include "session/sessionstate.h"
#include "ui/controls.h"
#include "ui/windows.h"

#include <QPointer>
#include <QPushButton>

namespace {

// The code below finds each control by the name given here, so a name changed here must be changed
// there too. The name field and OK start disabled; opening the name panel enables them, and
// returnToCompact disables them again.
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
     .enabled = false, .align = TextAlign::Centre, .multiLine = true, .maxLength = kLongestPupilName, .accessibleName = "Your Name"},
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

// The window is built at its full design height; Event_Open sets the width and the compact height
// before the window is seen.
wResults::wResults()
    : TillwiseWindow({.kind = WindowKind::Results, .title = "Results", .width = kDesignWidth, .height = kFullHeight,
                      .closeBox = false, .controls = kControls, .centred = false})
{
    auto *offscreenOk = control<QPushButton>("PushButton1");
    auto *offscreenPrint = control<QPushButton>("PushButton3");
    // The system font, as designed, for the button no one ever sees.
    offscreenPrint->setFont(QFont());
    // The hidden default buttons are never seen, so the keyboard never stops on them.
    offscreenOk->setFocusPolicy(Qt::NoFocus);
    offscreenPrint->setFocusPolicy(Qt::NoFocus);
    control<Canvas>("Canvas1")->setBackdrop(Media::LColumn50x200());
    control<Canvas>("Canvas2")->setBackdrop(Media::RColumn50x200());
    control<Canvas>("Canvas3")->setBackdrop(Media::aboutTitle());

    // The visible Print and the hidden one both lead to the same step that opens the name panel.
    connect(control<QPushButton>("BevelButton1"), &QPushButton::clicked, this, &wResults::PushButton3_Action);
    connect(offscreenPrint, &QPushButton::clicked, this, &wResults::PushButton3_Action);
    connect(control<QPushButton>("BevelButton4"), &QPushButton::clicked, this, &wResults::BevelButton4_Action);
    connect(offscreenOk, &QPushButton::clicked, this, &wResults::PushButton1_Action);
    connect(control<QPushButton>("BevelButton2"), &QPushButton::clicked, this, &wResults::BevelButton2_Action);
    connect(control<QPushButton>("BevelButton3"), &QPushButton::clicked, this, &wResults::BevelButton3_Action);
    // Return goes to the hidden OK, so pressing Return in the name field runs PushButton1_Action.
    setReturnButton(offscreenOk);
}

void wResults::Event_Open()
{
    setSurfaceSize(kWidth, kCompactHeight);
    Media::play(Media::chime());
    // Each drill whose open flag is set in the session state has its window closed, if one is
    // found, so no drill is left open behind the results.
    for (const DrillWindowEntry &drill : drillWindows()) {
        if (mGlobals.*drill.openFlag) {
            if (TillwiseWindow *window = Windows::find(drill.kind))
                window->close();
        }
    }
    // The total is the round's original question count; for example, a score of 7 with 10
    // questions reads "You scored 7 out of 10".
    control<StaticText>("StaticText1")->setText(QStringLiteral("You scored ") + QString::number(mGlobals.iScore) + QStringLiteral(" out of ")
                         + QString::number(mGlobals.iOrigTotalQuestions));
    control<StaticText>("StaticText2")->setText(QStringLiteral("while practicing ") + practicePhrase(mGlobals.sExerciseString) + QLatin1Char('.'));
    // With the link on, the report needs a name, so the visible Print is hidden, OK is relabelled
    // Print and the name panel opens straight away.
    if (mGlobals.bTallyportActive) {
        control<QPushButton>("BevelButton1")->setVisible(false);
        control<QPushButton>("BevelButton4")->setText(QStringLiteral("Print"));
        PushButton3_Action();
    }
    // Centred at the height it first shows: with the report on the name
    // panel is already open, and centring the compact window before it grew
    // left the whole window low on the screen.
    centreOnScreen();
}

void wResults::PushButton3_Action()
{
    // The date and time, two spaces apart, are stamped each time the panel opens; this is the
    // stamp that is printed and reported.
    control<StaticText>("StaticText4")->setText(services().system->shortDate() + QStringLiteral("  ") + services().system->shortTime());
    Media::play(Media::myBeep());
    // Print stays disabled while the panel is open; returnToCompact enables it again.
    control<QPushButton>("BevelButton1")->setEnabled(false);
    auto *name = control<EditField>("EditField1");
    name->setEnabled(true);
    name->setFocus();
    control<QPushButton>("BevelButton4")->setEnabled(true);
    setSurfaceHeight(kFullHeight);
}

void wResults::BevelButton4_Action()
{
    // Only a wholly empty field is refused; a name made only of spaces gets through.
    if (control<EditField>("EditField1")->text().isEmpty()) {
        services().messageBox->show(QStringLiteral("Enter your name before printing."));
        return;
    }
    mPrintResults();
}

void wResults::PushButton1_Action()
{
    // OK is disabled whenever the name panel is closed, and then Return does nothing.
    if (!control<QPushButton>("BevelButton4")->isEnabled())
        return;
    // With the report on, printing closes the name panel for good (Print is
    // hidden), while Again and Quit wait for a name: Return must ask for the
    // name as the Print button does, or an empty name would leave the pupil
    // with no way out of the window.
    if (mGlobals.bTallyportActive) {
        BevelButton4_Action();
        return;
    }
    mPrintResults();
}

void wResults::mPrintResults()
{
    Media::play(Media::myBeep());
    const RoundTexts texts = roundTexts();
    // A round counts as perfect when the score equals the original total, such as 10 out of 10,
    // and only then is the star painted.
    const bool perfect = mGlobals.iScore == mGlobals.iOrigTotalQuestions;
    // The print dialog runs its own event loop; the window may be gone after it.
    QPointer<wResults> self(this);
    // The page lives only inside this statement, and destroying it prints the page. A cancelled
    // dialog returns nothing and nothing is painted, but the panel still shrinks back afterwards.
    if (std::unique_ptr<PageSurface> page = services().printing->openPrintDialogFor(certificateJobName(texts.name)))
        paintCertificate(*page, texts, perfect); // released here, which prints the page
    // This step is skipped if the window was destroyed while the dialog's own event loop was
    // running.
    if (self)
        returnToCompact();
}

void wResults::returnToCompact()
{
    setSurfaceHeight(kCompactHeight);
    control<EditField>("EditField1")->setEnabled(false);
    control<QPushButton>("BevelButton4")->setEnabled(false);
    control<QPushButton>("BevelButton1")->setEnabled(true);
}

bool wResults::nameRequiredButMissing() const
{
    // With the link off, a name is never required to leave.
    return mGlobals.bTallyportActive && control<EditField>("EditField1")->text().isEmpty();
}

void wResults::BevelButton2_Action()
{
    // A second click while the beep plays is ignored, so only one move to the exercise selection
    // can be queued.
    if (m_againPending)
        return;
    m_againPending = true;
    playThen(Media::myBeep(), this, [this] {
        m_againPending = false;
        // The window may have been closed while the beep played; in that case nothing more
        // happens.
        if (isClosed())
            return;
        // The name is checked only after the beep, so a name typed during it counts. The flag has
        // already been cleared, so Again works again once the message is dismissed.
        if (nameRequiredButMissing()) {
            services().messageBox->show(QStringLiteral("Enter your name before continuing."));
            return;
        }
        // The selection window is shown first, then this one closes, and the close sends the score
        // report.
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
    // The texts are read when the window closes; if the name panel was never opened, the name and
    // the date are both empty.
    mSendScoreReport(roundTexts());
}

RoundTexts wResults::roundTexts() const
{
    // The fields go in RoundTexts' order: the name, the score line, the practice line and the date
    // stamp.
    return {control<EditField>("EditField1")->text(), control<StaticText>("StaticText1")->text(),
            control<StaticText>("StaticText2")->text(), control<StaticText>("StaticText4")->text()};
}
