# Helpers for end-to-end runs of the real program on a real X server (Xvfb),
# driven with real input (xdotool) at the places the program shows its
# controls. Sourced by the flow scripts in this folder; see main_flow.sh.
#
# Positions are given in a window's own coordinates: from the top left of
# the area below its menu bar, as the program lays its controls out. The menu
# bar's height is measured from the window: its height less the design
# height. Controls are named as a screen reader hears them (a button's
# caption, a picture's name), and their rectangles are read from the running
# program's accessibility tree (control_rect.py over a private accessibility
# bus, e2e_accessibility_bus), so the scripts click where the program puts a
# control, wherever that is.
#
# Every wait is bounded; a failed check is counted and the run goes on where
# it can, so one run reports everything it can see. Screenshots of each step
# are kept in the artifacts folder.

set -u

# shellcheck source=../shell/processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/../shell/processes.sh"

E2E_FAILURES=0
E2E_STEP=0
E2E_STEP_NAME=""
E2E_XVFB_PID=""
E2E_PROGRAM_PID=""
E2E_PROGRAM=""
E2E_WAIT_SECONDS=10
declare -A E2E_MENU_HEIGHT=()
declare -A E2E_CONTROL=()
E2E_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_SESSION_BUS_PID=""
E2E_A11Y_LAUNCHER_PID=""
E2E_RUNTIME_DIR=""

e2e_fail() { echo "FAIL [$E2E_STEP $E2E_STEP_NAME]: $*" >&2; E2E_FAILURES=$((E2E_FAILURES + 1)); }
e2e_pass() { echo "ok   [$E2E_STEP $E2E_STEP_NAME]: $*"; }

# e2e_setup ARTIFACTS_DIR: a fresh artifacts folder and a private X server.
e2e_setup() {
    E2E_ARTIFACTS="$1"
    rm -rf "$E2E_ARTIFACTS"
    mkdir -p "$E2E_ARTIFACTS"
    local tool
    for tool in Xvfb xdotool import convert; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            skip_test "$tool is not installed (packages xvfb xdotool imagemagick)"
        fi
    done
    local fdfile="$E2E_ARTIFACTS/.display"
    # -displayfd picks a display number no other server uses.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >"$E2E_ARTIFACTS/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    trap e2e_cleanup EXIT
    local i
    for i in $(seq 1 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    if [ ! -s "$fdfile" ]; then
        cat "$E2E_ARTIFACTS/xvfb.log" >&2
        skip_test "Xvfb did not start (its log is above)"
    fi
    export DISPLAY=":$(cat "$fdfile")"
    rm -f "$fdfile"
    # A runtime folder of the run's own: the accessibility bus keeps its
    # socket there, and two runs at once in one shared folder lost their
    # accessibility bus to each other.
    E2E_RUNTIME_DIR="$(mktemp -d "${TMPDIR:-/tmp}/tillwise-e2e.XXXXXX")"
    chmod 0700 "$E2E_RUNTIME_DIR"
    export XDG_RUNTIME_DIR="$E2E_RUNTIME_DIR"
}

e2e_cleanup() {
    rm -f "$E2E_ARTIFACTS/.capture.png"
    [ -n "$E2E_PROGRAM_PID" ] && stop_started "$E2E_PROGRAM_PID" "$(basename "$E2E_PROGRAM" | cut -c1-15)"
    e2e_stop_bus_launcher
    stop_started "$E2E_SESSION_BUS_PID" dbus-daemon
    stop_started "$E2E_XVFB_PID" Xvfb
    [ -n "$E2E_RUNTIME_DIR" ] && rm -rf "$E2E_RUNTIME_DIR"
}

# Stops the accessibility bus launcher, which has been seen to stay on after
# a polite request once its bus had gone: it is then killed after 3 s.
e2e_stop_bus_launcher() {
    local pid="$E2E_A11Y_LAUNCHER_PID" i
    [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = at-spi-bus-laun ] || return 0
    kill "$pid" 2>/dev/null
    for i in $(seq 1 30); do
        [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = S ] || [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = R ] || break
        sleep 0.1
    done
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = at-spi-bus-laun ] && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    E2E_A11Y_LAUNCHER_PID=""
}

