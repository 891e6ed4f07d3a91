#!/usr/bin/env bash
# The results window of the real program with the score report on, on a real
# X server, driven with real clicks and keys, and the one report it sends,
# heard by tillwise-listen:
#
#   a round of Identify Coins; the results window opens with the name panel;
#   Return with no name asks for one; a typed name, Return, the real print
#   dialog, cancelled; Again goes back to the selection; Ctrl+Q ends the
#   program; exactly one report arrived, carrying the name.
#
#   report_flow.sh PROGRAM LISTENER ARTIFACTS_DIR
#
# It sends multicast, so it runs only where loopback is the sole network
# interface: inside the private namespace that tests/run_in_netns.sh makes.
# The program runs from a copy of its package with a key file beside it; the
# build tree itself never gets one.

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=e2e.sh
source "$here/e2e.sh"

program="$1"
listener="$2"
e2e_setup "$3"
e2e_accessibility_bus

e2e_keyed_package "$program" CLASS4B
package="$E2E_PACKAGE"
copy="$E2E_KEYED_PROGRAM"

reports="$E2E_ARTIFACTS/reports.txt"
"$listener" CLASS4B --timeout 600 >"$reports" 2>"$E2E_ARTIFACTS/listener-stderr.txt" &
listener_pid=$!
cleanup_report_flow() {
    stop_started "$listener_pid" "$(basename "$listener" | cut -c1-15)"
    rm -rf "$package"
    e2e_cleanup
}
trap cleanup_report_flow EXIT

e2e_start "$copy"

e2e_step "a round of Identify Coins, all coins"
e2e_play_identify_mixed_coins

e2e_step "with the report on, the results window asks for the name at once"
e2e_expect_window "Results" 498 306
e2e_expect_control_drawn "Results" Date "the date stamp"
e2e_expect_control_drawn "Results" Print "the Print button of the name panel"
e2e_shot results-report-on

e2e_step "Return with no name asks for one"
e2e_key "Results" Return
e2e_expect_window_shown "Tillwise"
e2e_expect_text "Tillwise" "Enter your name before printing."
e2e_shot name-asked
e2e_key "Tillwise" Return
e2e_expect_gone "Tillwise"
e2e_expect_window "Results" 498 306

e2e_step "a typed name and Return open the print dialog; Escape cancels it"
e2e_key "Results" A d a
e2e_expect_control_drawn "Results" "Your Name" "the typed name"
e2e_shot name-typed
e2e_key "Results" Return
e2e_expect_window_shown "Print"
e2e_shot print-dialog
e2e_key "Print" Escape
e2e_expect_gone "Print"
e2e_expect_window "Results" 498 187
e2e_shot after-print

e2e_step "Again goes back to the selection"
e2e_click_control "Results" Again
e2e_expect_window "Exercise Selection" 503 185
e2e_expect_gone "Results"
e2e_expect_gone "Tillwise"
e2e_shot again

e2e_step "Ctrl+Q ends the program"
e2e_key "Exercise Selection" ctrl+q
e2e_expect_exit 10

e2e_step "exactly one report arrived, with the name"
sleep 1
stop_started "$listener_pid" "$(basename "$listener" | cut -c1-15)"
listener_pid=""
count="$(grep -c . "$reports")"
if [ "$count" -eq 1 ] && grep -q '  Ada,Tillwise 2\.2,You scored [0-9]* out of 10 while practicing coin identification\.,' "$reports"; then
    e2e_pass "one report: $(cat "$reports")"
else
    e2e_fail "expected one report from Ada, got $count: $(cat "$reports")"
fi

e2e_finish
