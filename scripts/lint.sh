#!/usr/bin/env bash
# The checks every machine runs alike (Debian's clang-format and clang-tidy 14): every C++ file
# formatted as .clang-format says, and the product code clean under .clang-tidy. Needs the
# compile database of a configured build folder (first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}" 2>/tmp/quillmark-format.$$; then
    grep -E '^[^ ].*(warning|error):' /tmp/quillmark-format.$$ | cut -d: -f1 | sort -u |
        sed 's/^/not formatted (clang-format -i): /'
    status=1
fi
rm -f /tmp/quillmark-format.$$

mapfile -t product < <(git ls-files '*.cpp' | grep -Ev '^(tests|bench)/')
if ! printf '%s\n' "${product[@]}" | xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null; then
    echo "clang-tidy found problems (above)"
    status=1
fi
exit $status