# e2e_accessibility_bus: a private session bus and accessibility bus for the
# run, and every program started afterwards on them with its accessibility
# tree always on, so e2e_rect can read where its controls are.
e2e_accessibility_bus() {
    E2E_PYTHON=/usr/bin/python3 # Debian's own, which sees python3-pyatspi
    [ -x /usr/libexec/at-spi-bus-launcher ] || skip_test "no accessibility bus launcher (package at-spi2-core)"
    command -v dbus-daemon >/dev/null 2>&1 || skip_test "no dbus-daemon (package dbus-daemon)"
    command -v dbus-send >/dev/null 2>&1 || skip_test "no dbus-send (package dbus-bin)"
    "$E2E_PYTHON" -c "import pyatspi" 2>/dev/null || skip_test "no Python bindings for AT-SPI (package python3-pyatspi)"
    local bus="$E2E_ARTIFACTS/.session-bus"
    dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$bus.address" 4>"$bus.pid" \
        2>"$E2E_ARTIFACTS/session-bus.log"
    E2E_SESSION_BUS_PID="$(cat "$bus.pid" 2>/dev/null)"
    DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$bus.address" 2>/dev/null)"
    rm -f "$bus.address" "$bus.pid"
    [ -n "$E2E_SESSION_BUS_PID" ] && [ -n "$DBUS_SESSION_BUS_ADDRESS" ] ||
        skip_test "the private session bus did not start (session-bus.log)"
    export DBUS_SESSION_BUS_ADDRESS
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_ARTIFACTS/at-spi-bus-launcher.txt" 2>&1 &
    E2E_A11Y_LAUNCHER_PID=$!
    local i
    for i in $(seq 1 100); do
        if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
            grep -q 'unix:'; then
            export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
            return 0
        fi
        sleep 0.1
    done
    skip_test "the private accessibility bus did not start (at-spi-bus-launcher.txt)"
}

# e2e_start PROGRAM [ARGS...]: starts the program; its output goes to the
# artifacts folder.
e2e_start() {
    E2E_PROGRAM="$1"
    LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$@" \
        >"$E2E_ARTIFACTS/program-stdout.txt" 2>"$E2E_ARTIFACTS/program-stderr.txt" &
    E2E_PROGRAM_PID=$!
}

# e2e_find_rect TITLE CONTROL...: sets E2E_RECT to "LEFT TOP WIDTH HEIGHT"
# in the window's design area, the rectangle that holds the named controls
# as the window shows them now (see control_rect.py for how they are named),
# and E2E_ROLE to the first one's role. False, quietly, when one of them is
# not on screen. A rectangle once found is kept for the run (the windows
# never move their controls) unless E2E_RECT_FRESH is set: only a fresh look
# tells whether a control is on screen now.
e2e_find_rect() {
    local title="$1" key found left top width height role; shift
    key="$title/$*"
    if [ -n "${E2E_CONTROL[$key]:-}" ] && [ -z "${E2E_RECT_FRESH:-}" ]; then
        read -r left top width height role <<<"${E2E_CONTROL[$key]}"
    else
        found="$(timeout 30 "$E2E_PYTHON" "$E2E_HERE/control_rect.py" ${E2E_RECT_WAIT:+--wait "$E2E_RECT_WAIT"} \
            "$title" "$@" 2>"$E2E_ARTIFACTS/.control-rect.txt")" || return 1
        read -r left top width height role <<<"$found"
        E2E_CONTROL[$key]="$found"
    fi
    E2E_RECT="$left $((top - ${E2E_MENU_HEIGHT[$title]:-0})) $width $height"
    E2E_ROLE="$role"
}

