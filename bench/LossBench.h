// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// What the comparison of a page with Tidy's cleaned text adds to the two ways of cleaning,
// with and without it side by side in one run over the same files: Replace with tidied text
// in a shown window (Show Source on each page, then Replace timed to the repaint after it),
// and quillmark-check --fix (one worker per core, cleaned copies in a fresh folder each run).
// Both run with a configuration under which Tidy's cleaning keeps everything of these pages
// (empty elements and paragraphs kept), so that every page is replaced and written either way;
// one run with Tidy's defaults shows the comparison at work. Prints replace-check/replace and
// fix-check/fix (target <= 1.1).
void BenchLossCheck(const QStringList& files, int rounds);
