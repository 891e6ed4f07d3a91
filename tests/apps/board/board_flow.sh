#!/usr/bin/env bash
# The class board end to end, on a real X server inside a private network
# namespace:
#
#   the real Class Board listens for CLASS4B; copies of the real Tillwise
#   program with the key file, one after the other, each play a round and
#   quit with a pupil's name (Ada, Ben, Cy, then Ada again typing "ada");
#   the board keeps every row, its class view shows Ada once, and
#   tillwise-listen --csv heard every report in its columns; restarted, the
#   board shows them again; a hostile flood from 5,000 source addresses
#   (random lengths, huge headers, control and format characters, report-like
#   texts that are not reports) leaves its memory bounded and adds no row,
#   and a real report after it still arrives.
#
#   board_flow.sh PROGRAM BOARD LISTENER ARTIFACTS_DIR
#
# Screenshots of the board are kept in the artifacts folder.

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../e2e/e2e.sh
source "$here/../../e2e/e2e.sh"

program="$1"
board="$2"
listener="$3"
e2e_setup "$4"
e2e_accessibility_bus

command -v python3 >/dev/null || skip_test "python3 is missing: it reads the board's database and sends the flood"

# The board's settings and database in folders of the run's own.
export XDG_CONFIG_HOME="$E2E_ARTIFACTS/config" XDG_DATA_HOME="$E2E_ARTIFACTS/data"
export XDG_RUNTIME_DIR="$E2E_ARTIFACTS/runtime"
mkdir -p "$XDG_CONFIG_HOME/Tillwise" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[General]\nprogramIds=CLASS4B\n' >"$XDG_CONFIG_HOME/Tillwise/Tillwise Class Board.conf"
database="$XDG_DATA_HOME/Tillwise/Tillwise Class Board/reports.sqlite"

e2e_keyed_package "$program" CLASS4B
package="$E2E_PACKAGE"
copy="$E2E_KEYED_PROGRAM"

board_pid=""
listener_pid=""
start_board() {
    LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb "$board" >>"$E2E_ARTIFACTS/board-stdout.txt" 2>>"$E2E_ARTIFACTS/board-stderr.txt" &
    board_pid=$!
    local i
    for i in $(seq 1 100); do
        # A search can hang while windows come and go; each is bounded.
        timeout 5 xdotool search --onlyvisible --name '^Tillwise Class Board$' >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    e2e_fail "the board's window did not show"
}
stop_board() {
    stop_started "$board_pid" tillwise-board
    board_pid=""
}
cleanup_board_flow() {
    stop_board
    stop_started "$listener_pid" tillwise-listen
    rm -rf "$package"
    e2e_cleanup
}
trap cleanup_board_flow EXIT

# The rows the board keeps, read from its file once the board is closed.
rows() {
    python3 - "$database" <<'PY'
import sqlite3, sys
for row in sqlite3.connect(sys.argv[1]).execute("SELECT name, drill, score, out_of FROM reports ORDER BY id"):
    print("|".join(str(piece) for piece in row))
PY
}

resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

e2e_step "the board listens for CLASS4B"
start_board
"$listener" --csv CLASS4B >"$E2E_ARTIFACTS/listener.csv" 2>"$E2E_ARTIFACTS/listener-stderr.txt" &
listener_pid=$!
sleep 1
e2e_shot board-empty

play_as() {
    local name="$1"
    e2e_step "$name plays a round of Identify Coins and quits with the name typed"
    e2e_start "$copy"
    e2e_play_identify_mixed_coins
    e2e_expect_window "Results" 498 306
    # shellcheck disable=SC2046
    e2e_key "Results" $(echo "$name" | sed 's/./& /g')
    e2e_click_control "Results" Quit
    # The board's window stays, so the program's end is judged by itself.
    local i status
    for i in $(seq 1 100); do
        kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then
        e2e_fail "Tillwise still runs 10 s after Quit"
        stop_started "$E2E_PROGRAM_PID" "$(basename "$copy" | cut -c1-15)"
    fi
    wait "$E2E_PROGRAM_PID"; status=$?
    E2E_PROGRAM_PID=""
    if [ "$status" -eq 0 ]; then e2e_pass "Tillwise ended with status 0"; else e2e_fail "Tillwise ended with status $status"; fi
}
play_as Ada
play_as Ben
play_as Cy
play_as ada

e2e_step "the class view shows Ada once, however she typed her name"
sleep 1
e2e_shot board-class-view
# Read as a screen reader reads the grid: Ada's cell of the drill holds both
# her rounds, "Ada" and "ada", with the last and best score of the two as
# the board's file has them.
scores="$(rows | awk -F'|' '$1 == "Ada" || $1 == "ada" {print $3}' | tr '\n' ' ')"
read -r first second <<<"$scores"
best=$(( first > second ? first : second ))
cell="Last $second of 10, best $best 2 rounds"
if "$E2E_PYTHON" "$E2E_HERE/control_rect.py" --wait 5 "Tillwise Class Board" Ada Ben Cy "$cell" >/dev/null \
    2>"$E2E_ARTIFACTS/class-view-cells.txt"; then
    e2e_pass "one row for Ada, her cell \"$cell\", and one each for Ben and Cy"
else
    e2e_fail "the class view does not show Ada's two rounds as one pupil ($cell): $(cat "$E2E_ARTIFACTS/class-view-cells.txt")"
