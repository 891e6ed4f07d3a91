/*
 * Lets the pupil pick one of four categories and then one of up to four drills, and opens that
 * drill's window. Buttons 1 to 4 form the category group and 5 to 8 the drill group, each
 * registered under its design number, so the ids the groups report go straight to findExercise.
 * Choosing a category clears the drill choice, relabels buttons 5 to 8 from the catalogue and
 * hides Begin. Choosing a drill shows Begin. Begin stores the exercise code and opens the drill
 * window, closing this one only if that worked.
 */
#include "exercises/wexerciseselection.h"

#include "cards/carddeck.h"
#include "catalogue/exercisecatalogue.h"
#include "media/media.h"
#include "session/sessionstate.h"
#include "ui/controls.h"
#include "ui/windows.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Drill buttons 5 to 8 have no text and, like Begin, start hidden: categoryChosen fills and shows
// them, and drillChosen shows Begin.
constexpr ControlSpec kControls[] = {
    {.name = "GroupBox1", .kind = ControlKind::GroupBox, .left = 34, .top = 8, .width = 189, .height = 135, .text = "Step 1:  General Category", .appearanceOffset = 0},
    {.name = "RadioButton1", .kind = ControlKind::RadioButton, .left = 46, .top = 31, .width = 150, .height = 20, .text = "Identify Currency", .appearanceOffset = 0},
    {.name = "RadioButton2", .kind = ControlKind::RadioButton, .left = 46, .top = 57, .width = 150, .height = 20, .text = " Total Coins", .appearanceOffset = 0},
    {.name = "RadioButton3", .kind = ControlKind::RadioButton, .left = 46, .top = 83, .width = 150, .height = 20, .text = "Add Money", .appearanceOffset = 0},
    {.name = "RadioButton4", .kind = ControlKind::RadioButton, .left = 46, .top = 110, .width = 150, .height = 20, .text = "Subtract Money", .appearanceOffset = 0},
    {.name = "Canvas1", .kind = ControlKind::Canvas, .left = -18, .top = -10, .width = 47, .height = 205, .accessibleName = "Decorative column"},
    {.name = "Canvas2", .kind = ControlKind::Canvas, .left = 474, .top = 49, .width = 109, .height = 173, .accessibleName = "Decorative column"},
    {.name = "GroupBox2", .kind = ControlKind::GroupBox, .left = 236, .top = 8, .width = 240, .height = 135, .text = "Step 2:  Specific Drill", .appearanceOffset = 0},
    {.name = "RadioButton5", .kind = ControlKind::RadioButton, .left = 250, .top = 31, .width = 215, .height = 20, .visible = false, .appearanceOffset = 0},
    {.name = "RadioButton6", .kind = ControlKind::RadioButton, .left = 250, .top = 57, .width = 215, .height = 20, .visible = false, .appearanceOffset = 0},
    {.name = "RadioButton7", .kind = ControlKind::RadioButton, .left = 250, .top = 83, .width = 215, .height = 20, .visible = false, .appearanceOffset = 0},
    {.name = "RadioButton8", .kind = ControlKind::RadioButton, .left = 250, .top = 110, .width = 215, .height = 20, .visible = false, .appearanceOffset = 0},
    {.name = "PushButton1", .kind = ControlKind::PushButton, .left = 63, .top = 154, .width = 375, .height = 20, .text = "Begin", .visible = false, .appearanceOffset = 0},
};

} // namespace

