#!/usr/bin/env bash
# Installs what is missing, builds Tillwise and starts it.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" --program

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Tillwise is built, but there is no display to show its window on (DISPLAY is not set); start it from a desktop session." >&2
    exit 1
fi
exec "$here/build/Tillwise.app/Contents/MacOS/Tillwise"
