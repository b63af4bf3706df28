// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TidyConfiguration.h"

#include <QString>

// Whether a configuration may be loaded in this process. libtidy crashes on some configuration
// lines; the name guard (engine/ConfigText.h) leaves out the ones known, and a process that must
// not go down with it (the window with its unsaved text, a checker in its own process, the
// language server) loads a text only once a worker process has loaded it: the runner's first
// worker, or a probe of the worker program made here. Safe on every thread.
namespace ConfigurationVetting {

// A worker loaded the text (loads), or died on it of why.
void Record(const CRunConfiguration& configuration, bool loads, const QString& why = QString());

// True when this process may load the configuration: none, known to load, or loaded now by a
// probe of the worker program (where there is none to ask, the name guard stands alone).
// False, with why (the signal libtidy died of), when a worker died on reading it.
bool LoadsSafely(const CRunConfiguration& configuration, QString* why = nullptr);

// In a worker, which is there to go down in the window's place: nothing is probed.
void TrustThisProcess();

} // namespace ConfigurationVetting
