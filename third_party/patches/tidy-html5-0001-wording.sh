#!/bin/sh
# SPDX-License-Identifier: MIT
# libtidy 5.8.0: the HTML standard named plainly, in the same meaning: in the help text
# that names the HTML standard (the console's general information and the doctype notes, in the
# English and Brazilian Portuguese strings, every translation file's copy of them, the man page,
# and the regression tests' expected output that prints them), in three comments, in the
# regression tests' README and in one test page with its expected output (no wrapping there, so
# the two stay alike). Wording only: no behaviour changes. Run in third_party/tidy-html5.
set -eu
grep -rl 'Latest HTML [s]pecification:' . | while read -r f; do
    sed -i -e 's/Latest HTML [s]pecification:/Latest HTML standard:/' "$f"
done
grep -rl '(the latest HTML [s]pecification)' . | while read -r f; do
    sed -i -e 's/(the latest HTML [s]pecification)/(the latest HTML standard)/' "$f"
done
sed -i -e 's/ \*\* @note The attribute `id` is not a [s]pecification, promise, or part of an/ ** @note The attribute `id` is not a promise, nor a part of an/' console/tidy.c
sed -i -e 's/^ \* [s]pecification of which accessibility priorities to check, then no/ * choice of which accessibility priorities to check, then no/' src/access.h
sed -i -e 's|/\* Elements with no content. Map to HTML [s]pecification. \*/|/* Elements with no content, as HTML defines them. */|' src/lexer.h
sed -i -e 's/to the HTML [s]pecifications and that works in most browsers\./to the HTML standards and that works in most browsers./' man/tidy1.xsl.in
sed -i -e 's/^Tidy Regression Testing [S]pecification$/How Tidy'"'"'s Regression Tests Work/' \
    -e 's/^Input [S]pecification$/The Input/' \
    -e 's/^Output [S]pecification$/The Output/' \
    -e 's/^The output [s]pecification is written such that/The output is laid out such that/' regression_testing/README.md
sed -i -e 's/nothing in the [s]pecification that allows such a tag/nothing in the standard that allows such a tag/' \
    regression_testing/cases/github-cases/case-119d@2.html regression_testing/cases/github-expects/case-119d.html
