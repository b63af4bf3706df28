#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each for a bounded time over a copy of
# its kept corpus (the kept seeds in tests/fuzz/corpus stay as they are; new finds go to
# the build folder). Any crash, sanitizer report or failed property fails the run and
# leaves the input in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
jobs=${2:-$(nproc)}
seconds=${3:-60}
root=$(pwd)
mkdir -p "$build"
build=$(cd "$build" && pwd)

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target quillmark_fuzzers

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

status=0
for source in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    target=${name#fuzz_}
    work="$build/fuzz-work/$target"
    mkdir -p "$work/corpus" "$work/finds"
    cp -n tests/fuzz/corpus/"$target"/* "$work/corpus/" 2>/dev/null || true
    echo "== $name: $seconds s, $(ls "$work/corpus" | wc -l) inputs in the corpus"
    if ! "$build/tests/fuzz/$name" -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=4096 \
            -print_final_stats=1 -artifact_prefix="$work/finds/" "$work/corpus" >"$work/log" 2>&1; then
        echo "$name FAILED; input and log in $work"
        tail -n 40 "$work/log"
        status=1
    fi
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/log" | tr '\n' ' '
    echo "corpus now $(ls "$work/corpus" | wc -l) inputs"
done
exit $status
