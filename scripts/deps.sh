#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Quillmark needs, but only when one is missing,
# so that a prepared machine stays fast. `deps.sh bench` also makes sure the
# benchmark has its corpus of HTML pages.
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
# dpkg-dev and file build the Debian package (dpkg-shlibdeps finds its dependencies); the
# package check validates them with lintian and the installed files with desktop-file-utils and
# appstream; `make lint`
# uses clang-format and clang-tidy; the language server's test runs a real Neovim as its client.
# The checker's tests run the tools it works with: Vim's quickfix list, pre-commit (with git),
# and the shells its completions are for. gumbo and libxml2 read pages and Tidy's cleaned text to
# tell what cleaning leaves out.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgumbo-dev libxml2-dev libgl-dev
          poppler-utils libqt6svg6 clang libclang-rt-14-dev clang-format clang-tidy xvfb xauth
          dpkg-dev file desktop-file-utils appstream lintian neovim vim-nox pre-commit git bash zsh fish)
# Scintilla's Qt widget (third_party/scintilla) converts text with Qt's Core5Compat.
packages+=(qt6-5compat-dev)

# The benchmark's corpus: the HTML pages of Python's documentation (several hundred).
# Keep in step with kCorpusFolder in bench/quillmark_bench.cpp.
corpus=/usr/share/doc/python3.11/html
corpus_package=python3.11-doc
corpus_wanted=300

if [ "${1:-}" = bench ]; then
    found=0
    if [ -d "$corpus" ]; then
        found=$(find "$corpus" -type f \( -name '*.htm' -o -name '*.html' \) | wc -l)
    fi
    if [ "$found" -lt "$corpus_wanted" ]; then
        echo "Benchmark corpus: $found HTML files in $corpus, fewer than $corpus_wanted"
        packages+=("$corpus_package")
    fi
fi

# `deps.sh slurm`: Slurm and munge for the Slurm test, which starts daemons of its own in a
# folder of its own. Their packages would start the system's services on install, so a
# policy-rc.d that refuses every start is in place while they install (a machine that has one
# already keeps its own).
policy=""
if [ "${1:-}" = slurm ]; then
    packages=(slurmctld slurmd slurm-client munge)
    if [ ! -e /usr/sbin/policy-rc.d ]; then
        policy=/usr/sbin/policy-rc.d
        trap '$SUDO rm -f "$policy"' EXIT
    fi
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
if [ -n "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod 755 "$policy"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
