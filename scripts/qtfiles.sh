#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# No product code reaches a user's file through QFile, QFileInfo, QDir, QDirIterator or QSaveFile:
# only the files listed in scripts/qt-file-classes.allow may name them, each class with its reason.
# Exits non-zero and names each use the list does not allow, and each allowance no longer used.
set -euo pipefail
cd "$(dirname "$0")/.."
allow=scripts/qt-file-classes.allow
classes='QFile|QFileInfo|QDir|QDirIterator|QSaveFile'
status=0
declare -A allowed
while read -r file list _; do
    [[ -z "$file" || "$file" == \#* ]] && continue
    allowed[$file]=",$list,"
done <"$allow"
declare -A used
mapfile -t product < <(git ls-files '*.cpp' '*.h' | grep -Ev '^(tests|bench|third_party)/')
while IFS=: read -r file line text; do
    # Comments may name the classes (to say why they are not used).
    code=${text%%//*}
    for class in $(grep -oE "\\b($classes)\\b" <<<"$code" | sort -u); do
        used[$file]+=",$class,"
        if [[ "${allowed[$file]:-}" != *",$class,"* ]]; then
            echo "$file:$line: $class: a user's file goes through core/FileIO.h (or list this use, with its reason, in $allow)"
            status=1
        fi
    done
done < <(grep -HnE "\\b($classes)\\b" "${product[@]}" || true)
for file in "${!allowed[@]}"; do
    IFS=, read -ra list <<<"${allowed[$file]}"
    for class in "${list[@]}"; do
        [ -n "$class" ] || continue
        if [[ "${used[$file]:-}" != *",$class,"* ]]; then
            echo "$allow: $file no longer uses $class: take it off the list"
            status=1
        fi
    done
done
exit $status
