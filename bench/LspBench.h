// SPDX-License-Identifier: MIT
#pragma once

// The language server as an editor meets it: a keystroke in a page of 100 KB and of 5 MB,
// timed from the change sent to its diagnostics received, against the bare libtidy run over
// the same text; a keystroke in a page of 20 000 messages on one line; and the memory of the
// idle server. Prints lsp-change-to-diagnostics-ms, lsp-diagnostics-20000-ms and
// lsp-idle-pss-kib.
void BenchLsp(int rounds);
