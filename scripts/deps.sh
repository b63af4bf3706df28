#!/usr/bin/env bash
# Installs the Debian packages Quillmark needs, but only when one is missing,
# so that a prepared machine stays fast.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libqscintilla2-qt6-dev libtidy-dev libgl-dev
          poppler-utils libqt6svg6 clang libclang-rt-14-dev xvfb xauth)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
