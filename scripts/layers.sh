#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every #include of a project header names the file's own folder or one its CMakeLists.txt lists in
# DEPENDS (so never a higher folder), and the programs that link only the base (check/, worker/)
# include no UI folder. Exits non-zero and names each include that breaks the rule.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
declare -A layer allowed
for list in */CMakeLists.txt; do
    folder=${list%/CMakeLists.txt}
    head=$(tr '\n' ' ' <"$list" | grep -o "quillmark_folder($folder [^)]*" || true)
    [ -n "$head" ] || continue
    layer[$folder]=$(grep -o 'LAYER [A-Z]*' <<<"$head" | cut -d' ' -f2)
    allowed[$folder]=" $folder $(sed -n 's/.*DEPENDS \(.*\) SOURCES.*/\1/p' <<<"$head") "
done
base_folders=" "
for folder in "${!layer[@]}"; do [ "${layer[$folder]}" = BASE ] && base_folders+="$folder "; done
for folder in check worker; do allowed[$folder]=" $folder$base_folders"; done
for folder in "${!allowed[@]}"; do
    while IFS=: read -r file line text; do
        used=$(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' <<<"$text")
        [ -n "$used" ] && [ -d "$used" ] || continue
        if [[ "${allowed[$folder]}" != *" $used "* ]]; then
            echo "$file:$line: $folder/ may not include $used/ (not in its DEPENDS, or a higher layer)"
            status=1
        fi
    done < <(grep -Hn '^#include "' "$folder"/*.cpp "$folder"/*.h 2>/dev/null || true)
done
exit $status
