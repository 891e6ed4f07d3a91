#!/usr/bin/env bash
# Installs what is missing, builds Tillwise and its tests, and runs every test
# three ways: the normal build; the same tests built again into ./build-asan
# with AddressSanitizer and UndefinedBehaviorSanitizer; and the fuzzers, each
# for a bounded time (scripts/fuzz.sh). Every stage runs even when an earlier
# one failed; the script fails if any did, and ends with the summary of the
# normal build's tests.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# poppler-utils reads printed pages back; iproute2 builds the private network
# in which the score report is sent; xvfb, xdotool and pulseaudio run the built
# program on a private X server and sound server, and libx11-dev lets a test
# send the close request of a window manager; clang and its runtime build the
# fuzzers. pulseaudio-utils records the sound server for the hearing test;
# imagemagick photographs the real windows; desktop-file-utils and appstream
# check the installed menu entry and AppStream data, and dpkg-dev packs the
# Debian package. cups and printer-driver-cups-pdf give the real-print test a
# private print server with a queue that writes PDF files, and tesseract-ocr
# with tesseract-ocr-eng reads the words on the printed page. at-spi2-core,
# dbus and python3-pyatspi read the windows through a private accessibility
# bus, as a screen reader does. postgresql-15 is the server the school
# database's tests start for themselves, in a folder of their own.
"$here/scripts/setup.sh" poppler-utils iproute2 xvfb xdotool pulseaudio libx11-dev \
    clang libclang-rt-14-dev \
    pulseaudio-utils imagemagick desktop-file-utils appstream dpkg-dev \
    cups printer-driver-cups-pdf tesseract-ocr tesseract-ocr-eng \
    at-spi2-core dbus python3-pyatspi postgresql-15 || exit 1

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8
jobs="$(nproc)"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
failed=()

echo "== tests of the normal build"
(cd "$here/build" && ctest --output-on-failure -j "$jobs") 2>&1 | tee "$logs/normal.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || failed+=("tests")

echo "== the same tests with AddressSanitizer and UndefinedBehaviorSanitizer"
asan="$here/build-asan"
if [ ! -f "$asan/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILLWISE_SANITIZE=ON || failed+=("sanitizer configure")
fi
if cmake --build "$asan" -j "$jobs"; then
    (cd "$asan" && ctest --output-on-failure -j "$jobs") 2>&1 | tee "$logs/asan.log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || failed+=("sanitizer tests")
else
    failed+=("sanitizer build")
fi

echo "== fuzzing"
bash "$here/scripts/fuzz.sh" || failed+=("fuzzing")

echo "== summary"
if [ -f "$logs/asan.log" ]; then
    echo "sanitizer build: $(grep -E '^[0-9]+% tests passed' "$logs/asan.log" | tail -n 1)"
fi
if [ "${#failed[@]}" -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
else
    echo "every stage passed: tests, sanitizer tests, fuzzing"
fi
echo "normal build:"
grep -E '^Total Test time' "$logs/normal.log" | tail -n 1
grep -E '^[0-9]+% tests passed' "$logs/normal.log" | tail -n 1
[ "${#failed[@]}" -eq 0 ]
