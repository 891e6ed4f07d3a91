#!/usr/bin/env bash
# Installs the Debian packages Tillwise needs (only those missing), then
# configures and builds it into ./build. Safe to run again: it does only what
# has changed. Usage: scripts/setup.sh [--program] [extra packages...]
# With --program it builds only the program and what cmake --install needs
# (the target tillwise_installable), not the tests, so that the first window
# shows sooner; the tests stay configured, for scripts/test.sh in the same
# build folder.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
targets=()
if [ "${1:-}" = "--program" ]; then
    targets=(--target tillwise_installable)
    shift
fi

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev qt6-speech-dev
    qt6-speech-flite-plugin qt6-speech-speechd-plugin
    # qt6-svg-dev by its own name: dpkg never reports the other name it goes
    # by (libqt6svg6-dev) as installed, so it was installed again every run.
    qt6-declarative-dev qt6-svg-dev qt6-tools-dev
    # The SVG icon engine plugin, which draws the class board's icon from the
    # copy built into it where no icon theme has one (an uninstalled build).
    libqt6svg6
    libzip-dev libgl1-mesa-dev flite1-dev
    # Sounds and speech play through PulseAudio's simple API (see PcmPlayer).
    libpulse-dev
    fonts-dejavu-core fonts-liberation2
    # The class board keeps its reports in SQLite through Qt SQL.
    libqt6sql6-sqlite
    # ...and sorts pupils' names in it through SQLite's own interface.
    libsqlite3-dev
    # The board draws a pupil's progress over the term with Qt Charts.
    qt6-charts-dev
    # A school keeps every class board's reports in one PostgreSQL database:
    # Qt SQL's driver for it, and libpq itself, whose connection state tells
    # a server that has gone away from a statement that failed.
    libqt6sql6-psql libpq-dev postgresql-client
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
elif [ "${#targets[@]}" -eq 0 ] && grep -qx 'BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt"; then
    # A build folder configured without the tests would let scripts/test.sh
    # pass with none run.
    cmake -S "$here" -B "$build" -DBUILD_TESTING=ON
fi
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
