#!/usr/bin/env bash
# A screen reader's view of the drill windows: the program's real windows on
# a private X server, read through a private accessibility bus (AT-SPI) by
# screenreader_flow.py, the way a screen reader reads them.
#
#   screenreader_flow.sh HOST ARTIFACTS_DIR
#
# HOST is tests/app's tillwise-screenreader-host. Under CI a missing bus or
# missing bindings fail the test instead of skipping it.

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=e2e.sh
source "$here/e2e.sh"

host="$1"
e2e_setup "$2"

# Debian's own Python: the bindings come as a Debian package (python3-pyatspi),
# which another python3 earlier on PATH would not see.
python=/usr/bin/python3
[ -x /usr/libexec/at-spi-bus-launcher ] || skip_test "no accessibility bus launcher (package at-spi2-core)"
command -v dbus-run-session >/dev/null 2>&1 || skip_test "no private session bus (package dbus-bin)"
command -v dbus-send >/dev/null 2>&1 || skip_test "no dbus-send (package dbus-bin)"
"$python" -c "import pyatspi" 2>/dev/null || skip_test "no Python bindings for AT-SPI (package python3-pyatspi)"

export LC_ALL=C.UTF-8 LANG=C.UTF-8
dbus-run-session -- "$python" "$here/screenreader_flow.py" "$host" "$E2E_ARTIFACTS"
status=$?
[ "$status" -eq 77 ] && skip_test "the private accessibility bus did not start"
exit "$status"
