#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of ours says its licence in its first lines (a shebang may come first), so
# that a file copied out of the tree still carries it. third_party/ keeps its own headers.
# With --add, the line is written into the files that lack it.
set -euo pipefail
cd "$(dirname "$0")/.."
add=${1:-}
status=0
while IFS= read -r file; do
    head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT' && continue
    if [ "$add" != --add ]; then
        echo "no SPDX-License-Identifier line: $file"
        status=1
        continue
    fi
    case "$file" in
    *.cpp | *.h) mark='//' ;;
    *) mark='#' ;;
    esac
    line="$mark SPDX-License-Identifier: MIT"
    if head -n 1 "$file" | grep -q '^#!'; then
        { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } >"$file.spdx"
    else
        { echo "$line"; cat "$file"; } >"$file.spdx"
    fi
    chmod --reference="$file" "$file.spdx"
    mv "$file.spdx" "$file"
done < <(git ls-files '*.cpp' '*.h' '*.sh' '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt' ':!third_party/')
exit $status
