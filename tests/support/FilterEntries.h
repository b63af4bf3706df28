// SPDX-License-Identifier: MIT
#pragma once

#include "filters/FilterList.h"

#include <QStringList>

// A filter list's entries as "1,text" / "0,text", the way the filter file spells them.
QStringList FilterEntries(const CFilterList& list);