wExerciseSelection::wExerciseSelection()
    : TillwiseWindow({.kind = WindowKind::ExerciseSelection, .title = "Exercise Selection", .width = 503, .height = 185,
                      .closeBox = false, .controls = kControls})
{
    control<Canvas>("Canvas1")->setBackdrop(Media::LColumn50x200());
    control<Canvas>("Canvas2")->setBackdrop(Media::RColumn50x200());

    // The two boxes are independent radio groups, each knowing its buttons
    // by their number in the design.
    m_categories = new QButtonGroup(this);
    m_drills = new QButtonGroup(this);
    // The id given to addButton is the design number itself, so RadioButton6 is id 6 in m_drills
    // and radio(6) and checkedId() use the same numbering.
    for (int n = 1; n <= 8; ++n) {
        auto *button = control<QRadioButton>(qPrintable(QStringLiteral("RadioButton%1").arg(n)));
        (n <= 4 ? m_categories : m_drills)->addButton(button, n);
        button->installEventFilter(this);
        // In an exclusive group, one click emits toggled for the button being checked and for the
        // one being unchecked. Only the checked one acts, so each choice calls categoryChosen or
        // drillChosen once.
        connect(button, &QRadioButton::toggled, this, [this, n](bool checked) {
            if (!checked)
                return;
            if (n <= 4)
                categoryChosen(n);
            else
                drillChosen(n);
        });
    }
    connect(control<QPushButton>("PushButton1"), &QPushButton::clicked, this, &wExerciseSelection::PushButton1_Action);
}

QRadioButton *wExerciseSelection::radio(int number) const
{
    // The group is chosen by the same 1 to 4 and 5 to 8 split as in the constructor. A number with
    // no button gives null from QButtonGroup::button.
    return static_cast<QRadioButton *>((number <= 4 ? m_categories : m_drills)->button(number));
}

// Afterwards no button in the group is checked, so checkedId() returns -1. The unchecking emits
// toggled(false), which the constructor's handler ignores.
void wExerciseSelection::clearSelection(QButtonGroup *group)
{
    // An exclusive group refuses to uncheck its checked button.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

void wExerciseSelection::Event_Open()
{
    // A new round starts on every opening, and both groups are cleared, so Begin can only follow a
    // fresh category and drill choice.
    resetRound();
    resetBothDecks();
    clearSelection(m_categories);
    clearSelection(m_drills);
}

bool wExerciseSelection::eventFilter(QObject *watched, QEvent *event)
{
    // Every press on a radio button beeps; the button still takes the click.
    // The second press of a quick pair arrives as a double-click, not a press.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && qobject_cast<QRadioButton *>(watched) != nullptr)
        Media::play(Media::myBeep());
    return TillwiseWindow::eventFilter(watched, event);
}

void wExerciseSelection::categoryChosen(int categoryButton)
{
    // A drill left checked from the previous category would keep its id. Begin would then look up
    // that slot under the new category and open whatever drill sits there.
    clearSelection(m_drills);
    // The category's drills, from the catalogue; a button with no drill
    // behind it is hidden, and disabled so it can never be chosen.
    for (int drillButton = 5; drillButton <= 8; ++drillButton) {
        // If a category has drills only for buttons 5 to 7, then button 8 gets no text, is hidden
        // and is disabled.
        const Exercise *exercise = findExercise(categoryButton, drillButton);
        QRadioButton *button = radio(drillButton);
        button->setText(exercise != nullptr ? QString::fromLatin1(exercise->caption) : QString());
        button->setVisible(exercise != nullptr);
        button->setEnabled(exercise != nullptr);
    }
    // Begin stays hidden until a drill in the new category is checked.
    control<QPushButton>("PushButton1")->setVisible(false);
}

void wExerciseSelection::drillChosen(int drillButton)
{
    auto *go = control<QPushButton>("PushButton1");
    // The isHidden test makes repeated choices of a drill leave the button as it is.
    if (radio(drillButton)->isChecked() && go->isHidden())
        go->setVisible(true);
}

void wExerciseSelection::PushButton1_Action()
{
    Media::play(Media::myBeep());
    // The groups know their buttons by number (-1: none chosen).
    const Exercise *exercise = findExercise(m_categories->checkedId(), m_drills->checkedId());
    // With no exercise found, the click only beeps and both windows stay as they are.
    if (exercise == nullptr)
        return;
    // The code is stored before the drill window is shown, so it is already set when that window
    // opens.
    mGlobals.sExerciseString = QString::fromLatin1(exercise->code);
    // Stay here when the drill cannot be opened, rather than leave the pupil
    // with no window at all.
    if (Windows::show(exercise->window) == nullptr)
        return;
    // This window closes only after the drill window was shown.
    close();
}
