#!/usr/bin/env bash
# Installs Tillwise into throw-away folders, or packs it as a Debian package,
# and checks what a machine would get.
#
#   install_test.sh tree BUILD_DIR      cmake --install: under DESTDIR with the
#                                       configured prefix (twice), and into a
#                                       prefix of another name
#   install_test.sh package BUILD_DIR   cpack -G DEB: control fields, contents,
#                                       and the unpacked program
#   install_test.sh user BUILD_DIR      cmake --install --prefix ~/.local, for
#                                       real, with a HOME of the test's own:
#                                       everything, menu entry and icons
#                                       included, under that prefix
#
# In both, the installed program itself is started (offscreen, with its
# first-paint probe) and must find its pictures, card store and key file.
# Nothing is installed on the machine itself.
set -u

mode="$1"
build="$(cd "$2" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/tillwise-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# shellcheck source=../shell/processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/../shell/processes.sh"

# Where the desktop files go follows from the prefix unless this says
# otherwise; each check below sets it when it wants it.
unset TILLWISE_DESKTOP_PREFIX DESTDIR

failures=0
skipped=""
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
check() {
    local what="$1"; shift
    if "$@" >"$work/check-output.txt" 2>&1; then
        pass "$what"
    else
        fail "$what"
        sed 's/^/  /' "$work/check-output.txt" >&2
    fi
}

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" | head -n 1; }
app_id="example.tillwise.Tillwise"
board_id="example.tillwise.TillwiseBoard"
# The menu entries, each with its command: Tillwise and the class board.
declare -A entry_commands=([$app_id]=tillwise [$board_id]=tillwise-board)
# The commands the build installs, tillwise first.
read -r -a commands <<<"${TILLWISE_INSTALLED_COMMANDS:-tillwise}"
version="$(cache_value CMAKE_PROJECT_VERSION)"
icon_sizes=(16 22 24 32 48 64 128 256)
build_resources="$build/Tillwise.app/Contents/Resources"
mapfile -t resource_names < <(cd "$build_resources" && ls -A)
if [ "${#resource_names[@]}" -lt 20 ]; then
    echo "the build's resource folder is incomplete; build Tillwise first" >&2
    exit 1
fi

# The width and height in a PNG header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }

# Starts the program through the given path; prints its probe line.
probe() {
    TILLWISE_FIRST_PAINT_PROBE=1 QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
        timeout 60 "$@" 2>>"$work/program-stderr.txt"
}

# A private network namespace with only loopback, for a program that has a
# key file: with one it may send its report, and nothing may leave the
# machine. The tests' own wrapper: it exits 77 where no namespace can be
# made, and fails instead under CI.
in_private_network() {
    "$(dirname "${BASH_SOURCE[0]}")/../run_in_netns.sh" "$@"
}

expect_program() {
    local what="$1" expected="$2"; shift 2
    local line status
    line="$("$@")"; status=$?
    if [ "$status" -eq 0 ] && [ "$line" = "tillwise-first-paint $expected" ]; then
        pass "$what"
    else
        fail "$what: exit $status, said '$line', expected '$expected'"
        sed 's/^/  program: /' "$work/program-stderr.txt" | tail -n 20 >&2
    fi
}

found_all="window=Welcome backdrop=yes store=yes tallyport=off"

