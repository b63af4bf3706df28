#!/usr/bin/env bash
# Builds the Debian package, installs it with dpkg, and checks the installed programs and data
# files: the checker runs from /usr/bin, the desktop entry and the AppStream file validate. The
# package is removed again at the end, whatever happened.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake --build "$build" --target package
deb=$(ls "$build"/quillmark_*_*.deb)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
work=$(mktemp -d)
cleanup() {
    $SUDO dpkg --purge quillmark >/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
$SUDO dpkg -i "$deb"

fail() {
    echo "package check: $*" >&2
    exit 1
}
[ "$(/usr/bin/quillmark-check --version)" = "quillmark-check $(dpkg-deb -f "$deb" Version)
libtidy 5.8.0" ] || fail "quillmark-check --version does not name the package's version and libtidy 5.8.0"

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

if ldd /usr/bin/quillmark /usr/bin/quillmark-check /usr/bin/quillmark-lsp /usr/libexec/quillmark/quillmark-worker | grep -q 'not found'; then
    fail "an installed program misses a library the package does not depend on"
fi
ldd /usr/bin/quillmark-check /usr/bin/quillmark-lsp | grep -Eq 'libQt6(Gui|Widgets)' && fail "quillmark-check or quillmark-lsp links a display library"

# libtidy is linked in, so the package neither depends on a libtidy package nor lacks its licence.
dpkg-deb -f "$deb" Depends | grep -q tidy && fail "the package depends on a libtidy package"
grep -q '^License: W3C-Tidy' /usr/share/doc/quillmark/copyright || fail "the copyright file lacks libtidy's licence"

desktop-file-validate /usr/share/applications/org.quillmark.Quillmark.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.quillmark.Quillmark.metainfo.xml
for f in /usr/share/icons/hicolor/scalable/apps/org.quillmark.Quillmark.svg \
         /usr/share/man/man1/quillmark.1.gz /usr/share/man/man1/quillmark-check.1.gz \
         /usr/share/man/man1/quillmark-lsp.1.gz; do
    [ -s "$f" ] || fail "$f is not installed"
done
zcat /usr/share/man/man1/quillmark-check.1.gz | grep -qF -- '\-\-merge' || fail "the man page lacks --merge"
echo "package check: $(basename "$deb") installs and works"
