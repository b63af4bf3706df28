#pragma once

#include <QStringList>

// quillmark-check as CI meets it, a process over the files, against the bare libtidy loop:
// with one worker against the serial loop, with one worker per core against the loop as as
// many processes. Prints check-j1/serial-loop and check-jN/parallel-loop.
void BenchChecker(const QStringList& files, int rounds);
