// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CheckRunner.h"

#include <QStringList>

// What Tidy All does for each file, and nothing more: read it, then create, parse, clean,
// diagnose and release, with the report collected in a buffer (declared first, so that
// the document that points at it goes first, as in a Tidy run).
void BareLoop(const QStringList& files);

// The bare loop as N processes of this program, each over every N-th file of the list
// (one path a line), as the runner's workers share them out; timed from the first start
// to the last end.
double ParallelLoopMs(const QString& listFile, int processes);
bool WriteFileList(const QString& listFile, const QStringList& files);

// The child process of the parallel bare loop: `--bare-loop-child N K LISTFILE` runs the
// bare loop over every N-th file of the list, from the K-th.
int BareLoopChild(const QStringList& args);

// The check runner alone over the requests, with that many workers: its time from start to end.
double RunnerMs(const QList<CCheckRequest>& requests, int workers);

// The check runner with one worker and with one per core, against the bare loop serially
// and as as many processes; then the stack per level of nesting and a large configuration.
void BenchRunner(const QStringList& files, int rounds);

// Only the stack per level of nesting (`--stack`): also for the sanitizer build.
void BenchStack();
