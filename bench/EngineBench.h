// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// What the engine adds to each Tidy run: ways of running Tidy (EngineModes(); by default
// the bare create, parse, clean, diagnose, release loop first, then TidyText and RunCheck
// as the window calls them, then TidyText on the Tidy thread as a worker's loop calls it)
// over the same bytes, read beforehand, so that only the Tidy work is compared, each
// against the first.
QStringList DefaultEngineModes();
void BenchEngine(const QStringList& files, int rounds, const QStringList& modes = DefaultEngineModes());

// One pass of one way of running Tidy over the files (`--engine-once MODE`), with the
// instruction counts of a callgrind run zeroed before it and dumped after it, so that
//   valgrind --tool=callgrind build/bench/quillmark_bench --engine-once MODE [folder...]
// counts that pass alone. MODE is one of EngineModes(); 1 for an unknown one.
int EngineOnce(const QString& mode, const QStringList& files);
QStringList EngineModes();