# e2e_rect TITLE CONTROL...: e2e_find_rect, waiting a few seconds for the
# controls to show; a control that does not show fails the check.
e2e_rect() {
    if ! E2E_RECT_WAIT=5 e2e_find_rect "$@"; then
        e2e_fail "$(cat "$E2E_ARTIFACTS/.control-rect.txt" 2>/dev/null)"
        return 1
    fi
}

e2e_step() {
    E2E_STEP=$((E2E_STEP + 1))
    E2E_STEP_NAME="$1"
    echo "---- step $E2E_STEP: $1"
}

# e2e_search ARGS...: xdotool search, bounded. A search walks every window
# on the server and has been seen to hang for good when a window went away
# under it (a whole run then ran into ctest's time limit); a search that does
# not answer within 5 s is tried again, three times at most. Fails (status
# 124) when none answered.
e2e_search() {
    local try status
    for try in 1 2 3; do
        timeout 5 xdotool search "$@" 2>/dev/null
        status=$?
        [ "$status" -ne 124 ] && return 0
    done
    return 124
}

# The id of the visible window with exactly this title, or nothing.
e2e_window_id() {
    local pattern
    pattern="$(printf '%s' "$1" | sed 's/[][().*+?^$|\\{}]/\\&/g')"
    e2e_search --onlyvisible --name "^$pattern\$" | head -n 1
}

