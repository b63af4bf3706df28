// SPDX-License-Identifier: MIT
#pragma once

// Tidy Changed Files: 50 changed pages of 20 000 checked again, against checking those 50
// alone in a window of their own.
void BenchStaleRecheck(int rounds);
// A start with 20 000 files listed and their results remembered: to the shown, painted window,
// and to every result in, with the longest stall meanwhile.
void BenchRememberedStart(int rounds);
// The Problems view over 1 000 000 messages: shown, sorted by each column, searched.
void BenchProblems(int rounds);
