#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks every machine runs alike (Debian's clang-format and clang-tidy 14): every C++ file
# formatted as .clang-format says, and the product code clean under .clang-tidy. Needs the
# compile database of a configured build folder (first argument). The third argument picks the
# checks: "format", "tidy" or, by default, both. Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
parts=${3:-format tidy}

status=0
# The layers: no folder includes one above it.
bash scripts/layers.sh || status=1
# Users' files only through core/FileIO.h: Qt's file classes only where the allow-list says why.
bash scripts/qtfiles.sh || status=1
# Every source file of ours names its licence.
bash scripts/spdx.sh || status=1

# third_party/ holds other projects' code as they wrote it: not ours to format or lint.
mapfile -t sources < <(git ls-files '*.cpp' '*.h' ':!third_party/')
if [[ " $parts " == *" format "* ]] && ! clang-format --dry-run --Werror "${sources[@]}" 2>/tmp/quillmark-format.$$; then
    grep -E '^[^ ].*(warning|error):' /tmp/quillmark-format.$$ | cut -d: -f1 | sort -u |
        sed 's/^/not formatted (clang-format -i): /'
    status=1
fi
rm -f /tmp/quillmark-format.$$

if [[ " $parts " == *" tidy "* ]]; then
    # One file per clang-tidy run; each file's findings are kept apart and printed in the order of
    # the list, so that parallel runs do not interleave them. .clang-tidy makes every warning an
    # error, so a finding is a non-zero exit.
    if [ ! -f "$build/compile_commands.json" ]; then
        echo "no $build/compile_commands.json: configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON"
        exit 1
    fi
    mapfile -t product < <(git ls-files '*.cpp' ':!third_party/' | grep -Ev '^(tests|bench)/')
    logs=$(mktemp -d)
    trap 'rm -rf "$logs"' EXIT
    tidy_one() {
        local log="$2/$(printf '%s' "$3" | tr '/' '%').log"
        clang-tidy -p "$1" --quiet "$3" >"$log" 2>&1 || echo "$3" >"$log.failed"
    }
    export -f tidy_one
    printf '%s\0' "${product[@]}" | xargs -0 -P "$jobs" -I{} bash -c 'tidy_one "$@"' _ "$build" "$logs" {}
    failed=0
    for source in "${product[@]}"; do
        log="$logs/$(printf '%s' "$source" | tr '/' '%').log"
        [ -f "$log.failed" ] || continue
        failed=$((failed + 1))
        grep -Ev '^[0-9]+ (warning|error)s? (and [0-9]+ (warning|error)s? )?generated\.$' "$log" || true
    done
    if [ "$failed" -gt 0 ]; then
        echo "clang-tidy found problems in $failed of ${#product[@]} files (above)"
        status=1
    fi
fi
exit $status
