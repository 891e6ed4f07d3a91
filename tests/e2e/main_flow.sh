#!/usr/bin/env bash
# The main flow of the real program on a real X server, driven with real
# clicks and keys: the welcome window, Return, the exercise selection window,
# a category and a drill, Begin, End This Round, the help and About windows
# from the keyboard and the menu bar, and Ctrl+Q.
#
#   main_flow.sh PROGRAM ARTIFACTS_DIR
#
# Screenshots of every step land in ARTIFACTS_DIR. To go further (the
# answers of a round, the results window, Again), add the drill windows'
# controls to the tables below and steps in the same way.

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

e2e_step "Ctrl+Q quits"
e2e_key "Exercise Selection" ctrl+q
e2e_expect_exit 10

e2e_finish