fi
stop_board
got="$(rows | cut -d'|' -f1,2 | tr '\n' ' ')"
if [ "$got" = "Ada|Identify Coins (all) Ben|Identify Coins (all) Cy|Identify Coins (all) ada|Identify Coins (all) " ]; then
    e2e_pass "the board kept every round as typed: $(rows | tr '\n' ' ')"
else
    e2e_fail "expected Ada's, Ben's, Cy's and ada's rounds, the board kept: $got"
fi

e2e_step "the listener's CSV has every report in its columns"
python3 - "$E2E_ARTIFACTS/listener.csv" <<'PY' && e2e_pass "header and four rows, column by column" || e2e_fail "the CSV is not as expected: $(cat "$E2E_ARTIFACTS/listener.csv")"
import csv, re, sys
rows = list(csv.reader(open(sys.argv[1], newline="")))
assert rows[0] == ["received", "computer", "name", "program version", "score", "out of", "drill", "date", "time"], rows[0]
assert [row[2] for row in rows[1:]] == ["Ada", "Ben", "Cy", "ada"], rows
for row in rows[1:]:
    assert re.fullmatch(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", row[0]), row
    assert row[1] == "127.0.0.1" and row[3] == "2.2" and row[5] == "10", row
    assert 0 <= int(row[4]) <= 10 and row[6] == "Identify Coins (all)" and row[7] and row[8], row
PY

e2e_step "restarted, the board shows the rows again"
start_board
sleep 1
e2e_shot board-restarted
before_kb="$(resident_kb "$board_pid")"

e2e_step "a hostile flood from 5,000 addresses adds no row and keeps memory bounded"
python3 - <<'PY'
import random, socket, struct, time
random.seed(5563)
lo = dict(zip("abcdefghijklmnopqrstuvwxyz", "gpocnvsjlkemqzdwtiubyarfxh"))
up = dict(zip("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "VAQSJURFKOGTCIYZXWBEPNHMDL"))
dg = dict(zip("0123456789", "3506871492"))
scramble = lambda text: "".join(lo.get(c, up.get(c, dg.get(c, c))) for c in text)
nasty = "\u202e\u200b\u2066\x1b[2J\r\n\x07\ufeff\U000e0041"
def datagram(i):
    kind = i % 6
    if kind == 0:  # random bytes of random length
        return bytes(random.getrandbits(8) for _ in range(random.randrange(0, 1500)))
    if kind == 1:  # a huge header with little behind it
        return struct.pack(">ii", random.choice([65000, 2**31 - 1, -8, 4]), 510) + b"x" * random.randrange(0, 200)
    if kind == 2:  # a name far longer than Tillwise takes, full of format characters
        text = nasty * 20 + ",Tillwise 2.2,You scored 9 out of 10 while practicing adding coins., d  t"
    elif kind == 3:  # a score above its round
        text = "Eve" + nasty + ",Tillwise 2.2,You scored 99 out of 10 while practicing adding coins., d  t"
    elif kind == 4:  # control characters in place of the report's words
        text = "Eve,Tillwise 2.2,You\x00scored 9 out of 10 while practicing adding coins.\r\n, d  t"
    else:  # a big datagram
        text = "Eve," + "x" * 60000
    payload = scramble(text).encode("utf-8", "surrogatepass")
    return struct.pack(">ii", len(payload) + 8, 510) + payload
for i in range(5000):
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sender.bind(("127.3.%d.%d" % (i // 250, i % 250 + 1), 0))
    sender.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 1)
    sender.sendto(datagram(i), ("226.19.88.76", 5563))
    sender.close()
    if i % 20 == 0:
        time.sleep(0.002)
PY
sleep 2
after_kb="$(resident_kb "$board_pid")"
e2e_shot board-after-flood
echo "board resident memory: $before_kb kB before the flood, $after_kb kB after" | tee "$E2E_ARTIFACTS/flood-memory.txt"
if [ $((after_kb - before_kb)) -lt 20480 ]; then
    e2e_pass "memory grew by $(((after_kb - before_kb) / 1024)) MB"
else
    e2e_fail "memory grew from $before_kb kB to $after_kb kB"
fi
# One real report from an address of the flood still arrives. While the
# board still reads the flood its receive queue may be full and the system
# drops what comes, so the report goes out five times a second apart: the
# same report from the same computer within ten seconds is kept once.
python3 - <<'PY'
import socket, struct, time
lo = dict(zip("abcdefghijklmnopqrstuvwxyz", "gpocnvsjlkemqzdwtiubyarfxh"))
up = dict(zip("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "VAQSJURFKOGTCIYZXWBEPNHMDL"))
dg = dict(zip("0123456789", "3506871492"))
text = "Zoe,Tillwise 2.2,You scored 10 out of 10 while practicing adding coins., 14 Dec 2026  09:00:00"
payload = "".join(lo.get(c, up.get(c, dg.get(c, c))) for c in text).encode()
sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sender.bind(("127.3.0.1", 0))
sender.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 1)
for attempt in range(5):
    sender.sendto(struct.pack(">ii", len(payload) + 8, 510) + payload, ("226.19.88.76", 5563))
    time.sleep(1)
PY
sleep 1
stop_board
got="$(rows | cut -d'|' -f1 | tr '\n' ' ')"
if [ "$got" = "Ada Ben Cy ada Zoe " ]; then
    e2e_pass "no row from the flood, and the real report after it arrived"
else
    e2e_fail "expected the rows of Ada, Ben, Cy, ada and Zoe, the board kept: $(rows | tr '\n' ' ')"
fi

e2e_finish
