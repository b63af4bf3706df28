// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// Every libtidy call of this process runs on one thread of its own, one call at a time:
// libtidy is not safe on two threads at once, and it recurses once or more per level
// of nesting, so that a deeply nested page would overflow an ordinary thread's stack (the
// GUI thread's 8 MB ends at about 80 000 levels). This thread's stack is sized for what
// the nesting guard (engine/NestingGuard.h) lets through.
namespace TidyThread {

// Runs job on the Tidy thread and waits for it to end. On the Tidy thread itself the job
// simply runs, so that a job may call what calls here. False, and the job does not run,
// when there is no Tidy thread (Unavailable).
bool Run(const std::function<void()>& job);

// Queues job for the Tidy thread and returns at once; jobs run in the order posted. False,
// and nothing is queued, when there is no Tidy thread.
bool Post(std::function<void()> job);

// Why this process has no Tidy thread: the system refused every stack size (a limit on the
// address space or on threads), so that nothing can be checked here. Empty while it runs.
QString Unavailable();

// The size of the Tidy thread's stack in bytes (starting the thread when it is not yet
// running). Smaller than asked for only when the system refused the larger stack.
qsizetype StackSize();

// True on the Tidy thread.
bool IsCurrent();

// On the Tidy thread: a place near the top of its stack, from which a run's depth is
// measured; null on any other thread.
const void* StackTop();

// The stack a run may use before it is stopped as nested too deeply: half the stack,
// which leaves the other half for the later steps that walk the tree the parse built
// without allocating (cleaning, printing, release), whose frames per level measure at
// most 1.2 times the parser's. A positive bytes sets another limit (tests use a small
// one); 0 restores the default.
qsizetype StackLimit();
void SetStackLimit(qsizetype bytes);

} // namespace TidyThread
