#!/usr/bin/env bash
# Runs a command with a private sound server that has no hardware behind it:
# a PulseAudio server whose only output is a null sink named "rec". Whatever the
# command plays can be recorded from that sink's monitor.
#
#   soundserver.sh [--record FILE] [--] COMMAND [ARGS...]
#
# --record FILE records the monitor while the command runs (signed 16-bit
# little-endian, mono, 22050 Hz) and measure_loudness or the hearing test can
# judge it. The command sees the server through PULSE_SERVER and
# XDG_RUNTIME_DIR, and TILLWISE_SOUND_MONITOR names the monitor to record
# itself. Exits with the command's status, or 77 when no server can start.
set -u

# shellcheck source=../shell/processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/../shell/processes.sh"

record=""
while [ $# -gt 0 ]; do
    case "$1" in
        --record) record="$2"; shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "usage: $0 [--record FILE] [--] COMMAND [ARGS...]" >&2
    exit 2
fi

for tool in pulseaudio pactl parec; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        skip_test "$tool is not installed (packages pulseaudio pulseaudio-utils)"
    fi
done

# The server keeps its socket, cookie and state in a private folder. HOME
# points there too: PulseAudio wants a home of its own, and as root it would
# otherwise use root's.
runtime="$(mktemp -d "${TMPDIR:-/tmp}/tillwise-sound.XXXXXX")"
chmod 0700 "$runtime"
server_pid=""
recorder_pid=""
cleanup() {
    stop_started "$recorder_pid" parec
    stop_started "$server_pid" pulseaudio
    rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 143' INT TERM

# -n: none of the machine's default modules (no hardware, no desktop bus);
# the socket admits only this user, since the folder is 0700.
XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$runtime/native" \
        --load="module-null-sink sink_name=rec rate=44100" \
        >"$runtime/server.log" 2>&1 &
server_pid=$!

export XDG_RUNTIME_DIR="$runtime" PULSE_SERVER="unix:$runtime/native" PULSE_SINK=rec
export TILLWISE_SOUND_MONITOR=rec.monitor
ready=""
for _ in $(seq 1 50); do
    if pactl info >/dev/null 2>&1; then ready=1; break; fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$ready" ]; then
    sed 's/^/  /' "$runtime/server.log" >&2
    skip_test "the private sound server did not start (its log is above)"
fi

# A null sink starts with two seconds of latency and keeps it until a client
# asks for less, so the first sound of a command would come out two seconds
# late - an artefact of the harness, not of the program. A recorder on the
# monitor asks for 20 ms; wait until the sink runs with that.
parec -d rec.monitor --format=s16le --channels=1 --rate=22050 --latency-msec=20 \
    >"${record:-/dev/null}" &
recorder_pid=$!
for _ in $(seq 1 50); do
    latency="$(pactl list sinks 2>/dev/null | sed -n 's/^[[:space:]]*Latency: \([0-9]*\) usec.*/\1/p' | head -n 1)"
    if [ -n "$latency" ] && [ "$latency" -lt 100000 ]; then break; fi
    sleep 0.1
done

"$@"
status=$?

if [ -n "$record" ]; then
    sleep 0.5 # let the tail of the last sound reach the file
fi
exit "$status"
