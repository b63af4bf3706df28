// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Ignore All over 100 000 messages, Tidy All with 10 000 distinct texts and a 10 000-entry
// filter list against repeated texts, and loading a filter file of 3.7 million entries.
// `part`: ignore-all, distinct-texts or filter-load; empty for all three.
void BenchFilters(int rounds, const QString& part);
