#!/usr/bin/env bash
# Builds every fuzzer (fuzz/, with clang and libFuzzer) into ./build-fuzz and
# runs each for a bounded time, starting from its seed corpus in
# fuzz/corpus/<name>/. Fails when any fuzzer reports a finding: a crash, a
# sanitizer report, an input slower than the timeout or memory beyond the
# limit. The input that caused it is kept in build-fuzz/findings/<name>/.
# Usage: scripts/fuzz.sh [seconds per fuzzer, default 60]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-fuzz"
seconds="${1:-60}"

if ! command -v clang++ > /dev/null; then
    echo "fuzz: clang is missing (Debian packages clang and libclang-rt-14-dev; scripts/test.sh installs them)" >&2
    exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILLWISE_FUZZ=ON
fi
cmake --build "$build" -j "$(nproc)" --target fuzzers

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$here/tests/sanitizer/lsan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
fuzzers=("$build"/fuzz/bin/*)
if [ "${#fuzzers[@]}" -eq 0 ]; then
    echo "fuzz: no fuzzer was built" >&2
    exit 1
fi

failed=()
for fuzzer in "${fuzzers[@]}"; do
    name="$(basename "$fuzzer")"
    seeds="$here/fuzz/corpus/$name"
    findings="$build/findings/$name"
    rm -rf "$findings"
    mkdir -p "$work/$name" "$findings"
    echo "fuzz: $name for ${seconds} s from $(ls "$seeds" | wc -l) seeds"
    # New inputs go to a scratch corpus; the committed seeds stay as they are.
    if "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work/$name" "$seeds" > "$work/$name.log" 2>&1; then
        grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)" "$work/$name.log" | sed "s/^/fuzz: $name /" || true
        rmdir "$findings" 2>/dev/null || true
    else
        echo "fuzz: $name FOUND A FAULT; the input is in $findings" >&2
        tail -n 60 "$work/$name.log" >&2
        failed+=("$name")
    fi
done

if [ "${#failed[@]}" -gt 0 ]; then
    echo "fuzz: findings in ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: ${#fuzzers[@]} fuzzers ran ${seconds} s each without a finding"
