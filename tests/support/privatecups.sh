#!/usr/bin/env bash
# Runs a command with a private print system: a CUPS server of its own whose
# only queue, "PDF" (the default), writes every job as a PDF file into a
# private folder, the way a pupil's printer would take a page.
#
#   privatecups.sh COMMAND [ARGS...]
#
# The command sees the server through CUPS_SERVER (a unix socket), finds the
# printed files in TILLWISE_PRINT_OUT and the server's process id in
# TILLWISE_CUPSD_PID (to take the print system away mid-use). Exits with the
# command's status; where no private server can start it exits 77 (skipped),
# except under CI=true, where that is a failure.
#
# Nothing leaves the machine: the server and the command run in a network
# namespace of their own with no interface up, the server listens only on a
# unix socket, and browsing for printers is off.
set -u

# shellcheck source=../shell/processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/../shell/processes.sh"
PATH="$PATH:/usr/sbin:/sbin"

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

# The PDF backend refuses to run as anyone but root, and only root may make
# the namespaces below.
[ "$(id -u)" -eq 0 ] || skip_test "a private print server needs root (the PDF backend runs only as root)"

backend=/usr/lib/cups/backend/cups-pdf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
backend_conf=/etc/cups/cups-pdf.conf
for tool in cupsd lpadmin lpstat unshare mount pdftoppm pdfinfo tesseract; do
    command -v "$tool" >/dev/null 2>&1 ||
        skip_test "$tool is not installed (packages cups printer-driver-cups-pdf poppler-utils tesseract-ocr)"
done
tesseract --list-langs 2>/dev/null | grep -qx eng ||
    skip_test "tesseract cannot read English (package tesseract-ocr-eng)"
if [ ! -x "$backend" ] || [ ! -f "$ppd" ] || [ ! -f "$backend_conf" ]; then
    skip_test "the PDF printer driver is missing (package printer-driver-cups-pdf)"
fi

# First pass: enter a network namespace (no interface, not even loopback, is
# up) and a mount namespace, then run this script again inside them.
if [ -z "${TILLWISE_PRIVATE_CUPS:-}" ]; then
    unshare --net --mount --propagation private -- true 2>/dev/null ||
        skip_test "cannot make private namespaces for the print server"
    TILLWISE_PRIVATE_CUPS=1 exec unshare --net --mount --propagation private -- bash "${BASH_SOURCE[0]}" "$@"
fi

# The folder is root's and the print system's group's only. It cannot be
# root's alone: cupsd runs its filters as the user lp, which must reach the
# spool, the temporary files and the queue's PPD below it (measured: while
# the temporary folder was root's alone, every job stopped with "Can't create
# temporary file"). Mode 0710 lets lp pass through but not list it.
top="$(mktemp -d "${TMPDIR:-/tmp}/tillwise-cups.XXXXXX")"
if ! chgrp lp "$top" || ! chmod 0710 "$top"; then
    rm -rf "$top"
    skip_test "cannot hand $top to the print system's group lp"
fi
mkdir -p "$top/out"
server_pid=""
cleanup() {
    stop_started "$server_pid" cupsd
    rm -rf "$top"
}
trap cleanup EXIT
trap 'exit 143' INT TERM

# The server answers only on a socket in this folder, shares nothing and
# looks for no printers. Anyone who reaches the socket (root and lp) may do
# anything, so lpadmin needs no password.
socket="$top/cups.sock"
cat >"$top/cupsd.conf" <<EOF
Listen $socket
Browsing Off
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel info
MaxLogSize 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
# cupsd manages ServerRoot's permissions itself (it made a plain folder 0755
# root:lp when measured), so it gets a subfolder; every other path it would
# write (spool, cache, state, logs, printcap) is kept in this folder too.
cat >"$top/cups-files.conf" <<EOF
ServerRoot $top/etc
RequestRoot $top/spool
CacheDir $top/cache
StateDir $top/state
TempDir $top/tmp
ErrorLog $top/error_log
AccessLog $top/access_log
PageLog $top/page_log
Printcap $top/printcap
CreateSelfSignedCerts no
FileDevice No
EOF
# cupsd wants its temporary folder to exist; the filters (as lp) write there.
mkdir -p "$top/etc" "$top/tmp"
chgrp lp "$top/tmp" && chmod 1770 "$top/tmp"
# The PDF backend reads its settings only from /etc/cups/cups-pdf.conf (the
# path is built into it); by default it writes into ~/PDF of the job's user,
# root's home here, and logs and spools under /var. A private copy of its
# settings is mounted over that file in this mount namespace only, so the
# machine's own file stays as it is and the pages land in $top/out. Its files
# belong to the group lp, as the print system's own do.
cat >"$top/cups-pdf.conf" <<EOF
Out $top/out
AnonDirName $top/out
Spool $top/backend-spool
Log $top
Grp lp
EOF
mount --bind "$top/cups-pdf.conf" "$backend_conf" ||
    skip_test "cannot mount the private PDF backend settings"

cupsd -f -c "$top/cupsd.conf" -s "$top/cups-files.conf" >"$top/cupsd.out" 2>&1 &
server_pid=$!

export CUPS_SERVER="$socket"
ready=""
for _ in $(seq 1 100); do
    # lpstat -r exits 0 either way; only its words tell.
    if [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; then ready=1; break; fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$ready" ]; then
    echo "the private print server did not start:" >&2
    cat "$top/cupsd.out" "$top/error_log" 2>/dev/null | sed 's/^/  /' >&2
    skip_test "no private print server"
fi
# lpadmin warns that printer drivers are deprecated; the PPD is still the
# way Debian 12's PDF printer is set up.
if ! lpadmin -p PDF -v cups-pdf:/ -E -P "$ppd" 2>"$top/lpadmin.err" || ! lpadmin -d PDF; then
    sed 's/^/  /' "$top/lpadmin.err" >&2
    skip_test "cannot add the PDF queue to the private print server"
fi

# A command that stops the server itself (to see the program survive it)
# leaves bash to report the server as "Killed"; that is expected.
export TILLWISE_PRINT_OUT="$top/out" TILLWISE_CUPSD_PID="$server_pid"
"$@"
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    echo "--- private print server's log" >&2
    sed 's/^/  /' "$top/error_log" "$top"/cups-pdf*_log >&2 2>/dev/null
fi
exit "$status"
