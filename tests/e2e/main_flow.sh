#!/usr/bin/env bash
# The main flow of the real program on a real X server, driven with real
# clicks and keys: the welcome window, Return, the exercise selection window,
# a whole round of Identify Coins answered with the mouse, the results window,
# its name field and the real print dialog (cancelled), Again, a drill left with End This Round, the help and
# About windows from the keyboard and the menu bar, a whole round of Add Money
# answered with the keyboard, and Quit from the results window.
#
#   main_flow.sh PROGRAM ARTIFACTS_DIR
#
# Screenshots of every step land in ARTIFACTS_DIR. The cards are drawn at
# random, so the answers are sometimes right and sometimes wrong; the round
# waits for whichever comes and goes on from it.

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=e2e.sh
source "$here/e2e.sh"

program="$1"
e2e_setup "$2"
e2e_accessibility_bus

add_money="Tillwise - Add Money (less than a dollar)"

# Add Money from the keyboard alone: the focus is in the dollar field, a
# digit there and Return answer, and Return goes on from a wrong answer.
# 0 then 7 (70 cents) or 1 (one dollar) in turn.
add_answer() {
    if [ $(($1 % 2)) -eq 1 ]; then
        e2e_key "$add_money" 0 7 Return
    else
        e2e_key "$add_money" 1 Return
    fi
}
add_continue() { e2e_key "$add_money" Return; }

# expect_results SCORE_RIGHT: the results window of a finished round.
expect_results() {
    e2e_expect_window "Results" 498 187
    e2e_expect_control_drawn "Results" "You scored*" "the score line"
    e2e_expect_control_drawn "Results" "while practicing*" "the practice line"
}

e2e_start "$program"

e2e_step "the welcome window opens"
e2e_expect_window "Welcome" 675 155
# The title is part of the window's backdrop, not a control: a stretch of
# it right of the Begin button.
e2e_expect_drawn "Welcome" 330 0 290 80 "the title picture"
e2e_expect_control_drawn "Welcome" Begin "the Begin button"
e2e_shot welcome

e2e_step "Return acts as Begin"
e2e_key "Welcome" Return
e2e_expect_window "Exercise Selection" 503 185
e2e_expect_gone "Welcome"
e2e_shot selection

e2e_step "Identify Currency, Heads Up Coins, Begin"
e2e_click_control "Exercise Selection" "Identify Currency"
e2e_click_control "Exercise Selection" "Heads Up Coins"
e2e_expect_control_drawn "Exercise Selection" Begin "Begin"
e2e_click_control "Exercise Selection" Begin
e2e_expect_window "Tillwise - Identify Coins" 755 400
e2e_expect_gone "Exercise Selection"
e2e_expect_control_drawn "Tillwise - Identify Coins" "Coin card" "the coin card"
e2e_shot identify-coins

e2e_step "a round of Identify Coins with the mouse"
e2e_play_identify_round
expect_results
e2e_expect_gone "Tillwise - Identify Coins"
e2e_shot results

e2e_step "Print asks for a name on the results window"
e2e_click_control "Results" Print
e2e_expect_window "Results" 498 306
e2e_key "Results" A d a
e2e_expect_control_drawn "Results" "Your Name" "the typed name"
e2e_shot results-name

e2e_step "OK opens the print dialog, and Escape cancels it"
e2e_click_control "Results" OK
e2e_expect_window_shown "Print"
e2e_shot print-dialog
e2e_key "Print" Escape
e2e_expect_gone "Print"
# Printed or not, the window goes back to its short form.
e2e_expect_window "Results" 498 187

e2e_step "Again goes back to the selection"
e2e_click_control "Results" Again
e2e_expect_window "Exercise Selection" 503 185
e2e_expect_gone "Results"
e2e_shot again

e2e_step "choosing \" Total Coins\" shows its drills"
# The drill buttons stand in the box of step 2, empty until a category is chosen.
drill_box="Step 2: Specific Drill"
drills="$(e2e_controls_region "Exercise Selection" "$drill_box")"
e2e_click_control "Exercise Selection" "Total Coins"
e2e_expect_controls_change "Exercise Selection" "$drills" "the drill buttons appeared" "$drill_box"
e2e_expect_control_drawn "Exercise Selection" "Greater or Less Than" "the fourth drill button"
e2e_shot total-coins

e2e_step "choosing a drill shows Begin"
e2e_expect_control_not_shown "Exercise Selection" Begin "no Begin before a drill is chosen"
e2e_click_control "Exercise Selection" "Greater or Less Than"
e2e_expect_control_drawn "Exercise Selection" Begin "Begin appeared"
e2e_shot drill-chosen

e2e_step "Begin opens the drill"
e2e_click_control "Exercise Selection" Begin
e2e_expect_window "Tillwise - Greater Than, Less Than, or Equal" 965 474
e2e_expect_gone "Exercise Selection"
e2e_shot drill

e2e_step "End This Round goes back to the selection"
e2e_open_menu "Tillwise - Greater Than, Less Than, or Equal" 1
xdotool key --delay 80 Down Return
e2e_expect_window "Exercise Selection" 503 185
e2e_expect_gone "Tillwise - Greater Than, Less Than, or Equal"
e2e_shot round-ended

e2e_step "F1 opens the help window beside the selection"
e2e_key "Exercise Selection" F1
e2e_expect_window "Help" 700 500
e2e_expect_window "Exercise Selection" 503 185
e2e_shot help

e2e_step "About Tillwise from the menu bar"
e2e_open_menu "Exercise Selection" 2
e2e_shot help-menu
xdotool key --delay 80 Down Down Return
e2e_expect_window "About" 455 271
e2e_expect_control_drawn "About" "Tillwise title" "the title banner"
e2e_shot about

e2e_step "Add Money, Less Than A Dollar, Begin"
e2e_click_control "Exercise Selection" "Add Money"
e2e_click_control "Exercise Selection" "Less Than A Dollar"
e2e_click_control "Exercise Selection" Begin
e2e_expect_window "$add_money" 953 455
e2e_expect_gone "Exercise Selection"
e2e_expect_control_drawn "$add_money" "Coin card#1" "the left card"
e2e_expect_control_drawn "$add_money" "Coin card#2" "the right card"
e2e_shot add-money

e2e_step "a round of Add Money from the keyboard"
e2e_play_round "$add_money" "Coin card" add_answer "push button:OK" add_continue
expect_results
e2e_expect_gone "$add_money"
e2e_shot add-money-results

e2e_step "Quit on the results window ends the program"
e2e_click_control "Results" Quit
e2e_expect_exit 10
if grep -q "runs without sound" "$E2E_ARTIFACTS/program-stderr.txt"; then
    e2e_fail "the program did not load its sound, speech and printing library"
else
    e2e_pass "the program loaded its sound, speech and printing library"
fi

e2e_finish
