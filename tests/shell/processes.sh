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

# skip_test REASON: ends a test script as skipped (status 77, which ctest
# reports as a skip), except under continuous integration (CI=true): there a
# test whose tools or private servers are missing has shown nothing, and the
# run must not go green on it, so it fails instead.
skip_test() {
    if [ "${CI:-}" = "true" ]; then
        echo "FAIL: must not be skipped under CI: $*" >&2
        exit 1
    fi
    echo "SKIP: $*" >&2
    exit 77
}
