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

# Controls, from the windows' design tables: window, name, left, top, width, height.
e2e_control "Welcome" PushButton1 53 80 268 38
e2e_control "Exercise Selection" RadioButton1 46 31 150 20
e2e_control "Exercise Selection" RadioButton2 46 57 150 20
e2e_control "Exercise Selection" RadioButton3 46 83 150 20
e2e_control "Exercise Selection" RadioButton4 46 110 150 20
e2e_control "Exercise Selection" RadioButton5 250 31 215 20
e2e_control "Exercise Selection" RadioButton6 250 57 215 20
e2e_control "Exercise Selection" RadioButton7 250 83 215 20
e2e_control "Exercise Selection" RadioButton8 250 110 215 20
e2e_control "Exercise Selection" PushButton1 63 154 375 20
# (Begin is shown under the group boxes once a drill is chosen.)
add_money="Tillwise - Add Money (less than a dollar)"
e2e_control "$add_money" Rectangle2 2 42 948 356
e2e_control "$add_money" EditField1 130 411 28 28
e2e_control "$add_money" PushButton2 774 409 69 35
e2e_control "Results" StaticText1 65 71 378 24
e2e_control "Results" StaticText2 65 95 378 47
e2e_control "Results" BevelButton1 107 152 64 22
e2e_control "Results" BevelButton2 220 152 64 22
e2e_control "Results" BevelButton3 334 152 64 22
e2e_control "Results" EditField1 108 234 290 22
e2e_control "Results" BevelButton4 334 271 64 22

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
    e2e_expect_drawn "Results" 65 71 378 24 "the score line"
    e2e_expect_drawn "Results" 65 95 378 47 "the practice line"
}

e2e_start "$program"

e2e_step "the welcome window opens"
e2e_expect_window "Welcome" 675 155
e2e_expect_drawn "Welcome" 330 0 290 80 "the title picture"
e2e_expect_drawn "Welcome" 53 80 268 38 "the Begin button"
e2e_shot welcome

e2e_step "Return acts as Begin"
e2e_key "Welcome" Return
e2e_expect_window "Exercise Selection" 503 185
e2e_expect_gone "Welcome"
e2e_shot selection

e2e_step "Identify Currency, Heads Up Coins, Begin"
e2e_click_control "Exercise Selection" RadioButton1
e2e_click_control "Exercise Selection" RadioButton5
e2e_expect_drawn "Exercise Selection" 63 154 375 20 "Begin"
e2e_click_control "Exercise Selection" PushButton1
e2e_expect_window "Tillwise - Identify Coins" 755 400
e2e_expect_gone "Exercise Selection"
e2e_expect_drawn "Tillwise - Identify Coins" 11 9 450 350 "the coin card"
e2e_shot identify-coins

e2e_step "a round of Identify Coins with the mouse"
e2e_play_identify_round
expect_results
e2e_expect_gone "Tillwise - Identify Coins"
e2e_shot results

e2e_step "Print asks for a name on the results window"
e2e_click_control "Results" BevelButton1
e2e_expect_window "Results" 498 306
e2e_key "Results" A d a
e2e_expect_drawn "Results" 108 234 290 22 "the typed name"
e2e_shot results-name

e2e_step "OK opens the print dialog, and Escape cancels it"
e2e_click_control "Results" BevelButton4
e2e_expect_window_shown "Print"
e2e_shot print-dialog
e2e_key "Print" Escape
e2e_expect_gone "Print"
# Printed or not, the window goes back to its short form.
e2e_expect_window "Results" 498 187

e2e_step "Again goes back to the selection"
e2e_click_control "Results" BevelButton2
e2e_expect_window "Exercise Selection" 503 185
e2e_expect_gone "Results"
e2e_shot again

e2e_step "choosing \" Total Coins\" shows its drills"
drills="$(e2e_region "Exercise Selection" 250 31 215 99)"
e2e_click_control "Exercise Selection" RadioButton2
e2e_expect_change "Exercise Selection" 250 31 215 99 "$drills" "the drill buttons appeared"
e2e_expect_drawn "Exercise Selection" 250 110 215 20 "the fourth drill button"
e2e_shot total-coins

e2e_step "choosing a drill shows Begin"
begin="$(e2e_region "Exercise Selection" 63 154 375 20)"
e2e_click_control "Exercise Selection" RadioButton8
e2e_expect_change "Exercise Selection" 63 154 375 20 "$begin" "Begin appeared"
e2e_shot drill-chosen

e2e_step "Begin opens the drill"
e2e_click_control "Exercise Selection" PushButton1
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
e2e_expect_drawn "About" 2 0 445 72 "the title banner"
e2e_shot about

e2e_step "Add Money, Less Than A Dollar, Begin"
e2e_click_control "Exercise Selection" RadioButton3
e2e_click_control "Exercise Selection" RadioButton5
e2e_click_control "Exercise Selection" PushButton1
e2e_expect_window "$add_money" 953 455
e2e_expect_gone "Exercise Selection"
e2e_expect_drawn "$add_money" 5 45 450 350 "the left card"
e2e_expect_drawn "$add_money" 497 45 450 350 "the right card"
e2e_shot add-money

e2e_step "a round of Add Money from the keyboard"
e2e_play_round "$add_money" Rectangle2 add_answer PushButton2 add_continue
expect_results
e2e_expect_gone "$add_money"
e2e_shot add-money-results

e2e_step "Quit on the results window ends the program"
e2e_click_control "Results" BevelButton3
e2e_expect_exit 10
if grep -q "runs without sound" "$E2E_ARTIFACTS/program-stderr.txt"; then
    e2e_fail "the program did not load its sound, speech and printing library"
else
    e2e_pass "the program loaded its sound, speech and printing library"
fi

e2e_finish
