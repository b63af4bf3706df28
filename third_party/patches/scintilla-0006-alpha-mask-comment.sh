#!/bin/sh
# SPDX-License-Identifier: MIT
# Scintilla 5.5.2: the comment on the Windows bitmap's colour masks worded plainly. A comment
# only: no behaviour changes. Run in third_party/scintilla after scintilla-0005.
set -eu
sed -i -e 's|// The following mask [s]pecification specifies a supported 32 BPP alpha format for Windows XP\.|// These masks give a 32 BPP alpha format that Windows XP supports.|' win32/PlatWin.cxx
