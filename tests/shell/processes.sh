# Shell helpers shared by the test scripts that start processes of their own.

# stop_started PID NAME: stops a process the script started, by its id, and
# only while it is still that program (NAME as /proc shows it, at most 15
# characters): an id whose process has ended may already belong to another.
stop_started() {
    local pid="$1" name="$2"
    [ -n "$pid" ] || return 0
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ]; then
        kill "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
}
