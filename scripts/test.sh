#!/usr/bin/env bash
# Installs what is missing, builds Tillwise and its tests, and runs every test.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# poppler-utils reads printed pages back; iproute2 builds the private network
# in which the score report is sent. pulseaudio gives the hearing test a sound
# server with no hardware behind it; desktop-file-utils and appstream check
# the installed menu entry and AppStream data, dpkg-dev packs the Debian
# package; xvfb, xdotool and imagemagick run, drive and photograph the real
# windows.
"$here/scripts/setup.sh" poppler-utils iproute2 \
    pulseaudio pulseaudio-utils \
    desktop-file-utils appstream dpkg-dev \
    xvfb xdotool imagemagick

cd "$here/build"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8
exec ctest --output-on-failure -j "$(nproc)"