# e2e_wait_window TITLE: waits for the window; false if it never comes.
e2e_wait_window() {
    local i
    for i in $(seq 1 $((E2E_WAIT_SECONDS * 10))); do
        [ -n "$(e2e_window_id "$1")" ] && return 0
        kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

e2e_wait_gone() {
    local i
    for i in $(seq 1 $((E2E_WAIT_SECONDS * 10))); do
        [ -z "$(e2e_window_id "$1")" ] && return 0
        sleep 0.1
    done
    return 1
}

# e2e_expect_window TITLE WIDTH HEIGHT: the window is there, its area below
# the menu bar has the design size, and it has a menu bar.
e2e_expect_window() {
    local title="$1" width="$2" height="$3"
    if ! e2e_wait_window "$title"; then
        e2e_fail "no window \"$title\" within $E2E_WAIT_SECONDS s"
        return 1
    fi
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$(e2e_window_id "$title")")"
    local menu=$((HEIGHT - height))
    E2E_MENU_HEIGHT["$title"]=$menu
    if [ "$WIDTH" -eq "$width" ] && [ "$menu" -ge 15 ] && [ "$menu" -le 40 ]; then
        e2e_pass "window \"$title\" is $width x $height under a $menu px menu bar"
    else
        e2e_fail "window \"$title\" is ${WIDTH}x$HEIGHT; expected $width wide and $height high under a menu bar"
    fi
}

# e2e_expect_window_shown TITLE: a window of the system's own (a dialog),
# whose size is not the program's to check, is there.
e2e_expect_window_shown() {
    if e2e_wait_window "$1"; then e2e_pass "window \"$1\" is shown"; else e2e_fail "no window \"$1\" within $E2E_WAIT_SECONDS s"; fi
}

e2e_expect_gone() {
    if e2e_wait_gone "$1"; then e2e_pass "window \"$1\" is gone"; else e2e_fail "window \"$1\" is still open"; fi
}

# Screen position of a point given in the window's design coordinates.
# e2e_click TITLE X Y: a real click at a point of the window's design area,
# with the window brought to the top first.
e2e_click() {
    local title="$1" x="$2" y="$3" id
    id="$(e2e_window_id "$title")"
    if [ -z "$id" ]; then
        e2e_fail "no window \"$title\" to click in"
        return 1
    fi
    xdotool windowraise "$id"
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove --sync $((X + x)) $((Y + ${E2E_MENU_HEIGHT[$title]:-0} + y)) click 1
    sleep 0.3
}

# e2e_click_control TITLE CONTROL: clicks a control, near its left edge for
# radio buttons and in the middle for everything else.
e2e_click_control() {
    local title="$1" name="$2" left top width height
    e2e_rect "$title" "$name" || return 1
    read -r left top width height <<<"$E2E_RECT"
    if [ "$E2E_ROLE" = "radio button" ]; then
        e2e_click "$title" $((left + 8)) $((top + height / 2))
    else
        e2e_click "$title" $((left + width / 2)) $((top + height / 2))
    fi
}

# e2e_key TITLE KEYS...: gives the window the keyboard, then types.
e2e_key() {
    local title="$1" id; shift
    id="$(e2e_window_id "$title")"
    if [ -z "$id" ]; then
        e2e_fail "no window \"$title\" to type into"
        return 1
    fi
    xdotool windowraise "$id"
    xdotool windowfocus --sync "$id" 2>/dev/null
    xdotool key --delay 50 "$@"
    sleep 0.3
}

# e2e_open_menu TITLE INDEX: clicks the INDEX-th title (1 = File) of the
# window's menu bar. The titles are found in the menu bar's own pixels, so
# the fonts may change.
e2e_open_menu() {
    local title="$1" index="$2"
    local WINDOW X Y WIDTH HEIGHT SCREEN
    e2e_capture "$title" || { e2e_fail "no window \"$title\" to open a menu in"; return 1; }
    local menu=${E2E_MENU_HEIGHT[$title]}
    # One grey value per column of the menu bar; lettering darkens a column.
    local centre
    centre="$(convert "$E2E_ARTIFACTS/.capture.png" -crop "${WIDTH}x${menu}+${X}+${Y}" +repage -colorspace gray \
        -scale "${WIDTH}x1!" -depth 8 txt:- |
        awk -F'[,:() ]+' -v want="$index" '
            NR == 1 { next }
            { dark = ($4 < 215) }
            dark && !inword { inword = 1; first = $1; words++ }
            dark { last = $1; gap = 0 }
            !dark && inword { if (++gap > 8) { inword = 0; if (words == want) { print int((first + last) / 2); exit } } }')"
    if [ -z "$centre" ]; then
        e2e_fail "no menu title number $index in the menu bar of \"$title\""
        return 1
    fi
    xdotool mousemove --sync $((X + centre)) $((Y + menu / 2)) click 1
    sleep 0.4
}

# e2e_capture TITLE: brings the window to the top (other windows may cover
# it: there is no window manager) and takes a picture of the screen; sets
# X Y WIDTH HEIGHT to the window's place. False if the window is not there.
e2e_capture() {
    local id
    id="$(e2e_window_id "$1")"
    [ -n "$id" ] || return 1
    xdotool windowraise "$id"
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$id")"
    import -window root "$E2E_ARTIFACTS/.capture.png"
}

# A fingerprint of a rectangle of the window's design area, to see whether
# it changed between two moments.
e2e_region() {
    local title="$1" left="$2" top="$3" width="$4" height="$5"
    local WINDOW X Y WIDTH HEIGHT SCREEN
    e2e_capture "$title" || { echo "no window"; return; }
    convert "$E2E_ARTIFACTS/.capture.png" \
        -crop "${width}x${height}+$((X + left))+$((Y + ${E2E_MENU_HEIGHT[$title]:-0} + top))" \
        +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# e2e_expect_change TITLE LEFT TOP WIDTH HEIGHT BEFORE WHAT: the rectangle's
# fingerprint moves away from BEFORE (taken with e2e_region) within a few
# seconds, as the window repaints.
e2e_expect_change() {
    local title="$1" left="$2" top="$3" width="$4" height="$5" before="$6" what="$7" i
    for i in $(seq 1 10); do
        if [ "$(e2e_region "$title" "$left" "$top" "$width" "$height")" != "$before" ]; then
            e2e_pass "$what"
            return 0
        fi
        sleep 0.5
    done
    e2e_fail "$what: the window did not change there"
}

# e2e_expect_drawn TITLE LEFT TOP WIDTH HEIGHT WHAT: the rectangle is not one
# flat colour (a picture or a control is drawn there) within a few seconds.
e2e_expect_drawn() {
    local title="$1" left="$2" top="$3" width="$4" height="$5" what="$6" i
    for i in $(seq 1 10); do
        if [ -z "$(e2e_window_id "$title")" ]; then
            e2e_fail "no window \"$title\" to look at"
            return 1
        fi
        if e2e_is_drawn "$title" "$left" "$top" "$width" "$height"; then
            e2e_pass "$what is drawn"
            return 0
        fi
        sleep 0.5
    done
    e2e_fail "$what is blank"
}

# e2e_is_drawn TITLE LEFT TOP WIDTH HEIGHT: true when the rectangle is not
# one flat colour at this moment (a control is shown there). Checks once.
e2e_is_drawn() {
    local title="$1" left="$2" top="$3" width="$4" height="$5"
    local WINDOW X Y WIDTH HEIGHT SCREEN spread
    e2e_capture "$title" || return 1
    spread="$(convert "$E2E_ARTIFACTS/.capture.png" \
        -crop "${width}x${height}+$((X + left))+$((Y + ${E2E_MENU_HEIGHT[$title]:-0} + top))" \
        +repage -colorspace gray -format '%[fx:int(standard_deviation*1000)]' info:)"
    [ "${spread:-0}" -gt 20 ]
}

# e2e_expect_text TITLE TEXT: the window shows the text, read from its
# pixels by OCR (tesseract), within a few seconds.
e2e_expect_text() {
    local title="$1" text="$2" i read=""
    if ! command -v tesseract >/dev/null 2>&1; then
        e2e_fail "tesseract is not installed (packages tesseract-ocr tesseract-ocr-eng) to read \"$text\""
        return 1
    fi
    for i in $(seq 1 5); do
        local WINDOW X Y WIDTH HEIGHT SCREEN
        e2e_capture "$title" || { e2e_fail "no window \"$title\" to read"; return 1; }
        # Three times the size reads far more reliably than screen pixels.
        convert "$E2E_ARTIFACTS/.capture.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -resize 300% \
            "$E2E_ARTIFACTS/.read.png"
        read="$(tesseract "$E2E_ARTIFACTS/.read.png" - 2>/dev/null | tr -s '[:space:]' ' ')"
        if printf '%s' "$read" | grep -qF "$text"; then
            e2e_pass "\"$title\" shows \"$text\""
            rm -f "$E2E_ARTIFACTS/.read.png"
            return 0
        fi
        sleep 0.5
    done
    rm -f "$E2E_ARTIFACTS/.read.png"
    e2e_fail "\"$title\" does not show \"$text\" (read: $read)"
}

# e2e_is_shown TITLE CONTROL: the window shows the control, and it is drawn
# (e2e_is_drawn). Checks once.
e2e_is_shown() {
    local left top width height
    e2e_find_rect "$1" "$2" || return 1
    read -r left top width height <<<"$E2E_RECT"
    e2e_is_drawn "$1" "$left" "$top" "$width" "$height"
}

# e2e_expect_control_drawn TITLE CONTROL WHAT: the window shows the control
# and it is drawn, within a few seconds.
e2e_expect_control_drawn() {
    local title="$1" name="$2" what="$3" i
    for i in $(seq 1 10); do
        if e2e_find_rect "$title" "$name"; then
            # shellcheck disable=SC2086 # the rectangle is four words
            e2e_expect_drawn "$title" $E2E_RECT "$what"
            return
        fi
        sleep 0.5
    done
    e2e_fail "$what: $(cat "$E2E_ARTIFACTS/.control-rect.txt" 2>/dev/null)"
}

# e2e_expect_control_not_shown TITLE CONTROL WHAT: the window does not show
# the control now.
e2e_expect_control_not_shown() {
    if [ -z "$(e2e_window_id "$1")" ]; then
        e2e_fail "no window \"$1\" to look at"
    elif E2E_RECT_FRESH=1 e2e_find_rect "$1" "$2"; then
        e2e_fail "$3: \"$2\" is on screen"
    else
        e2e_pass "$3"
    fi
}

# e2e_controls_region TITLE CONTROL...: e2e_region of the rectangle that holds
# the named controls.
e2e_controls_region() {
    local title="$1"; shift
    e2e_rect "$title" "$@" || { echo "no such controls"; return 1; }
    # shellcheck disable=SC2086
    e2e_region "$title" $E2E_RECT
}

# e2e_expect_controls_change TITLE BEFORE WHAT CONTROL...: e2e_expect_change
# over the rectangle that holds the named controls.
e2e_expect_controls_change() {
    local title="$1" before="$2" what="$3"; shift 3
    e2e_rect "$title" "$@" || return 1
    # shellcheck disable=SC2086
    e2e_expect_change "$title" $E2E_RECT "$before" "$what"
}

# e2e_play_round TITLE CARDS ANSWER OK CONTINUE: answers the drill window's
# questions until the results window opens, at most ten times.
#   CARDS     a control whose pixels change with each new question (the
#             card pictures)
#   ANSWER    a command that gives an answer (called with the question's
#             number, so it can vary its answers)
#   OK        the control that is shown when the answer was wrong
#   CONTINUE  a command that goes on from the correct answer
# Every answer is either right (the next question's cards come after the
# sound) or wrong (OK shows the correct answer); both are waited for, and
# the first of each kind is photographed. Sets E2E_RIGHT and E2E_WRONG.
e2e_play_round() {
    local title="$1" cards="$2" answer="$3" ok="$4" continue_with="$5"
    local left top width height
    E2E_RIGHT=0
    E2E_WRONG=0
    e2e_rect "$title" "$cards" || return 1
    read -r left top width height <<<"$E2E_RECT"
    local question before outcome i
    for question in $(seq 1 10); do
        before="$(e2e_region "$title" "$left" "$top" "$width" "$height")"
        "$answer" "$question"
        outcome=""
        for i in $(seq 1 $((E2E_WAIT_SECONDS * 4))); do
            if [ -n "$(e2e_window_id Results)" ]; then outcome=right-last; break; fi
            if e2e_is_shown "$title" "$ok"; then outcome=wrong; break; fi
            if [ "$(e2e_region "$title" "$left" "$top" "$width" "$height")" != "$before" ]; then outcome=right; break; fi
            sleep 0.2
        done
        case "$outcome" in
            right | right-last)
                E2E_RIGHT=$((E2E_RIGHT + 1))
                [ "$E2E_RIGHT" -eq 1 ] && [ "$outcome" = right ] && e2e_shot "right-answer"
                ;;
            wrong)
                E2E_WRONG=$((E2E_WRONG + 1))
                [ "$E2E_WRONG" -eq 1 ] && e2e_shot "wrong-answer"
                "$continue_with"
                for i in $(seq 1 $((E2E_WAIT_SECONDS * 4))); do
                    [ -n "$(e2e_window_id Results)" ] && break
                    e2e_is_shown "$title" "$ok" || break
                    sleep 0.2
                done
                ;;
            *)
                e2e_fail "answer $question: neither new cards nor the correct answer within $E2E_WAIT_SECONDS s"
                return 1
                ;;
        esac
        [ -n "$(e2e_window_id Results)" ] && break
    done
    if [ "$question" -eq 10 ] && [ $((E2E_RIGHT + E2E_WRONG)) -eq 10 ]; then
        e2e_pass "ten answers given ($E2E_RIGHT right, $E2E_WRONG wrong)"
    else
        e2e_fail "the round took $((E2E_RIGHT + E2E_WRONG)) answers, not ten"
    fi
}