# The application package under PREFIX (seen at ROOT+PREFIX) and the desktop
# files under DESKTOP (seen at ROOT+DESKTOP).
check_tree() {
    local root="$1" prefix="$2" desktop="$3"
    local package="$root$prefix" shared="$root$desktop"
    local exe="$package/Tillwise.app/Contents/MacOS/Tillwise"
    check "the program is installed at $prefix/Tillwise.app/Contents/MacOS/Tillwise" test -x "$exe"
    local devices="$package/Tillwise.app/Contents/PlugIns/libtillwise-devices.so"
    check "its sound, speech and printing library is installed beside it" test -f "$devices"
    check "that library finds every library it needs" sh -c '! ldd "$1" | grep -q "not found"' sh "$devices"
    local name missing=0
    for name in "${resource_names[@]}"; do
        cmp -s "$build_resources/$name" "$package/Tillwise.app/Contents/Resources/$name" || {
            echo "  resource missing or different: $name" >&2; missing=1; }
    done
    check "every resource of the build tree is installed unchanged (${#resource_names[@]} files)" test "$missing" -eq 0
    check "no other resource is installed" \
        test "$(ls -A "$package/Tillwise.app/Contents/Resources" | wc -l)" -eq "${#resource_names[@]}"
    check "$prefix/bin/tillwise links into the package" \
        test "$(readlink "$package/bin/tillwise")" = "../Tillwise.app/Contents/MacOS/Tillwise"
    check "$prefix/bin/tillwise reaches the program" test "$(realpath "$package/bin/tillwise")" = "$(realpath "$exe")"
    local command
    for command in "${commands[@]}"; do
        check "$prefix/bin/$command can be run" test -x "$package/bin/$command"
        # A package installed straight into the desktop's folder (a prefix
        # of /usr/local) has its own bin folder on the PATH already.
        if [ "$(realpath -m "$prefix/bin")" = "$(realpath -m "$desktop/bin")" ]; then
            continue
        fi
        check "the $command command in $desktop/bin links to $prefix/bin/$command" \
            test "$(readlink "$shared/bin/$command")" = "$prefix/bin/$command"
    done
    check "the class board finds every library it needs" \
        sh -c '! ldd "$1" | grep -q "not found"' sh "$package/bin/tillwise-board"
    local id entry metainfo
    for id in "${!entry_commands[@]}"; do
        entry="$shared/share/applications/$id.desktop"
        check "the menu entry $id is installed" test -f "$entry"
        check "the menu entry $id passes desktop-file-validate" desktop-file-validate "$entry"
        check "the menu entry $id starts the ${entry_commands[$id]} command" grep -qx "Exec=${entry_commands[$id]}" "$entry"
        check "the menu entry $id is listed under Education" grep -qx 'Categories=Education;.*' "$entry"
        # Each menu entry shows its own icon, named by its id.
        check "the menu entry $id shows the icon of its own name" grep -qx "Icon=$id" "$entry"
        check "the menu entry $id shows an installed icon" \
            test -s "$shared/share/icons/hicolor/48x48/apps/$(sed -n 's/^Icon=//p' "$entry").png"
        metainfo="$shared/share/metainfo/$id.metainfo.xml"
        check "the AppStream data of $id passes appstreamcli validate" appstreamcli validate --no-net "$metainfo"
    done
    local size
    for id in "${!entry_commands[@]}"; do
        for size in "${icon_sizes[@]}"; do
            check "the ${size}x${size} icon $id is a ${size}x${size} PNG" \
                test "$(png_size "$shared/share/icons/hicolor/${size}x${size}/apps/$id.png")" = "${size}x${size}"
        done
        check "the scalable icon $id is installed" test -s "$shared/share/icons/hicolor/scalable/apps/$id.svg"
    done
    check "the class board's icon is not Tillwise's" sh -c '! cmp -s "$1" "$2"' sh \
        "$shared/share/icons/hicolor/48x48/apps/$app_id.png" "$shared/share/icons/hicolor/48x48/apps/$board_id.png"
    check "the terms of use are installed" test -s "$shared/share/doc/tillwise/copyright"
    # The school's IT person runs the database script where it is installed;
    # it applies the table files beside it.
    local school="$package/share/tillwise/school-database" table
    check "the school database script can be run" test -x "$school/school-database.sh"
    for table in "$(dirname "${BASH_SOURCE[0]}")"/../../libs/reportstore/postgresql/*.sql; do
        check "the table file $(basename "$table") is installed beside it" \
            cmp -s "$table" "$school/postgresql/$(basename "$table")"
    done
}

tree() {
    local prefix root
    prefix="$(cache_value CMAKE_INSTALL_PREFIX)"
    root="$work/root"
    local desktop="/usr/local"
    local first second
    DESTDIR="$root" cmake --install "$build" >"$work/install1.txt" 2>&1; first=$?
    check "cmake --install into DESTDIR succeeds" test "$first" -eq 0
    DESTDIR="$root" cmake --install "$build" >"$work/install2.txt" 2>&1; second=$?
    check "installing a second time over it succeeds" test "$second" -eq 0
    [ "$first" -eq 0 ] || sed 's/^/  install: /' "$work/install1.txt" | tail -n 20 >&2
    check_tree "$root" "$prefix" "$desktop"
    check "nothing is installed outside the prefix and $desktop" \
        test -z "$(cd "$root" && find . \( -type f -o -type l \) | grep -v -e "^\./${prefix#/}/" -e "^\./${desktop#/}/")"
    expect_program "the installed program starts and finds its resources" "$found_all" \
        probe "$root$prefix/bin/tillwise"

    # Another prefix, with a space in its name, installed for real (no
    # DESTDIR), its desktop files in a folder of the test's own.
    local other="$work/elsewhere/Tillwise Folder" own_desktop="$work/desktop"
    TILLWISE_DESKTOP_PREFIX="$own_desktop" cmake --install "$build" --prefix "$other" >"$work/install3.txt" 2>&1
    check "cmake --install into another prefix succeeds" test $? -eq 0
    check_tree "" "$other" "$own_desktop"
    expect_program "the program starts through the tillwise command on the PATH" "$found_all" \
        probe "$own_desktop/bin/tillwise"

    # The key file beside Tillwise.app switches the score report on.
    printf 'Our school\nCLASS4B\n' >"$other/TallyportKeyFile"
    local line status
    line="$(in_private_network env TILLWISE_FIRST_PAINT_PROBE=1 QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
        timeout 60 "$own_desktop/bin/tillwise" 2>>"$work/program-stderr.txt")"; status=$?
    if [ "$status" -eq 77 ] && [ -z "$line" ]; then
        skipped="no private network namespace for the key-file check"
    elif [ "$status" -eq 0 ] && [ "$line" = "tillwise-first-paint window=Welcome backdrop=yes store=yes tallyport=on" ]; then
        pass "the installed program finds the key file beside Tillwise.app"
    else
        fail "the installed program with a key file: exit $status, said '$line'"
    fi
}

package() {
    local out="$work/package"
    (cd "$build" && cpack -G DEB -B "$out" >"$work/cpack.txt" 2>&1)
    local debs=("$out"/tillwise_*.deb)
    if [ ! -f "${debs[0]}" ]; then
        fail "cpack -G DEB builds a package"
        sed 's/^/  cpack: /' "$work/cpack.txt" | tail -n 30 >&2
        return
    fi
    local deb="${debs[0]}"
    pass "cpack -G DEB builds $(basename "$deb")"
    local arch
    arch="$(dpkg --print-architecture)"
    check "the package is named tillwise_${version}_$arch.deb" test "$(basename "$deb")" = "tillwise_${version}_$arch.deb"
    check "its Package field is tillwise" test "$(dpkg-deb -f "$deb" Package)" = tillwise
    check "its Version field is $version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
    check "its Architecture field is $arch" test "$(dpkg-deb -f "$deb" Architecture)" = "$arch"
    local depends recommends dependency
    depends="$(dpkg-deb -f "$deb" Depends)"
    recommends="$(dpkg-deb -f "$deb" Recommends)"
    for dependency in libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 libqt6texttospeech6 \
                      libqt6printsupport6 libqt6sql6 libqt6sql6-sqlite libqt6svg6 libzip4 qt6-qpa-plugins fonts-liberation2; do
        check "it depends on $dependency" grep -q "\\b$dependency\\b" <<<"$depends"
    done
    check "it recommends the flite voice" grep -q '\blibflite1\b' <<<"$recommends"

    local contents
    contents="$(dpkg-deb -c "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }')"
    local name missing=0
    for name in "${resource_names[@]}"; do
        grep -qx "./opt/tillwise/Tillwise.app/Contents/Resources/$name" <<<"$contents" || {
            echo "  not in the package: $name" >&2; missing=1; }
    done
    check "it holds every resource under /opt/tillwise/Tillwise.app" test "$missing" -eq 0
    check "it holds the program" grep -qx './opt/tillwise/Tillwise.app/Contents/MacOS/Tillwise' <<<"$contents"
    check "it holds the sound, speech and printing library" \
        grep -qx './opt/tillwise/Tillwise.app/Contents/PlugIns/libtillwise-devices.so' <<<"$contents"
    check "it links /opt/tillwise/bin/tillwise into the package" \
        grep -qx './opt/tillwise/bin/tillwise -> ../Tillwise.app/Contents/MacOS/Tillwise' <<<"$contents"
    local command
    for command in "${commands[@]}"; do
        check "it puts the $command command in /usr/bin" \
            grep -qx "./usr/bin/$command -> /opt/tillwise/bin/$command" <<<"$contents"
    done
    for command in "${commands[@]:1}"; do
        check "it holds /opt/tillwise/bin/$command" grep -qx "./opt/tillwise/bin/$command" <<<"$contents"
    done
    local id
    for id in "${!entry_commands[@]}"; do
        check "it installs the menu entry $id under /usr/share" grep -qx "./usr/share/applications/$id.desktop" <<<"$contents"
        check "it installs the AppStream data of $id under /usr/share" grep -qx "./usr/share/metainfo/$id.metainfo.xml" <<<"$contents"
        check "it installs the 48x48 icon $id" grep -qx "./usr/share/icons/hicolor/48x48/apps/$id.png" <<<"$contents"
        check "it installs the scalable icon $id" grep -qx "./usr/share/icons/hicolor/scalable/apps/$id.svg" <<<"$contents"
    done
    check "it installs nothing under /usr/local" test -z "$(grep '^\./usr/local' <<<"$contents")"

    local root="$work/unpacked"
    dpkg-deb -x "$deb" "$root"
    for id in "${!entry_commands[@]}"; do
        check "the unpacked menu entry $id passes desktop-file-validate" \
            desktop-file-validate "$root/usr/share/applications/$id.desktop"
        check "the unpacked AppStream data of $id passes appstreamcli validate" \
            appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
    done
    expect_program "the packaged program starts and finds its resources" "$found_all" \
        probe "$root/opt/tillwise/bin/tillwise"
}

# An account of one's own, without root: cmake --install --prefix ~/.local
# must put everything, menu entry and icons included, under that prefix, where
# the desktop looks for a user's own programs, and write nothing anywhere else.
user() {
    local home="$work/home"
    local prefix="$home/.local"
    mkdir -p "$home"
    # First under DESTDIR, where every file it writes can be found; only if
    # all of them are under the prefix is it installed for real.
    local root="$work/user-root" outside count
    DESTDIR="$root" HOME="$home" cmake --install "$build" --prefix "$prefix" >"$work/install-user1.txt" 2>&1
    check "cmake --install --prefix ~/.local into DESTDIR succeeds" test $? -eq 0
    count="$(cd "$root" && find . \( -type f -o -type l \) | wc -l)"
    outside="$(cd "$root" && find . \( -type f -o -type l \) | awk -v p="./${prefix#/}/" 'index($0, p) != 1')"
    check "it installs every one of its $count files under ~/.local" \
        sh -c '[ -z "$1" ] && [ "$2" -gt "$3" ]' sh "$outside" "$count" "${#resource_names[@]}"
    if [ -n "$outside" ]; then
        sed 's/^/  outside the prefix: /' <<<"$outside" >&2
        return
    fi

    HOME="$home" cmake --install "$build" --prefix "$prefix" >"$work/install-user2.txt" 2>&1
    check "cmake --install --prefix ~/.local succeeds" test $? -eq 0
    # cmake names every file it writes on a line of its own.
    outside="$(sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$work/install-user2.txt" | awk -v p="$prefix/" 'index($0, p) != 1')"
    check "installed for real, it names no file outside ~/.local" test -z "$outside"
    check_tree "" "$prefix" "$prefix"
    expect_program "the program starts through ~/.local/bin/tillwise" "$found_all" \
        probe "$prefix/bin/tillwise"
}

case "$mode" in
    tree) tree ;;
    package) package ;;
    user) user ;;
    *) echo "usage: $0 tree|package|user BUILD_DIR" >&2; exit 2 ;;
esac

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
if [ -n "$skipped" ]; then
    skip_test "$skipped; every other check passed"
fi
echo "all checks passed"
