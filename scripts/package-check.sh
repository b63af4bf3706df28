#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the two Debian packages, checks them with lintian, installs quillmark-check alone and
# checks it (the checker, its worker and the language server run from the installed files, with
# no display library), then installs quillmark beside it and checks the window's files. Both are
# purged again at the end, whatever happened.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

rm -f "$build"/quillmark_*.deb "$build"/quillmark-check_*.deb
cmake --build "$build" --target package
check_deb=$(ls "$build"/quillmark-check_*_*.deb)
window_deb=$(ls "$build"/quillmark_*_*.deb)
version=$(dpkg-deb -f "$check_deb" Version)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
work=$(mktemp -d)
purge() {
    $SUDO dpkg --purge quillmark quillmark-check >/dev/null 2>&1 || true
}
trap 'purge; rm -rf "$work"' EXIT
purge # a copy left by an earlier run would hide a missing dependency

fail() {
    echo "package check: $*" >&2
    exit 1
}

# No error or warning (lintian's notes about libtidy's translations and the like do not fail it).
lintian --fail-on error,warning "$check_deb" "$window_deb" ||
    fail "lintian found errors or warnings (above)"

# The version is PROJECT_VERSION's everywhere a person reads one.
[ "$(dpkg-deb -f "$window_deb" Version)" = "$version" ] || fail "the two packages' versions differ"
grep -q "^project(Quillmark VERSION $version " CMakeLists.txt || fail "the packages are not of PROJECT_VERSION"
[ "$(zcat "$build"/packaging/changelog.gz | head -n1 | sed -n 's/^quillmark (\([^)]*\)).*/\1/p')" = "$version" ] ||
    fail "packaging/changelog's newest entry is not version $version"
grep -q "<release version=\"$version\"" packaging/org.quillmark.Quillmark.metainfo.xml ||
    fail "the metainfo's releases lack version $version"

# quillmark cannot go in without the checker's package, whose worker it runs.
if $SUDO dpkg -i "$window_deb" >"$work/alone" 2>&1; then
    fail "quillmark installed without quillmark-check"
fi
purge

# The checker's package alone: it needs QtCore and nothing of a display.
$SUDO dpkg -i "$check_deb"
dpkg-deb -f "$check_deb" Depends | grep -Eq 'libqt6(gui|widgets)|qscintilla|tidy' &&
    fail "quillmark-check depends on a display library or a libtidy package: $(dpkg-deb -f "$check_deb" Depends)"
[ "$(/usr/bin/quillmark-check --version)" = "quillmark-check $version
libtidy 5.8.0" ] || fail "quillmark-check --version does not name the package's version and libtidy 5.8.0"
/usr/bin/quillmark-lsp --version | grep -qx "quillmark-lsp $version" || fail "quillmark-lsp --version is not $version"

# A small check from the installed files: one error in one file, exit status 1.
printf '<p>hi<zzz>\n' >"$work/a.html"
printf '<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>x</p></body></html>\n' >"$work/b.html"
# Two workers, so that the installed worker program is what checks them: the checker says
# so on standard error when it cannot find it and checks in its own process instead.
[ -x /usr/libexec/quillmark/quillmark-worker ] || fail "the worker program is not installed"
status=0
(cd "$work" && /usr/bin/quillmark-check -j2 --summary .) >"$work/report" 2>"$work/errors" || status=$?
[ "$status" -eq 1 ] || fail "the installed checker exited with $status, not 1"
[ ! -s "$work/errors" ] || fail "the installed checker said: $(cat "$work/errors")"
grep -qx './a.html:1:6: error: <zzz> is not recognized!' "$work/report" ||
    fail "the installed checker's report lacks the error: $(cat "$work/report")"
grep -q '^summary: 2 files, 0 not checked: 1 errors' "$work/report" || fail "no summary in the report"

# The installed language server, as an editor starts it: the page's error comes back as a
# diagnostic, checked by the installed worker; shutdown and exit end it with 0.
lsp_send() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
{
    lsp_send '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
    lsp_send '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a.html","languageId":"html","version":1,"text":"<p>hi<zzz>\n"}}}'
    for _ in $(seq 100); do grep -q 'is not recognized' "$work/lsp" 2>/dev/null && break; sleep 0.1; done
    lsp_send '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
    lsp_send '{"jsonrpc":"2.0","method":"exit"}'
} | /usr/bin/quillmark-lsp >"$work/lsp" || fail "the installed language server did not end with 0"
grep -qF '"message":"Error: <zzz> is not recognized!"' "$work/lsp" ||
    fail "the installed language server sent no diagnostic: $(cat "$work/lsp")"

for program in /usr/bin/quillmark-check /usr/bin/quillmark-lsp /usr/libexec/quillmark/quillmark-worker; do
    ldd "$program" | grep -q 'not found' && fail "$program misses a library the package does not depend on"
    ldd "$program" | grep -Eq 'libQt6(Gui|Widgets)' && fail "$program links a display library"
done
# libtidy is linked in, so neither package lacks its licence.
grep -q '^License: W3C-Tidy' /usr/share/doc/quillmark-check/copyright || fail "the copyright file lacks libtidy's licence"
for f in /usr/share/man/man1/quillmark-check.1.gz /usr/share/man/man1/quillmark-lsp.1.gz \
         /usr/share/bash-completion/completions/quillmark-check /usr/share/zsh/vendor-completions/_quillmark-check \
         /usr/share/fish/vendor_completions.d/quillmark-check.fish /usr/share/doc/quillmark-check/changelog.gz; do
    [ -s "$f" ] || fail "$f is not installed"
done
zcat /usr/share/man/man1/quillmark-check.1.gz | grep -qF -- '\-\-merge' || fail "the man page lacks --merge"
zcat /usr/share/man/man1/quillmark-check.1.gz | grep -q "^\.TH .*\"Quillmark $version\"" ||
    fail "the man page does not name version $version"
# The installed bash completion completes the installed program.
bash --norc -c 'source /usr/share/bash-completion/completions/quillmark-check
    COMP_WORDS=(quillmark-check --form); COMP_CWORD=1; _quillmark_check; echo "${COMPREPLY[*]}"' |
    grep -qx -- --format || fail "the installed bash completion does not complete --form"

# Then the window beside it.
$SUDO dpkg -i "$window_deb"
[ "$(/usr/bin/quillmark --version)" = "Quillmark $version" ] || fail "quillmark --version is not $version"
ldd /usr/bin/quillmark | grep -q 'not found' && fail "quillmark misses a library the package does not depend on"
desktop-file-validate /usr/share/applications/org.quillmark.Quillmark.desktop
grep -qx 'Exec=quillmark %F' /usr/share/applications/org.quillmark.Quillmark.desktop ||
    fail "the desktop entry does not pass the files it opens"
appstreamcli validate --no-net /usr/share/metainfo/org.quillmark.Quillmark.metainfo.xml
for f in /usr/share/icons/hicolor/scalable/apps/org.quillmark.Quillmark.svg /usr/share/man/man1/quillmark.1.gz \
         /usr/share/doc/quillmark/copyright /usr/share/doc/quillmark/changelog.gz; do
    [ -s "$f" ] || fail "$f is not installed"
done
grep -q '^License: Scintilla' /usr/share/doc/quillmark/copyright || fail "the copyright file lacks Scintilla's licence"
# Removing the window leaves the checker working.
$SUDO dpkg --purge quillmark >/dev/null
(cd "$work" && /usr/bin/quillmark-check -j2 b.html) >/dev/null || fail "quillmark-check stopped working without quillmark"
echo "package check: $(basename "$check_deb") and $(basename "$window_deb") install and work, alone and together"