# A whole round of Identify Coins with the mouse: the "1" and "2" buttons in
# turn, so some answers are right and some wrong, each wrong one continued
# with OK.
E2E_IDENTIFY="Tillwise - Identify Coins"
e2e_identify_answer() {
    if [ $(($1 % 2)) -eq 1 ]; then
        e2e_click_control "$E2E_IDENTIFY" "push button:1"
    else
        e2e_click_control "$E2E_IDENTIFY" "push button:2"
    fi
}
e2e_identify_continue() { e2e_click_control "$E2E_IDENTIFY" "push button:OK"; }
e2e_play_identify_round() {
    e2e_play_round "$E2E_IDENTIFY" "Coin card" e2e_identify_answer "push button:OK" e2e_identify_continue
}

# From the welcome window to the end of a round of Identify Coins with mixed
# coins, as a pupil starts one: Return as Begin, Identify Currency, Mixed
# Coins, Begin, then the round.
e2e_play_identify_mixed_coins() {
    e2e_expect_window "Welcome" 675 155
    e2e_key "Welcome" Return
    e2e_expect_window "Exercise Selection" 503 185
    e2e_click_control "Exercise Selection" "Identify Currency"
    e2e_click_control "Exercise Selection" "Mixed Coins"
    e2e_click_control "Exercise Selection" Begin
    e2e_expect_window "$E2E_IDENTIFY" 755 400
    e2e_play_identify_round
}

