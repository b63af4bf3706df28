// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// The ids of the processes this one has started and not yet seen end (from /proc).
QStringList ChildProcesses();
