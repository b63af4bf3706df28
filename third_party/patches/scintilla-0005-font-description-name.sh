#!/bin/sh
# SPDX-License-Identifier: MIT
# Scintilla 5.5.2: the font's name, size, weight and style are one type, named FontDescription
# here, and the comment in ViewStyle::Find says what is invalid (the font's name). A rename only:
# no behaviour changes. Run in third_party/scintilla after scintilla-0004; offered upstream.
set -eu
sed -i -e 's/Font[S]pecification/FontDescription/g' src/Style.h src/Style.cxx src/ViewStyle.h src/ViewStyle.cxx
sed -i -e 's|// Invalid [s]pecification so return arbitrary object|// No font name so return arbitrary object|' src/ViewStyle.cxx
