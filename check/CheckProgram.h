// SPDX-License-Identifier: MIT
#pragma once

#include <QIODevice>
#include <QStringList>

// quillmark-check as a whole: reads the arguments (without the program name), checks or
// merges, writes the report to out and what goes wrong to err, and returns the exit status.
// in is standard input, read only for a "-" argument.
int RunCheckProgram(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err);