# e2e_keyed_package PROGRAM PROGRAM_ID: a copy of the program's package in a
# new temporary folder (E2E_PACKAGE, for the caller to remove), with a key
# file for PROGRAM_ID beside Tillwise.app; E2E_KEYED_PROGRAM is the copied
# executable. The build tree itself never gets a key file. The program then
# sends its report, so this refuses (skip, or fail under CI) anywhere but in
# a network namespace whose only interface is loopback.
e2e_keyed_package() {
    local program="$1" id="$2" interfaces bundle
    interfaces="$(ip -o link show 2>/dev/null | awk -F': ' '{print $2}' | sort -u | tr '\n' ' ')"
    if [ "$interfaces" != "lo " ]; then
        skip_test "the report is sent only inside a private network namespace (run through tests/run_in_netns.sh); interfaces here: $interfaces"
    fi
    E2E_PACKAGE="$(mktemp -d "${TMPDIR:-/tmp}/tillwise-keyed.XXXXXX")"
    bundle="$(cd "$(dirname "$program")/../.." && pwd)"
    cp -a "$bundle" "$E2E_PACKAGE/"
    printf 'Room 4B\n%s\n' "$id" >"$E2E_PACKAGE/TallyportKeyFile"
    E2E_KEYED_PROGRAM="$E2E_PACKAGE/Tillwise.app/Contents/MacOS/$(basename "$program")"
}

