// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// quillmark-check as CI meets it, a process over the files, against the bare libtidy loop:
// with one worker against the serial loop, with one worker per core against the loop as as
// many processes, over the files given and over 6 000 dense pages. Prints check-j1/serial-loop
// and check-jN/parallel-loop for each, and what writing SARIF and codeclimate adds to a run
// over the files given (sarif-writing-share, codeclimate-writing-share).
void BenchChecker(const QStringList& files, int rounds);
