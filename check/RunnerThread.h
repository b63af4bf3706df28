// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CheckRunner.h"

#include <QList>
#include <functional>

// What the checker does with the check runner's signals, on its own thread.
struct CRunHandlers
{
    std::function<void(qsizetype first, const QList<CCheckResult>& results)> results;
    std::function<void(const QString& text)> notice;
    std::function<void(const QStringList& messages)> configurationRead;
    std::function<void(const QString& why)> failed;
};

// Runs the requests with a check runner that lives on a thread of its own, where it feeds the
// workers and reads what they send; the handlers run on the calling thread, in the order the
// runner signals, and the call returns once the run has finished. While this thread writes the
// reports the workers keep getting their next files (with the runner here, a busy moment of
// writing left every worker waiting). Where the system refuses that thread, the runner lives
// on this one instead.
void RunOnRunnerThread(const QList<CCheckRequest>& requests, const CCheckOptions& options,
                       const CRunHandlers& handlers);
