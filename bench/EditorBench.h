// SPDX-License-Identifier: MIT
#pragma once

// The editor's measurements beside the keystroke part: printing a large file.
void BenchPrint();