# e2e_shot NAME: a screenshot of the whole screen for the artifacts.
e2e_shot() {
    import -window root "$E2E_ARTIFACTS/$(printf '%02d' "$E2E_STEP")-$1.png"
}

# e2e_expect_exit SECONDS: the program ends by itself within the time, with
# status 0.
e2e_expect_exit() {
    local i status
    for i in $(seq 1 $(($1 * 10))); do
        kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then
        e2e_fail "the program is still running after $1 s"
        return 1
    fi
    wait "$E2E_PROGRAM_PID"; status=$?
    E2E_PROGRAM_PID=""
    if [ "$status" -eq 0 ]; then e2e_pass "the program ended with status 0"; else e2e_fail "the program ended with status $status"; fi
    local windows
    if ! windows="$(e2e_search --onlyvisible --name '.')"; then
        e2e_fail "the X server did not say which windows are left"
        return 1
    fi
    local left
    left="$(printf '%s' "$windows" | grep -c .)"
    if [ "$left" -eq 0 ]; then e2e_pass "no window is left"; else e2e_fail "$left window(s) left on the screen"; fi
}

e2e_finish() {
    if [ -n "$E2E_PROGRAM_PID" ] && ! kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then
        wait "$E2E_PROGRAM_PID"
        e2e_fail "the program ended early with status $?"
    fi
    echo "artifacts: $E2E_ARTIFACTS"
    if [ "$E2E_FAILURES" -gt 0 ]; then
        echo "$E2E_FAILURES check(s) failed" >&2
        sed 's/^/  program: /' "$E2E_ARTIFACTS/program-stderr.txt" | tail -n 20 >&2
        exit 1
    fi
    echo "all checks passed"
    exit 0
}
